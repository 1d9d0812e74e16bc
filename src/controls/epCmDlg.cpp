/*
 * A hidden widget that holds the settings for the standard dialogs and shows one dialog per Show
 * call. Each Show method builds its request from the member properties, asks dialogProvider() to
 * run the dialog over the control's window, and turns a closed-without-choice dialog into
 * cancelled(). A confirmed file choice replaces the stored file lists, and a confirmed font choice
 * writes the font properties back. A chosen colour travels only in the returned result. The widget
 * paints only a small marker, which shows only where the control is made visible.
 */
#include "controls/epCmDlg.h"

#include "controls/ApplicationPrinter.h"
#include "controls/DialogProvider.h"
#include "controls/FileFilter.h"

#include <QFileInfo>
#include <QPainter>

namespace controls {

namespace {

// The control's face: 375 x 360 twips at 15 twips per pixel.
constexpr int kFaceWidth = 25;
constexpr int kFaceHeight = 24;

// Bounds of the stored FontSize after a font choice: an 8-point choice is stored as 10, and a
// 96-point choice as 72.
constexpr int kSmallestFontSize = 10;
constexpr int kLargestFontSize = 72;

} // namespace

epCmDlg::epCmDlg(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kFaceWidth, kFaceHeight);
    setFocusPolicy(Qt::NoFocus);
    // A holder of dialogs, not something to look at while the program runs.
    setVisible(false);
}

// It splits the value into whole points and the leftover tenth. With 125 that gives 12 and 5, and
// 12 is even, so 12 stays; 126 gives a leftover of 6 and rounds up to 13.
int epCmDlg::pointsFromTenths(int tenths)
{
    const int whole = tenths / 10;
    const int rest = tenths % 10;
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        return whole + 1;
    return whole;
}

// accepted is left false in both cases; the error number and text are filled only when CancelError
// is on, otherwise errorNumber stays 0 and the text empty.
CmDlgResult epCmDlg::cancelled() const
{
    CmDlgResult result;
    if (m_cancelError) {
        result.errorNumber = CancelErrorNumber;
        result.errorDescription = QStringLiteral("Cancel was selected.");
    }
    return result;
}

// Save takes precedence over MultiSelect; an open dialog lets several files be chosen only when
// MultiSelect is on.
CmDlgResult epCmDlg::showFileDialog(bool save)
{
    FileDialogRequest request;
    request.mode =
        save ? FileDialogMode::Save : (m_multiSelect ? FileDialogMode::OpenExistingMany : FileDialogMode::OpenExisting);
    request.title = m_dialogTitle;
    request.folder = m_initialDir;
    request.fileName = m_defaultFilename;
    request.filter = toQtFileFilter(m_filter);
    // The converted filter is split on Qt's ";;" separator so that the 1-based FilterIndex can
    // name an entry. With "Text (*.txt);;All (*)" and index 2, "All (*)" is preselected; an index
    // of 0 or past the end preselects nothing.
    const QStringList entries = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (m_filterIndex >= 1 && m_filterIndex <= entries.size())
        request.selectedFilter = entries.at(m_filterIndex - 1);

    std::optional<QStringList> chosen = dialogProvider().chooseFiles(window(), request);
    // Empty names are dropped first, so a dialog that returns only empty strings counts as
    // cancelled.
    if (chosen)
        chosen->removeAll(QString());
    if (!chosen || chosen->isEmpty())
        return cancelled();

    // The previous lists are replaced only on a confirmed choice; a cancel leaves the last
    // confirmed names readable.
    m_fileNames.clear();
    m_fileTitles.clear();
    for (const QString& path : std::as_const(*chosen)) {
        m_fileNames << path;
        // The title is the last path component, so "/home/a/report.txt" gives "report.txt".
        m_fileTitles << QFileInfo(path).fileName();
    }
    m_hasFileNames = true;
    CmDlgResult result;
    result.accepted = true;
    return result;
}

CmDlgResult epCmDlg::ShowOpen()
{
    return showFileDialog(false);
}

CmDlgResult epCmDlg::ShowSave()
{
    return showFileDialog(true);
}

CmDlgResult epCmDlg::ShowFont()
{
    // The dialog always opens on the same 13-pixel (at 96 dpi) Arial, whatever the font properties hold.
    QFont initial(QStringLiteral("Arial"));
    // 13 pixels at 96 dpi is 9.75 points.
    initial.setPointSizeF(13 * 72.0 / 96.0);
    initial.setWeight(QFont::Normal);
    const std::optional<FontChoice> chosen = dialogProvider().chooseFont(window(), initial, QString());
    if (!chosen)
        return cancelled();

    const QFont& font = chosen->font;
    qreal points = font.pointSizeF();
    // A font set by pixel size reports no point size; its pixels are converted at 96 dpi, so 16 px
    // becomes 12 points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    m_fontName = font.family();
    // The size goes to tenths, then to whole points, then into the 10 to 72 range: 10.5 points
    // gives 105 and then 10; 7.5 points gives 75, then 8, and is stored as 10.
    m_fontSize = qBound(kSmallestFontSize, pointsFromTenths(qRound(points * 10)), kLargestFontSize);
    m_fontColor = chosen->color;
    // Only exactly Bold counts; DemiBold or Black are stored as not bold.
    m_fontBold = font.weight() == QFont::Bold;
    m_fontItalic = font.italic();
    m_fontUnderline = font.underline();
    m_fontStrikeThru = font.strikeOut();
    CmDlgResult result;
    result.accepted = true;
    return result;
}

CmDlgResult epCmDlg::ShowColor()
{
    // All 16 custom colour slots start white on every call; changes to them are not kept between
    // calls.
    const QList<QColor> customColors(16, QColor(255, 255, 255));
    const std::optional<QColor> chosen = dialogProvider().chooseColor(window(), customColors);
    if (!chosen)
        return cancelled();
    CmDlgResult result;
    result.accepted = true;
    result.color = *chosen;
    return result;
}

CmDlgResult epCmDlg::ShowPageSetup()
{
    // A page setup that returns false is treated like any cancelled dialog, including the
    // CancelError result.
    if (!dialogProvider().pageSetup(window(), applicationPrinter()))
        return cancelled();
    CmDlgResult result;
    result.accepted = true;
    return result;
}

CmDlgResult epCmDlg::ShowPrinter()
{
    if (!dialogProvider().printSetup(window(), applicationPrinter()))
        return cancelled();
    CmDlgResult result;
    result.accepted = true;
    return result;
}

void epCmDlg::paintEvent(QPaintEvent*)
{
    // A small folder-and-page mark, so the control can be found on a window under construction.
    QPainter painter(this);
    // The 0.5 offsets put the 1-pixel pen on pixel centres, so the outlines stay sharp with
    // antialiasing on.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().button());
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(240, 200, 90));
    painter.drawRect(QRectF(4.5, 8.5, 16, 11));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 4.5, 10, 10));
}

} // namespace controls

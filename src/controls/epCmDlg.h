#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace controls {

// Outcome of one Show call. A dialog closed without a choice gives accepted false; with
// CancelError set it also carries error 32755 "Cancel was selected." for the caller to act on.
struct CmDlgResult
{
    bool accepted = false;
    int errorNumber = 0;
    QString errorDescription;
    QColor color; // ShowColor only: the chosen colour

    bool cancelled() const { return !accepted; }
};

// The common-dialog control: a window sets its properties, calls one Show operation and reads the
// outcome from the properties, cFileName/cFileTitle or the result. Invisible at run time.
class epCmDlg : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool CancelError READ CancelError WRITE setCancelError)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(QString DefaultFilename READ DefaultFilename WRITE setDefaultFilename)
    Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE setDialogTitle)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE setInitialDir)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE setFilterIndex)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline)
    Q_PROPERTY(bool FontStrikeThru READ FontStrikeThru WRITE setFontStrikeThru)

public:
    static constexpr int CancelErrorNumber = 32755;

    explicit epCmDlg(QWidget* parent = nullptr);

    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool value) { m_cancelError = value; }
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool value) { m_multiSelect = value; }
    QString DefaultFilename() const { return m_defaultFilename; }
    void setDefaultFilename(const QString& value) { m_defaultFilename = value; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& value) { m_dialogTitle = value; }
    QString InitialDir() const { return m_initialDir; }
    void setInitialDir(const QString& value) { m_initialDir = value; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString& value) { m_filter = value; }
    int FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int value) { m_filterIndex = value; }

    QString FontName() const { return m_fontName; }
    void setFontName(const QString& value) { m_fontName = value; }
    int FontSize() const { return m_fontSize; }
    void setFontSize(int value) { m_fontSize = value; }
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor& value) { m_fontColor = value; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool value) { m_fontBold = value; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool value) { m_fontItalic = value; }
    bool FontUnderline() const { return m_fontUnderline; }
    void setFontUnderline(bool value) { m_fontUnderline = value; }
    bool FontStrikeThru() const { return m_fontStrikeThru; }
    void setFontStrikeThru(bool value) { m_fontStrikeThru = value; }

    CmDlgResult ShowOpen();
    CmDlgResult ShowSave();
    CmDlgResult ShowFont();
    CmDlgResult ShowColor();
    // Both work on the program's one printer (applicationPrinter), which printing uses.
    CmDlgResult ShowPageSetup();
    CmDlgResult ShowPrinter();

    // Full paths and bare names of the last confirmed open or save, in the dialog's order (index 0
    // is the first file). Empty, and hasFileNames() false, until the first confirmed choice.
    QStringList cFileName() const { return m_fileNames; }
    QStringList cFileTitle() const { return m_fileTitles; }
    bool hasFileNames() const { return m_hasFileNames; }

    // A size in tenths of a point to whole points: nearest, halves to the even one (105 -> 10, 115 -> 12).
    static int pointsFromTenths(int tenths);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CmDlgResult showFileDialog(bool save);
    CmDlgResult cancelled() const;

    bool m_cancelError = false;
    bool m_multiSelect = false;
    QString m_defaultFilename;
    QString m_dialogTitle;
    QString m_initialDir;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fontName = QStringLiteral("Arial");
    int m_fontSize = 10;
    QColor m_fontColor = Qt::black;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    bool m_fontUnderline = false;
    bool m_fontStrikeThru = false;
    QStringList m_fileNames;
    QStringList m_fileTitles;
    bool m_hasFileNames = false;
};

} // namespace controls

/*
 * Runs one update check and, when the check yields a notice, shows it in a fixed-size,
 * always-on-top window that slides up from the bottom right of the screen. startIfDue gates the
 * check on the settings' period and last check time. The constructor builds the widgets and wires
 * the check: downloaded stores the check time, and finished either fills and shows the notice or
 * closes the window. While shown, a 10 ms timer calls tmrGoUp_Timer, which moves the window up
 * through PlaceNotice until it has risen its own height. Because the window deletes itself on
 * close, a returned pointer is not valid after closing.
 */
#include "app/frm_ShowUp.h"

#include "app/FormUnits.h"
#include "app/UpdateSettings.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "controls/Prompter.h"
#include "controls/WindowAccessible.h"
#include "platform/download/BuildInfo.h"
#include "platform/download/UpdateSchedule.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

namespace app {

namespace {
const QString kAppTitle = QStringLiteral("Ravelo");
constexpr int kVisibleTop = 456; // twips of the window above the screen's bottom edge before it rises
constexpr int kRiseStep = 30;    // twips per tick
} // namespace

// Returns nullptr when no check is due. Otherwise the notice starts its check and stays hidden
// until the check finishes. The window has no parent, so mainWindow only lends it its icon.
frm_ShowUp* frm_ShowUp::startIfDue(UpdateSettings& settings, const QDateTime& now, QWidget* mainWindow)
{
    const auto period = download::updatePeriod(settings.updatePeriod());
    if (!download::isUpdateCheckDue(period, settings.lastUpdateCheck(), now))
        return nullptr;
    // The caller receives the pointer but does not own it: WA_DeleteOnClose deletes the window
    // when it closes, and finished always ends in either show or close.
    auto* notice = new frm_ShowUp(settings, defaultCheckOptions(), mainWindow);
    notice->chk_version_update();
    return notice;
}

download::UpdateCheck::Options frm_ShowUp::defaultCheckOptions()
{
    download::UpdateCheck::Options options;
    options.site = download::updateSite();
    options.dataFolder = GetWorkingFolder(QStringLiteral("data"));
    options.running = download::runningVersion();
    return options;
}

// m_site is copied from options before options is moved into m_check; this works because members
// initialise in declaration order and m_site is declared before m_check.
frm_ShowUp::frm_ShowUp(UpdateSettings& settings, download::UpdateCheck::Options options, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint)
    , m_settings(settings)
    , m_site(options.site)
    , m_check(std::move(options))
{
    setObjectName(QStringLiteral("frm_ShowUp"));
    setAttribute(Qt::WA_DeleteOnClose);
    controls::markAsWindow(this);
    setFixedSize(twipsRect(0, 0, 4095, 2655).size());
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, bgrColor(0xC0C0C0));
    setPalette(grey);
    setWindowIcon(mainWindow ? mainWindow->windowIcon() : QApplication::windowIcon());

    // Creates a child label at a twips position and gives it no width, because fitTexts sizes it
    // later.
    auto label = [this](const char* name, int left, int top) {
        auto* created = new QLabel(this);
        created->setObjectName(QLatin1String(name));
        created->move(twipsPoint(left, top));
        return created;
    };
    m_labNew = label("Lab_new", 120, 240);
    m_labVer = label("Lab_Ver", 1080, 240);
    m_labNewDate = label("Lab_new_date", 120, 600);
    m_labDate = label("Lab_Date", 1080, 600);

    m_cmdUpdate = new controls::OskaButton(this);
    m_cmdUpdate->setObjectName(QStringLiteral("Cmd_Update"));
    m_cmdUpdate->setGeometry(twipsRect(2520, 165, 1455, 615));
    connect(m_cmdUpdate, &controls::OskaButton::Click, this, &frm_ShowUp::Cmd_Update_Click);

    m_txtUpdate = new QPlainTextEdit(this);
    m_txtUpdate->setObjectName(QStringLiteral("Txt_Update"));
    m_txtUpdate->setGeometry(twipsRect(120, 840, 3855, 1695));
    m_txtUpdate->setReadOnly(true);

    m_tmrGoUp = new QTimer(this);
    m_tmrGoUp->setObjectName(QStringLiteral("tmrGoUp"));
    m_tmrGoUp->setInterval(10);
    connect(m_tmrGoUp, &QTimer::timeout, this, &frm_ShowUp::tmrGoUp_Timer);

    // The check time is recorded as soon as the download happens, so a check that finds nothing
    // newer still counts towards the update period.
    connect(&m_check, &download::UpdateCheck::downloaded, this,
            [this](const QDateTime& when) { m_settings.recordUpdateCheck(when); });
    // checkFinished is emitted before close(), so receivers run while the object is still alive;
    // close() then deletes it.
    connect(&m_check, &download::UpdateCheck::finished, this, [this] {
        if (m_check.notice()) {
            showNotice(*m_check.notice());
            Q_EMIT checkFinished(true);
            return;
        }
        Q_EMIT checkFinished(false);
        close();
    });

    // Sets the starting position while the window is still hidden, so the slide later begins from
    // there.
    PlaceNotice(0);
    Load_Lang();
}

void frm_ShowUp::Load_Lang()
{
    setWindowTitle(LS(Str::Cap_frm_ShowUp));
    m_labNew->setText(LS(Str::Cap_frm_ShowUp_Lab_new));
    m_labNewDate->setText(LS(Str::Cap_frm_ShowUp_Lab_new_date));
    m_cmdUpdate->setCaption(LS(Str::Cap_frm_ShowUp_Cmd_Update));
    // Captions differ in length between languages, so the label widths are fitted again after each
    // change.
    fitTexts();
    update();
}

void frm_ShowUp::chk_version_update()
{
    m_check.start();
}

void frm_ShowUp::showNotice(const download::UpdateNotice& notice)
{
    m_labVer->setText(notice.versionText);
    m_labDate->setText(notice.date);
    m_txtUpdate->setPlainText(notice.description);
    fitTexts();
    m_tmrGoUp->start();
    show();
}

// Each label may run up to the left edge of the widget to its right, less a 2-pixel gap. For
// example, Lab_new starts at 120 twips and Lab_Ver at 1080, which leaves Lab_new 960 twips minus
// the gap.
void frm_ShowUp::fitTexts()
{
    const int gap = 2;
    fitLabelToWidth(m_labNew, m_labVer->x() - m_labNew->x() - gap);
    fitLabelToWidth(m_labNewDate, m_labDate->x() - m_labNewDate->x() - gap);
    fitLabelToWidth(m_labVer, m_cmdUpdate->x() - m_labVer->x() - gap);
    fitLabelToWidth(m_labDate, m_cmdUpdate->x() - m_labDate->x() - gap);
}

int frm_ShowUp::heightTwips() const
{
    // The frame height includes the title bar, so the slide stops only when the whole window,
    // frame included, has risen.
    return base::pixelsToTwips(frameGeometry().height());
}

// With offset 0 on a 1080-pixel screen, 456 twips is 30 pixels at 15 twips to the pixel, so the
// top sits at y 1050. An offset of 300 twips lifts it another 20 pixels, to 1030.
void frm_ShowUp::PlaceNotice(int offset)
{
    // Before the window is first shown it may have no screen, so the primary screen is used
    // instead; with no screen at all, the window stays where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + area.width() - outer.width(),
         area.y() + area.height() - base::twipsToPixels(kVisibleTop) - base::twipsToPixels(offset));
}

// raise() on every tick keeps the notice above other windows while it slides. The last step can
// overshoot the height by up to 29 twips. m_risen is reset to 0 so that a later start counts from
// zero again.
void frm_ShowUp::tmrGoUp_Timer()
{
    raise();
    if (m_risen < heightTwips()) {
        m_risen += kRiseStep;
        PlaceNotice(m_risen);
        return;
    }
    m_tmrGoUp->stop();
    m_risen = 0;
}

QUrl frm_ShowUp::downloadPage() const
{
    return download::downloadPageUrl(m_site);
}

void frm_ShowUp::Cmd_Update_Click()
{
    // There is no updater program here: the new version comes from the site's download page.
    if (QDesktopServices::openUrl(downloadPage()))
        return;
    // If the system cannot open the page, the address is shown as text so the user can type it in.
    controls::msgBox(this, downloadPage().toDisplayString(), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                     kAppTitle);
}

} // namespace app

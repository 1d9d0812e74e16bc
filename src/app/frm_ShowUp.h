#pragma once

#include "platform/download/UpdateCheck.h"
#include "platform/download/UpdateFile.h"

#include <QDateTime>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace controls {
class OskaButton;
}

namespace app {

class UpdateSettings;

// The update notice: runs one update check without blocking, and when the site offers a newer version
// slides up at the bottom right of the screen with its number, date and description. Otherwise it closes
// unseen. It deletes itself when closed.
class frm_ShowUp final : public QWidget
{
    Q_OBJECT

public:
    // The main window's one-shot update timer: when a check is due by the settings' period, a notice is made
    // and its check started. Nothing when not due.
    static frm_ShowUp* startIfDue(UpdateSettings& settings, const QDateTime& now, QWidget* mainWindow = nullptr);
    // The check against the built-in site (or RAVELO_UPDATE_URL), into the program's data folder.
    static download::UpdateCheck::Options defaultCheckOptions();

    frm_ShowUp(UpdateSettings& settings, download::UpdateCheck::Options options, QWidget* mainWindow = nullptr);

    void Load_Lang();
    // Starts the check; finished() follows, with the notice shown (newer version) or closed (anything else).
    void chk_version_update();
    void showNotice(const download::UpdateNotice& notice);
    // Right edge at the screen's right edge; top `offset` twips higher than 456 twips above the bottom.
    void PlaceNotice(int offset);
    // One step of the slide: 30 twips up, until the whole window has risen.
    void tmrGoUp_Timer();

    QUrl downloadPage() const;

Q_SIGNALS:
    void checkFinished(bool noticeShown);

private:
    void Cmd_Update_Click();
    void fitTexts();
    int heightTwips() const;

    UpdateSettings& m_settings;
    QUrl m_site;
    download::UpdateCheck m_check;
    QLabel* m_labNew;
    QLabel* m_labVer;
    QLabel* m_labNewDate;
    QLabel* m_labDate;
    controls::OskaButton* m_cmdUpdate;
    QPlainTextEdit* m_txtUpdate;
    QTimer* m_tmrGoUp;
    int m_risen = 0; // twips
};

} // namespace app

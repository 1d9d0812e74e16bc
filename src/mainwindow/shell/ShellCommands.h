#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

namespace store {
class JobRunner;
struct LongJob;
} // namespace store

class QWidget;

namespace app {
class ConfigInfo;
}

namespace mainwindow {

// The commands that belong to the window's shell rather than to a pane: help, web site, about box, welcome
// screen, screen capture and drawing pad. Links and files open through the desktop's handler.
class ShellCommands final : public QObject
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit ShellCommands(QWidget* owner);

    // Tests see what would be opened instead of a browser starting.
    void setUrlOpener(UrlOpener opener) { m_open = std::move(opener); }
    bool openUrl(const QUrl& url) const { return m_open(url); }

    // help.chm from the program folder, with the desktop's handler for it.
    void help();
    // The product's web site; a failure is said in a box titled Msg_CannotOpenBrowser.
    void webSite();
    // The product's name and version and a credit line.
    void about();
    void welcome();
    void copyScreen();
    void mouseDraw();
    // The library's orphans removed, then Msg_CleanDone; a long job with its progress dialog.
    void cleanData(const QString& databasePath);
    // The database written compact and put in place, then Msg_CompactDone (or Msg_CompactBadPath).
    void compactData(const QString& databasePath);
    bool isJobRunning() const { return m_job != nullptr; }

    static QString helpFilePath();
    static QString aboutText();

Q_SIGNALS:
    // A long job ended, however it ended.
    void jobFinished();

private:
    void runJob(const QString& databasePath, const QString& caption, store::LongJob job,
                std::function<void(const QString& outcome)> done);

    QWidget* m_owner;
    UrlOpener m_open;
    store::JobRunner* m_job = nullptr;
};

} // namespace mainwindow

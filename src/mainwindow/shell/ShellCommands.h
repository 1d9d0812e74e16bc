#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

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

    static QString helpFilePath();
    static QString aboutText();

private:
    QWidget* m_owner;
    UrlOpener m_open;
};

} // namespace mainwindow

#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

namespace app {

// The splash while the program starts (dots running, "reading data") and the welcome screen of the Help
// menu (dots still). Borderless, above other windows, dragged by its background or its credit line. The
// welcome screen takes the keyboard: Escape and Enter close it, and the keys go back where they were.
class Frm_About final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DotCount = 24;

    explicit Frm_About(QWidget* parent = nullptr);

    void Load_Lang();

    // Start-up's use: the dots run and the status says that data is being read.
    void showSplash();
    // The Help menu's use: the dots stand still, the status is the normal one, and the keyboard comes here.
    void showWelcome();

    // One step of the dots: the filled one moves one place right, back to the left after the last.
    void Tmr_State_Timer();

    static QUrl siteUrl();
    static QUrl mailUrl();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, QPoint at, const QColor& colour);
    void fitTexts();
    void showCentred();
    void openLink(const QUrl& url);
    void giveKeysBack();

    QTimer* m_tmrState;
    QLabel* m_lblCaption;
    QLabel* m_lblClose;
    QLabel* m_labName;
    QLabel* m_lblCopyright;
    QLabel* m_imgEmail;
    QLabel* m_lblState1;
    QLabel* m_lblVer;
    QWidget* m_picture1;
    QList<QLabel*> m_dots;
    int m_nextDot = 0;
    bool m_dotsRun = false;             // the splash's dots; they move only while the window is shown
    std::optional<QPoint> m_dragOffset; // set while dragged by hand (no window manager move)
    // Where the keys were when the welcome screen took them.
    bool m_welcome = false;
    QPointer<QWidget> m_windowBefore;
    QPointer<QWidget> m_keysBefore;
};

} // namespace app

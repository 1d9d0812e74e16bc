#pragma once

#include "documents/capture/core/CaptureTracker.h"
#include "documents/capture/core/DesktopGrab.h"

#include <QRegion>
#include <QWidget>

class QEventLoop;

namespace documents {

// Screen region capture: a borderless overlay over a still picture of every screen, on which the person drags
// a rectangle with the left button; the rectangle's pixels go to the clipboard as a picture. While the pointer
// moves, an inverted cross-hair follows it, and during the drag the rectangle is drawn inverted too.
// Esc ends the capture without copying.
class Frm_CopyScreen final : public QWidget
{
    Q_OBJECT

public:
    // `grabber` takes the still picture; tests pass one that returns a picture they made.
    explicit Frm_CopyScreen(DesktopGrabber grabber = grabDesktop, QWidget* parent = nullptr);

    // Runs one capture and returns when it is over: the picture copied and the size reported, or the capture
    // cancelled, or refused with a message where the platform does not let programs read the screen.
    void MyScreen_Copy();

    bool isCapturing() const { return m_loop != nullptr; }
    const CaptureTracker& tracker() const { return m_tracker; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the cross-hair and the rectangle are drawn for the tracker's state (overlay coordinates).
    static QRegion marks(const CaptureTracker& tracker);
    void takeInput();
    QPoint desktopPoint(QPointF global) const;
    void moveTo(QPoint point);
    void changed(const QRegion& before);
    void endLoopIfDone();

    DesktopGrabber m_grabber;
    FrozenDesktop m_desktop;
    CaptureTracker m_tracker;
    QEventLoop* m_loop = nullptr;
};

// The message a capture ends with: prefix, width "x" height, suffix and a line break.
QString pictureCopiedMessage(QSize size);
// The message shown when the platform does not let programs read the screen, in the current language.
QString screenGrabRefusedMessage();

} // namespace documents

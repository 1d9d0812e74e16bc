#pragma once

#include <QPoint>
#include <QPointer>

class QWidget;

namespace ribbon {

// The window the ribbon sits on, as its title bar moves, maximises and restores it.
class HostWindow
{
public:
    enum class State { Normal, Minimized, Maximized };

    virtual ~HostWindow() = default;
    virtual QPoint position() const = 0; // pixels on the screen
    virtual void move(QPoint position) = 0;
    virtual State state() const = 0;
    virtual void setState(State state) = 0;
    virtual void close() = 0;
    // False where the window system keeps windows from placing themselves; the window manager then moves it.
    virtual bool canMoveItself() const = 0;
    virtual void startSystemMove() = 0;
};

// The top-level widget that holds the ribbon.
class WidgetHostWindow final : public HostWindow
{
public:
    explicit WidgetHostWindow(QWidget* window);

    QPoint position() const override;
    void move(QPoint position) override;
    State state() const override;
    void setState(State state) override;
    void close() override;
    bool canMoveItself() const override;
    void startSystemMove() override;

private:
    QPointer<QWidget> m_window;
};

} // namespace ribbon

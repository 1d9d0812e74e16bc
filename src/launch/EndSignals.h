#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

// The signals that end a session, SIGTERM (logout, shutdown) and SIGHUP (the terminal gone), brought to the
// event loop as `ended`. The handler itself only writes the signal's number to a pipe: nothing else is safe
// inside it. A signal the program was started to ignore (nohup) stays ignored. One object at a time; while it
// lives the signals no longer end the program at once, and after it they do again.
class EndSignals final : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe could not be made (or another object has it): the signals keep their default.
    bool isListening() const { return m_notifier != nullptr; }
    // One of the signals came and reached the event loop.
    bool received() const { return m_received; }

Q_SIGNALS:
    void ended(int signal);

private:
    void readSignals();

    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};

} // namespace app

#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;

namespace app {

// The line between the program that has a library open and a later start on the same library: a local socket,
// named for the library and the user, on which the later start asks for the open window and waits for the answer
// that it came forward. The program reads no command line, so that request is all a later start hands on.
class ShowRequests final
{
public:
    enum class Asked {
        Answered,      // the window came forward
        NoAnswer,      // a program took the request and did not answer in time
        NobodyListens, // no program listens, or it went before it answered
        Stranger,      // another user listens at the name: nothing is said to it
    };

    // Asks the program that listens at `name`, waiting at most `wait` for the answer. Needs no event loop.
    static Asked ask(const QString& name, std::chrono::milliseconds wait);
    // The socket for `library` (its links followed), named for the user and for the file itself, so that every name
    // of the file finds it: in the user's runtime folder, else the temporary folder.
    static QString nameFor(const QString& library);
    // The socket of a program that makes `library`, which has no file yet: named for the user and the name.
    static QString makerNameFor(const QString& library);

    // Brings the window forward; the request is answered once it returns.
    using BringForward = std::function<void()>;

    explicit ShowRequests(BringForward bringForward);
    ~ShowRequests();
    ShowRequests(const ShowRequests&) = delete;
    ShowRequests& operator=(const ShowRequests&) = delete;

    // Listens at `name`, in place of a socket that an ended program left there. Requests are taken by the event
    // loop of the thread this object lives in.
    bool listen(const QString& name);
    // Takes no more requests, and drops those taken and not yet answered, so that their starts try again.
    void stop();

private:
    void take();

    BringForward m_bringForward;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace app

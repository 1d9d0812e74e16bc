#pragma once

#include "app/core/LibraryLock.h"
#include "app/core/ShowRequests.h"

#include <QString>

#include <chrono>
#include <memory>
#include <utility>

namespace app {

// What a start found when it claimed its library.
enum class ClaimOutcome {
    Ours,           // nobody else has it open: this program may open it
    BroughtForward, // another program has it open and brought its window forward: this start ends
    // Another program has it open and its window cannot be brought forward; this start says why and ends:
    OpenElsewhere, // none of this user on this computer listens for it (another account or computer)
    NoAnswer,      // one of this user took the request and did not answer (it is busy)
    Unreachable,   // another user listens where this user's program would, and is not spoken to
    Untestable,    // no claim can be taken or tested on it: treated as held
};

// The outcome, with what the start says of it: the socket another user listens at (Unreachable), or what could not
// be done (Untestable).
struct ClaimResult
{
    ClaimResult(ClaimOutcome outcome = ClaimOutcome::Ours, QString detail = {})
        : outcome(outcome)
        , detail(std::move(detail))
    {
    }
    ClaimOutcome outcome;
    QString detail;
};

// One library, one program: the lock on the library, held for the run, and the line on which later starts on the
// same library ask this program's window forward. The library is named as the settings name it; every name of the
// same file (a link, a hard link, another home naming it, another mount of its folder) meets the same claim.
class LibraryClaim final
{
public:
    struct Taken
    {
        ClaimOutcome outcome = ClaimOutcome::Ours;
        std::unique_ptr<LibraryClaim> claim; // with Ours
        QString detail;                      // as in ClaimResult
    };

    struct Waits
    {
        // For a holder that does not listen: one that is ending gives the library up once it has closed it.
        std::chrono::milliseconds forListener;
        // For the answer of a holder that took the request: one that is still starting answers once its event
        // loop runs.
        std::chrono::milliseconds forAnswer;
    };

    // Claims `library` for this program, or asks the program that has it for its window. `bringForward` answers
    // later starts once the claim is ours; it runs on the event loop of this thread and must not end the claim.
    static Taken take(const QString& library, ShowRequests::BringForward bringForward, Waits waits);

    // Where the library may not be read or made: a later start of this user on this computer still finds this
    // program, and nobody of this program can change the library anyway.
    bool locked() const { return m_lock != nullptr; }
    // The library this claim's start has made: the claim moves onto its file, and later starts find this program
    // by every name of it.
    void libraryMade();
    // Takes no more requests: the program ends. The lock goes with this object, after the library is closed.
    void stopListening();

    ~LibraryClaim();
    LibraryClaim(const LibraryClaim&) = delete;
    LibraryClaim& operator=(const LibraryClaim&) = delete;

private:
    LibraryClaim(QString file, std::unique_ptr<LibraryLock> lock, std::unique_ptr<ShowRequests> requests);

    QString m_file;
    std::unique_ptr<LibraryLock> m_lock;
    std::unique_ptr<ShowRequests> m_requests;
};

} // namespace app

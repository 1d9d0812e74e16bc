#pragma once

#include "app/core/LibraryLock.h"
#include "app/core/ShowRequests.h"

#include <QString>

#include <chrono>
#include <memory>

namespace app {

// What a start found when it claimed its library.
enum class ClaimOutcome {
    Ours,           // nobody else has it open: this program may open it
    BroughtForward, // another program has it open and brought its window forward: this start ends
    OpenElsewhere,  // another program has it open and could not be asked (another account or computer) or did not
                    // answer (it is busy): this start says so and ends
};

// One library, one program: the lock beside the library, held for the run, and the line on which later starts on
// the same library ask this program's window forward. The library is named as the settings name it; every name of
// the same file (a link, another home naming it) meets the same claim.
class LibraryClaim final
{
public:
    struct Taken
    {
        ClaimOutcome outcome = ClaimOutcome::Ours;
        std::unique_ptr<LibraryClaim> claim; // with Ours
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

    // Where the folder takes no lock file (a mount that may only be read): a later start of this user on this
    // computer still finds this program, and nobody can change the library anyway.
    bool locked() const { return m_lock != nullptr; }
    // Takes no more requests: the program ends. The lock goes with this object, after the library is closed.
    void stopListening();

    ~LibraryClaim();
    LibraryClaim(const LibraryClaim&) = delete;
    LibraryClaim& operator=(const LibraryClaim&) = delete;

private:
    LibraryClaim(std::unique_ptr<LibraryLock> lock, std::unique_ptr<ShowRequests> requests);

    std::unique_ptr<LibraryLock> m_lock;
    std::unique_ptr<ShowRequests> m_requests;
};

} // namespace app

#pragma once

namespace store {

// How many connections of this process are waiting for the write lock right now. A job that writes in
// batches lets them in between two batches rather than taking the lock again at once, so that a save waits
// for one batch at most.
class WriteLockWaiters
{
public:
    // For the time a connection waits to begin a write transaction.
    class Waiting
    {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    };

    static bool any();
    // Returns once no connection is waiting, or after `limitMs`.
    static void letThrough(int limitMs);
};

} // namespace store

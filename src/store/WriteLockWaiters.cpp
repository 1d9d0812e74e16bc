#include "store/internal/WriteLockWaiters.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace store {

namespace {

std::atomic<int> g_waiting{0};

} // namespace

WriteLockWaiters::Waiting::Waiting()
{
    ++g_waiting;
}

WriteLockWaiters::Waiting::~Waiting()
{
    --g_waiting;
}

bool WriteLockWaiters::any()
{
    return g_waiting.load() > 0;
}

void WriteLockWaiters::letThrough(int limitMs)
{
    // A waiting connection retries every few milliseconds (SQLite's busy handler) and stops waiting once it
    // has the lock.
    QElapsedTimer waited;
    waited.start();
    while (any() && waited.elapsed() < limitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace store

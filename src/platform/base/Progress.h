#pragma once

#include <QtGlobal>

namespace base {

// What a long job tells whoever watches it. A job calls step() as it goes; false means the user asked it to
// stop, and the job then leaves everything as it was before it started (a job that rebuilds derived data in
// committed batches keeps those it finished, and says so).
class Progress
{
public:
    virtual ~Progress() = default;
    virtual bool step(qint64 done, qint64 total) = 0;
};

// For callers that neither show progress nor cancel.
class NoProgress final : public Progress
{
public:
    bool step(qint64, qint64) override { return true; }
    static NoProgress& instance()
    {
        static NoProgress none;
        return none;
    }
};

} // namespace base

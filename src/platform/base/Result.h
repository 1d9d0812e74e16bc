#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace base {

// Why a call failed: a kind the caller can act on, the underlying code (SQLite's, an errno; 0 when none)
// and a text for the user or the error log.
template <typename Kind> struct Failure
{
    Kind kind{};
    QString text;
    int code = 0;
};

// The one result of every fallible call below the windows: a value, or a failure with its kind.
template <typename T, typename Kind> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure<Kind> failure)
        : m_failure(std::move(failure))
    {
    }
    static Result fail(Kind kind, QString text, int code = 0) { return Failure<Kind>{kind, std::move(text), code}; }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    // By value, so `for (x : f().value())` does not outlive the temporary it reads.
    T value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    const T& operator*() const { return *m_value; }
    T valueOr(T fallback) const { return ok() ? *m_value : std::move(fallback); }

    const Failure<Kind>& error() const { return m_failure; }
    Kind kind() const { return m_failure.kind; }
    const QString& errorText() const { return m_failure.text; }

private:
    std::optional<T> m_value;
    Failure<Kind> m_failure;
};

// A call that returns nothing but may fail.
template <typename Kind> class [[nodiscard]] Result<void, Kind>
{
public:
    Result() = default;
    Result(Failure<Kind> failure)
        : m_failed(true)
        , m_failure(std::move(failure))
    {
    }
    static Result success() { return {}; }
    static Result fail(Kind kind, QString text, int code = 0) { return Failure<Kind>{kind, std::move(text), code}; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const Failure<Kind>& error() const { return m_failure; }
    Kind kind() const { return m_failure.kind; }
    const QString& errorText() const { return m_failure.text; }

private:
    bool m_failed = false;
    Failure<Kind> m_failure;
};

} // namespace base

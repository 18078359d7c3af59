#pragma once
// The one result of what can fail in the run time and the domain: the value,
// or why not. Exceptions stay for what ends a handler (EAbort, range errors,
// the settings file's write error).
#include <QString>

#include <cerrno>
#include <optional>
#include <utility>

struct TFailure
{
    // The system's error number; 0 when it gave none.
    int Code = 0;
    // Why, in German; empty where the caller words it (or for a cancel).
    QString Text;
    // The file is not there at all.
    bool Missing() const { return Code == ENOENT; }
};

template <class T = void> class TResult
{
public:
    TResult(T value) : m_value(std::move(value)) {}
    TResult(TFailure failure) : m_failure(std::move(failure)) {}
    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T& Value() const { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const TFailure& Failure() const { return m_failure; }

private:
    std::optional<T> m_value;
    TFailure m_failure;
};

template <> class TResult<void>
{
public:
    TResult() = default;
    TResult(TFailure failure) : m_ok(false), m_failure(std::move(failure)) {}
    bool Ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const TFailure& Failure() const { return m_failure; }

private:
    bool m_ok = true;
    TFailure m_failure;
};

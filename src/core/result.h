#pragma once

// The outcome of an operation that can fail: a value (or, for Result<void>,
// nothing) or the reason it failed, read through errorString() like every
// other widget-free class of the library. Callers decide what to show.
//
//   Result<QString> resolve(...) {
//       if (bad) return Failure(QObject::tr("..."));
//       return path;
//   }
//   const Result<QString> path = resolve(...);
//   if (!path) { report(path.errorString()); return; }
//   use(path.value());

#include <QString>

#include <optional>
#include <utility>

namespace Zemv {

// A failed result of any type; converts to Result<T>.
struct Failure
{
    explicit Failure(QString reason) : reason(std::move(reason)) {}
    QString reason;
};

template <typename T>
class [[nodiscard]] Result
{
public:
    Result(const T &value) : m_value(value) {}
    Result(T &&value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_error(std::move(failure.reason)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only meaningful when ok().
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    // Empty when ok().
    QString errorString() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_error(std::move(failure.reason)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    QString errorString() const { return m_error; }

private:
    bool m_ok = true;
    QString m_error;
};

using Status = Result<void>;

} // namespace Zemv

/*
 * Keeps one reason string per thread, in a function-local thread_local that clear, set and text
 * all share.
 */
#include "lasterror.h"

namespace Zemv::LastError {

namespace {

QString &current()
{
    thread_local QString reason;
    return reason;
}

} // namespace

void clear()
{
    current().clear();
}

void set(const QString &reason)
{
    current() = reason;
}

QString text()
{
    return current();
}

} // namespace Zemv::LastError

#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace ZemvReportApp {

// Walks a command line word by word for the commands' option parsers:
//   for (ArgumentReader r(args); r.next();) {
//       if (r.word() == "--to") { if (!r.value(&to)) return r.failure(); }
//   }
// An option that takes a value reads the word after it with value(); a
// missing value fails with "<option> needs a value".
class ArgumentReader
{
public:
    explicit ArgumentReader(const QStringList &args) : m_args(args) {}

    // Moves to the next word; false past the last one.
    bool next() { return ++m_index < m_args.size(); }
    const QString &word() const { return m_args.at(m_index); }

    // The value of the current option into *out; false when none follows.
    bool value(QString *out)
    {
        if (m_index + 1 >= m_args.size()) {
            m_error = QStringLiteral("%1 needs a value").arg(word());
            return false;
        }
        *out = m_args.at(++m_index);
        return true;
    }

    // Why the last value() failed, as a result to return.
    Zemv::Failure failure() const { return Zemv::Failure(m_error); }

private:
    const QStringList &m_args;
    qsizetype m_index = -1;
    QString m_error;
};

} // namespace ZemvReportApp

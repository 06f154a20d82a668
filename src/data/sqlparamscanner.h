#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Zemv {

// Finds the named parameters of a statement: a colon followed by a name
// (a letter or "_", then letters, digits, "_"). Not recognised as parameters:
// anything inside '...' and "..." and `...` (doubled quotes stay inside),
// E'...' strings with backslash escapes, PostgreSQL $tag$...$tag$ strings,
// -- line comments, /* block comments */, the PostgreSQL cast "::", and a
// colon directly after a letter, digit or "_" (so 10:30 or a:b stay text).
// Used by Query for binding and by the custom SQL window's "Get Params".
class SqlParamScanner
{
public:
    struct Param {
        QString name;   // without the colon
        int position;   // index of the colon in the statement
        int length;     // colon + name
    };

    // Every occurrence, in order of appearance.
    // backslashEscapes: also treat "\" as an escape inside '...' and "..."
    // (MySQL's default); off for the other databases.
    static QList<Param> scan(const QString &sql, bool backslashEscapes = false);
    // The distinct names in order of first appearance (compared without regard to case).
    static QStringList names(const QString &sql, bool backslashEscapes = false);
    // The statement with quoted texts and comments blanked out (same length,
    // line breaks kept): what is left is what the server parses as code.
    // mysqlComments: "#" starts a line comment, and /*! ... */ is code.
    static QString codeOnly(const QString &sql, bool backslashEscapes = false, bool mysqlComments = false);
    // The statement with occurrence i replaced by placeholder(i's distinct-name index).
    template<typename F>
    static QString substitute(const QString &sql, const QList<Param> &params, F placeholder)
    {
        QString out;
        out.reserve(sql.size() + 8 * int(params.size()));
        int last = 0;
        QStringList seen;
        for (const Param &p : params) {
            out += QStringView(sql).mid(last, p.position - last);
            int idx = -1;
            for (int i = 0; i < seen.size(); ++i)
                if (seen.at(i).compare(p.name, Qt::CaseInsensitive) == 0) { idx = i; break; }
            if (idx < 0) { idx = int(seen.size()); seen.append(p.name); }
            out += placeholder(idx);
            last = p.position + p.length;
        }
        out += QStringView(sql).mid(last);
        return out;
    }
};

} // namespace Zemv

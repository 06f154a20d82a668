#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

namespace Zemv {

// Finds the named parameters of a statement: a colon followed by a name
// (a letter or "_", then letters, digits, "_"). Not recognised as parameters:
// anything inside '...' and "..." (doubled quotes stay inside), the quoted
// forms of the server's own syntax (see Syntax), -- line comments,
// /* block comments */ (nested on PostgreSQL), the PostgreSQL cast "::", and a colon directly after
// a letter, digit or "_" (so 10:30 or a:b stay text).
// Used by Query for binding, by the custom SQL window's "Get Params" and by
// the read-only check, which relies on the same reading as the server's:
// a quote form the server does not have must not hide code from the check.
class SqlParamScanner
{
public:
    // The lexical rules of one server beyond standard SQL.
    enum SyntaxFlag {
        Standard = 0,
        BackslashEscapes = 0x01, // "\" escapes inside '...' and "..." (MySQL's default)
        // "#" starts a line comment; "--" does only before a blank or control
        // character; /*! ... */ and /*M! ... */ are code
        MySqlComments = 0x02,
        Backticks = 0x04,        // `name` (MySQL, SQLite)
        Brackets = 0x08,         // [name] (SQLite, SQL Server, Access, Sybase)
        PostgreSqlStrings = 0x10, // $tag$ ... $tag$ and E'...' with backslash escapes
        // /* comments */ nest; a carriage return ends a -- comment as a line feed does
        PostgreSqlComments = 0x20,
    };
    Q_DECLARE_FLAGS(Syntax, SyntaxFlag)
    // The rules of a database type code (see DbType).
    static Syntax syntaxFor(int dbType, bool backslashEscapes);

    struct Param {
        QString name;   // without the colon
        int position;   // index of the colon in the statement
        int length;     // colon + name
    };

    // Every occurrence, in order of appearance.
    static QList<Param> scan(const QString &sql, Syntax syntax = Standard);
    // The distinct names in order of first appearance (compared without regard to case).
    static QStringList names(const QString &sql, Syntax syntax = Standard);
    // The statement with quoted texts and comments blanked out (same length,
    // line breaks kept): what is left is what the server parses as code.
    static QString codeOnly(const QString &sql, Syntax syntax = Standard);
    // The length of the opener of a MySQL executable comment (/*! or /*M!)
    // at `i`, else 0.
    static int executableCommentAt(const QString &sql, int i);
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

Q_DECLARE_OPERATORS_FOR_FLAGS(SqlParamScanner::Syntax)

} // namespace Zemv

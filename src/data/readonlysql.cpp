#include "readonlysql.h"

#include "sqlparamscanner.h"

#include <QSet>

namespace Zemv::ReadOnlySql {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Words that make a reading statement write: a data-modifying WITH part
// (PostgreSQL), SELECT ... INTO (a new table, or a server file on MySQL),
// FOR UPDATE. Statements that start otherwise are refused by their first word.
const QSet<QString> &writingWords()
{
    static const QSet<QString> words{
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),  QStringLiteral("TRUNCATE"), QStringLiteral("DROP"),
        QStringLiteral("CREATE"), QStringLiteral("ALTER"),    QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"), QStringLiteral("INTO"),     QStringLiteral("OUTFILE"),
        QStringLiteral("DUMPFILE"),
    };
    return words;
}

const QSet<QString> &readingStarts()
{
    static const QSet<QString> words{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES")};
    return words;
}

} // namespace

Status check(const QString &sql, SqlParamScanner::Syntax syntax)
{
    const QString code = SqlParamScanner::codeOnly(sql, syntax);
    const int n = int(code.size());
    const int semicolon = int(code.indexOf(QLatin1Char(';')));
    if (semicolon >= 0) {
        for (int i = semicolon + 1; i < n; ++i) {
            const QChar c = code.at(i);
            if (!c.isSpace() && c != QLatin1Char(';'))
                return Failure(QStringLiteral("Only one statement can be run at a time"));
        }
    }
    const int end = semicolon >= 0 ? semicolon : n;
    bool first = true;
    int i = 0;
    while (i < end) {
        const QChar c = code.at(i);
        if (!isWordChar(c) || c.isDigit()) {
            // a digit run is a number, not part of a word
            if (c.isDigit())
                while (i < end && isWordChar(code.at(i)))
                    ++i;
            else
                ++i;
            if (first && !c.isSpace() && c != QLatin1Char('('))
                return Failure(QStringLiteral("Only a query that reads data can be run here"));
            continue;
        }
        int j = i;
        while (j < end && isWordChar(code.at(j)))
            ++j;
        const QString word = code.mid(i, j - i).toUpper();
        const bool qualified = i > 0 && code.at(i - 1) == QLatin1Char('.');
        if (first && !readingStarts().contains(word))
            return Failure(QStringLiteral("Only a query that reads data can be run here"));
        if (!qualified && writingWords().contains(word))
            return Failure(QStringLiteral("Only a query that reads data can be run here (%1 is not allowed)").arg(word));
        first = false;
        i = j;
    }
    if (first)
        return Failure(QStringLiteral("The statement is empty"));
    return {};
}

} // namespace Zemv::ReadOnlySql

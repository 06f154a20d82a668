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

struct Word {
    QString text; // upper case
    bool qualified = false; // after a "." (a column or table of that name)
};

// Words that end, begin or mark a transaction. A custom statement runs inside
// a read-only transaction (PostgreSQL, MariaDB): one that could end it would
// let what follows write, so none of them is taken anywhere in the text, even
// where the reading of quotes and comments says a statement cannot start.
// START, SET and the TRANSACTION they lead to are taken only together: Start
// is a column of the dispatch tables. END closes a CASE too, and on MySQL
// ends nothing else outside stored programs.
QString transactionControl(const QList<Word> &words, int i, bool mysql, int *caseDepth)
{
    const QString &w = words.at(i).text;
    auto at = [&words](int k) { return k >= 0 && k < words.size() && !words.at(k).qualified ? words.at(k).text : QString(); };
    static const QSet<QString> always{QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), QStringLiteral("BEGIN"),
                                      QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("ABORT")};
    if (always.contains(w))
        return w;
    if (w == QLatin1String("CASE"))
        ++*caseDepth;
    if (w == QLatin1String("END")) {
        if (*caseDepth > 0)
            --*caseDepth;
        else if (!mysql)
            return w;
    }
    if (w == QLatin1String("TRANSACTION")) {
        static const QSet<QString> leading{QStringLiteral("SET"), QStringLiteral("START"), QStringLiteral("SESSION"),
                                           QStringLiteral("GLOBAL"), QStringLiteral("LOCAL")};
        const QString before = at(i - 1);
        if (leading.contains(before))
            return before + QStringLiteral(" TRANSACTION");
        if (before == QLatin1String("AS") && at(i - 2) == QLatin1String("CHARACTERISTICS"))
            return QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION");
    }
    return QString();
}

} // namespace

Status check(const QString &sql, SqlParamScanner::Syntax syntax)
{
    if (sql.contains(QChar(0)))
        return Failure(QStringLiteral("The statement contains a NUL character"));
    const QString code = SqlParamScanner::codeOnly(sql, syntax);
    const int n = int(code.size());
    if (syntax.testFlag(SqlParamScanner::MySqlComments)) {
        // MariaDB runs the text of /*! ... */ as code, or skips it as a
        // comment when the version number after the "!" is above its own,
        // with nesting rules of its own: read either way, quotes inside
        // could hide a second statement.
        for (int i = 0; i + 2 < n; ++i) {
            const int opener = SqlParamScanner::executableCommentAt(sql, i);
            if (opener > 0 && code.at(i + opener - 1) == QLatin1Char('!'))
                return Failure(QStringLiteral("Executable comments (/*! ... */) are not allowed in a query"));
        }
    }
    const int semicolon = int(code.indexOf(QLatin1Char(';')));
    if (semicolon >= 0) {
        for (int i = semicolon + 1; i < n; ++i) {
            const QChar c = code.at(i);
            if (!c.isSpace() && c != QLatin1Char(';'))
                return Failure(QStringLiteral("Only one statement can be run at a time"));
        }
    }
    const int end = semicolon >= 0 ? semicolon : n;
    QList<Word> words;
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
            if (words.isEmpty() && !c.isSpace() && c != QLatin1Char('('))
                return Failure(QStringLiteral("Only a query that reads data can be run here"));
            continue;
        }
        int j = i;
        while (j < end && isWordChar(code.at(j)))
            ++j;
        const QString word = code.mid(i, j - i).toUpper();
        const bool qualified = i > 0 && code.at(i - 1) == QLatin1Char('.');
        if (words.isEmpty() && !readingStarts().contains(word))
            return Failure(QStringLiteral("Only a query that reads data can be run here"));
        if (!qualified && writingWords().contains(word))
            return Failure(QStringLiteral("Only a query that reads data can be run here (%1 is not allowed)").arg(word));
        words.append({word, qualified});
        i = j;
    }
    if (words.isEmpty())
        return Failure(QStringLiteral("The statement is empty"));
    const bool mysql = syntax.testFlag(SqlParamScanner::MySqlComments);
    int caseDepth = 0;
    for (int k = 0; k < words.size(); ++k) {
        if (words.at(k).qualified)
            continue;
        const QString control = transactionControl(words, k, mysql, &caseDepth);
        if (!control.isEmpty())
            return Failure(QStringLiteral("Only a query that reads data can be run here (%1 ends or changes the "
                                          "transaction it runs in)").arg(control));
    }
    return {};
}

} // namespace Zemv::ReadOnlySql

/*
 * Creates the Messages table, table number 50, when it is missing, and fills it from a
 * tab-separated text file only while it is empty. ensure() checks and creates the table, opens a
 * live query over all its rows, and loads the file only when that query opens with no rows. Each
 * file line is split by parseLine and appended as ID_Txt, ID and Descr. Messages go to the
 * optional list, and the answer is the count of rows added, or -1 when nothing was loaded.
 */
#include "messagetable.h"

#include "core/textdecoding.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"

#include <QFile>

#include <memory>

namespace Zemv::MessageTable {

namespace {

// Spaces and control characters, as the file's columns are trimmed.
QString trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    // Any code point up to 0x20 counts, so tabs and other control characters are trimmed as well
    // as spaces.
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b).toString();
}

// Lines as the file is read: at most 999 characters each, a longer line
// continuing as the next one.
QStringList fileLines(const QString &text)
{
    constexpr qsizetype maxLine = 999;
    QStringList lines;
    // A final newline leaves an empty last piece, which is dropped; empty lines inside the text
    // are kept and are later reported as invalid numbers.
    QStringList raw = text.split(u'\n');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QString &l : raw) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.isEmpty()) {
            lines.append(l);
            continue;
        }
        // Example: a 2500-character line becomes pieces of 999, 999 and 502 characters.
        for (qsizetype at = 0; at < l.size(); at += maxLine)
            lines.append(l.mid(at, maxLine));
    }
    return lines;
}


} // namespace

Line parseLine(const QString &line)
{
    Line result;
    // Text before the first tab is the identifier, text between the first and last tab is the
    // number, and text after the last tab is the description; with one tab only, the number stays
    // empty.
    const qsizetype p1 = line.indexOf(u'\t');
    const qsizetype p2 = line.lastIndexOf(u'\t');
    if (p1 < 0) {
        result.text = trimmed(line);
    } else {
        result.identifier = trimmed(QStringView(line).left(p1));
        if (p2 > p1)
            result.number = trimmed(QStringView(line).mid(p1 + 1, p2 - p1 - 1));
        result.text = trimmed(QStringView(line).mid(p2 + 1));
    }
    // A line with no middle field, such as "ID\t42" or a bare "42", has its text moved into the
    // number.
    if (result.number.isEmpty() && !result.text.isEmpty()) {
        result.number = result.text;
        result.text.clear();
    }
    return result;
}

int ensure(DSN *dsn, const QString &resourceFile, QStringList *messages)
{
    const auto show = [messages](const QString &text) {
        if (messages)
            messages->append(text);
    };
    TblDesc desc(dsn, 50);
    desc.setTableName(QStringLiteral("Messages"));
    if (!desc.tableExists()) {
        const QStringList fields{QStringLiteral("ID_Txt=Char(20)"), QStringLiteral("ID=Integer"),
                                 QStringLiteral("Descr=Char(40)")};
        const QStringList indexes{QStringLiteral("@IX_ID=ID")};
        // A failed creation is reported only through messages, and the function goes on.
        if (!desc.createTable(fields, &indexes))
            show(QStringLiteral("Unable to create Messages table"));
    }

    // Without the file nothing is loaded, even into a table just created.
    if (!QFile::exists(resourceFile))
        return -1;

    desc.setRequestLive(true);
    std::unique_ptr<Query> rows(desc.openQuery(QString(), QString(), QString()));
    // A query that fails to open also gives -1.
    if (!rows || !rows->isEmpty())
        return -1; // an existing table is never reloaded

    const Result<QString> read = readTextFile(resourceFile);
    if (!read) {
        show(QStringLiteral("Unable to load Messages: ") + read.errorString());
        return -1;
    }
    const QString &text = read.value();

    int count = 0;
    for (const QString &fileLine : fileLines(text)) {
        const Line line = parseLine(fileLine);
        bool ok = false;
        const int id = line.number.toInt(&ok);
        // A line whose number is not an integer is reported and skipped, and the lines after it
        // still load.
        if (!ok) {
            show(QStringLiteral("Error loading table: ")
                 + QStringLiteral("'%1' is not a valid integer value").arg(line.number));
            continue;
        }
        const bool added = rows->append() && rows->setFieldValue(QStringLiteral("ID_Txt"), line.identifier)
                           && rows->setFieldValue(QStringLiteral("ID"), id)
                           && rows->setFieldValue(QStringLiteral("Descr"), line.text) && rows->post();
        // A row that fails at any step is cancelled and reported, and loading goes on with the
        // next line.
        if (!added) {
            show(QStringLiteral("Error loading table: ") + rows->errorString());
            rows->cancel();
            continue;
        }
        ++count;
    }
    // The count covers only the rows posted, not the lines skipped.
    show(QString::number(count) + QStringLiteral(" Records added to Messages table"));
    return count;
}

} // namespace Zemv::MessageTable

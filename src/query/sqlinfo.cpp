/*
 * Holds a report's custom SQL statement as a list of lines, plus a fixed table of up to MaxParams
 * parameters of which only the first m_count are in use. readParamText and paramText convert that
 * table to and from nested comma text. getParams rebuilds the table from the names a scanner finds
 * in statement text. fillParamCollection copies the in-use entries into a QueryParams collection.
 * Both loaders check the count against MaxParams before they write anything.
 */
#include "sqlinfo.h"

#include "core/commatext.h"
#include "data/queryparams.h"
#include "data/dialect.h"
#include "data/sqlparamscanner.h"

namespace Zemv {

namespace {

const QString typeKey = QStringLiteral("fType");
const QString nameKey = QStringLiteral("ParamName");
const QString promptKey = QStringLiteral("PromptText");
const QString valueKey = QStringLiteral("Value");

QString tooMany(qsizetype n)
{
    return QStringLiteral("A custom query can have at most %1 parameters; this one has %2.")
        .arg(SQLInfo::MaxParams)
        .arg(n);
}

} // namespace

void SQLInfo::setStatementText(const QString &text)
{
    QString t = text;
    // Line breaks are made uniform first, so "a\r\nb" splits into "a" and "b". Empty text gives no
    // lines rather than one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_statement = t.isEmpty() ? QStringList() : t.split(u'\n');
}

Status SQLInfo::readParamText(const QString &text)
{
    const QStringList items = CommaText::split(text);
    if (items.size() > MaxParams)
        return Failure(tooMany(items.size()));
    // Unlike getParams, this resets every entry, including those past the new count.
    m_params = {};
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QStringList entries = CommaText::split(items.at(i));
        SQLParam &p = m_params.at(i);
        bool ok = false;
        const int type = CommaText::value(entries, typeKey).trimmed().toInt(&ok);
        // A missing or non-numeric fType falls back to 1, the text type.
        p.type = ok ? quint8(type) : 1;
        p.name = CommaText::value(entries, nameKey);
        p.prompt = CommaText::value(entries, promptKey);
        p.value = CommaText::value(entries, valueKey);
    }
    m_count = int(items.size());
    return {};
}

QString SQLInfo::paramText() const
{
    QStringList items;
    for (int i = 0; i < m_count; ++i) {
        const SQLParam &p = m_params.at(i);
        items.append(CommaText::join({
            typeKey + u'=' + QString::number(p.type),
            nameKey + u'=' + p.name,
            promptKey + u'=' + p.prompt,
            valueKey + u'=' + p.value,
        }));
    }
    return CommaText::join(items);
}

void SQLInfo::fillParamCollection(QueryParams *collection) const
{
    collection->clear();
    for (int i = 0; i < m_count; ++i) {
        const SQLParam &p = m_params.at(i);
        collection->append(QueryParam{p.name, p.type, QVariant(p.value)});
    }
}

Status SQLInfo::getParams(const QString &statementText, bool backslashEscapes)
{
    // With backslash escapes, the scanner uses the MySQL rules with escapes enabled; otherwise it
    // uses the standard syntax.
    const QStringList names = SqlParamScanner::names(statementText, backslashEscapes ? SqlParamScanner::syntaxFor(DbType::MySQL, true)
                                                                            : SqlParamScanner::Standard);
    if (names.size() > MaxParams)
        return Failure(tooMany(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        SQLParam &p = m_params.at(i);
        p.type = 1;
        p.name = names.at(i);
        p.prompt = QStringLiteral("Enter ") + names.at(i);
    }
    m_count = int(names.size());
    return {};
}

} // namespace Zemv

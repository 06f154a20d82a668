#include "condition.h"

#include "conditiontext.h"

#include <QStringList>

#include <limits>

namespace Zemv {

namespace {

// Reads a number the way the C library's string-to-int does: leading white
// space, an optional sign, then digits up to the first non-digit; no digits
// give 0. Stored texts from older versions rely on this leniency.
int leadingInt(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    qint64 result = 0;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        result = result * 10 + (text.at(i++).unicode() - u'0');
        if (result > qint64(std::numeric_limits<int>::max()) + 1)
            result = qint64(std::numeric_limits<int>::max()) + 1;
    }
    if (negative)
        result = -result;
    return int(qBound(qint64(std::numeric_limits<int>::min()), result,
                      qint64(std::numeric_limits<int>::max())));
}

} // namespace

Condition::Condition(const QString &fieldName, bool negated, int operatorCode, const QString &value,
                     bool caseSensitive, quint8 fieldType)
    : m_fieldName(fieldName),
      m_fieldType(fieldType),
      m_negated(negated),
      m_operatorCode(operatorCode),
      m_value(value),
      m_caseSensitive(caseSensitive)
{
}

QString Condition::toText() const
{
    const QStringList fields = {
        m_fieldName,
        QString::number(m_negated ? 1 : 0),
        QString::number(m_operatorCode),
        ConditionText::escapeValue(m_value),
        QString::number(m_caseSensitive ? 1 : 0),
        QString::number(m_fieldType),
        QString::number(m_level),
        QString::number(m_connector),
    };
    return fields.join(u',');
}

Status Condition::fromText(const QString &text)
{
    const QStringList pieces = ConditionText::splitEscaped(text, u',');
    if (pieces.size() < 5)
        return Failure(QStringLiteral("The condition \"%1\" has fewer than five fields.").arg(text));
    // Only the value is escaped, so a backslash anywhere else, or one that
    // escapes nothing in the value, means the text was damaged; reading on
    // would silently change the condition.
    for (int i = 0; i < pieces.size(); ++i) {
        const bool bad = i == 3 ? !ConditionText::isWellEscaped(pieces.at(i))
                                : pieces.at(i).contains(u'\\');
        if (bad)
            return Failure(QStringLiteral("The condition \"%1\" has a stray backslash.").arg(text));
    }

    // The level is how many parentheses open before the condition: the SQL
    // and the grid write one per level, so a level from a damaged or hostile
    // text is refused before it can size anything.
    const int level = pieces.size() > 6 ? leadingInt(pieces.at(6)) : 0;
    // Negative levels read as written (they open nothing), within the same
    // bound, so differences between levels stay small.
    if (level > MaxLevel || level < -MaxLevel)
        return Failure(QStringLiteral("The condition \"%1\" has a level out of range (at most %2).").arg(text).arg(MaxLevel));

    m_fieldName = pieces.at(0);
    m_negated = pieces.at(1) != u"0";
    m_operatorCode = leadingInt(pieces.at(2));
    m_value = ConditionText::unescapeValue(pieces.at(3));
    m_caseSensitive = pieces.at(4) == u"1";
    m_fieldType = pieces.size() > 5 ? quint8(leadingInt(pieces.at(5))) : TextType;
    m_level = level;
    if (pieces.size() > 7)
        m_connector = leadingInt(pieces.at(7));
    m_skip = false;
    return {};
}

QString Condition::displayWord(int operatorCode)
{
    switch (operatorCode) {
    case Equal: return QStringLiteral("EQUAL");
    case Contain: return QStringLiteral("CONTAINS");
    case StartWith: return QStringLiteral("STARTS WITH");
    case LessThan: return QStringLiteral("LESS THAN OR EQUAL");
    case GreaterThan: return QStringLiteral("GREATER THAN OR EQUAL");
    case OrItem: return QStringLiteral(" OR ");
    case AndItem: return QStringLiteral(" AND ");
    default: return QString();
    }
}

QString Condition::gridWord(int operatorCode)
{
    switch (operatorCode) {
    case Equal: return QStringLiteral(" Equal ");
    case Contain: return QStringLiteral(" Contain ");
    case StartWith: return QStringLiteral(" Start With ");
    case LessThan: return QStringLiteral(" Less Than or Equal to ");
    case GreaterThan: return QStringLiteral(" Greater Than or Equal to ");
    default: return QStringLiteral("?");
    }
}

} // namespace Zemv

/*
 * Turns one condition of a list into the coloured pieces of its grid row, reading the rows above
 * and below to decide how many brackets the row opens and closes.
 */
#include "conditiongridrow.h"

#include "conditionlist.h"

namespace Zemv::ConditionGridRow {

QList<ConditionGridSegment> segments(const ConditionList &list, int row)
{
    const Condition *c = list.getAt(row);
    if (!c)
        return {};
    const Condition *prev = list.getAt(row - 1);
    const Condition *next = list.getAt(row + 1);
    using S = ConditionGridSegment;
    QList<S> out;

    // Row 0 starts with "When:"; later rows show OR for any nonzero connector and AND otherwise.
    QString connector;
    if (row == 0)
        connector = QStringLiteral("When:");
    else
        connector = c->connector() != 0 ? QStringLiteral(" OR  ") : QStringLiteral(" AND ");
    out.append({S::Connector, connector, maroon});

    // Brackets opened are the rise in level from the row above, e.g. level 3 after level 1 gives
    // "(("; the first row opens its whole level.
    const int opening = prev ? c->level() - prev->level() : c->level();
    if (opening > 0)
        out.append({S::OpenBrackets, QString(opening, u'('), black});

    out.append({S::Field, c->fieldName(), green});

    QString verb;
    if (Condition::isBoundOperator(c->operatorCode()))
        verb = c->negated() ? QStringLiteral("Is NOT") : QStringLiteral("Is");
    else
        verb = c->negated() ? QStringLiteral("Does NOT") : QStringLiteral("Does");
    // The operator word brings its own leading space, so no gap after the verb.
    out.append({S::Verb, verb, maroon, 0});

    out.append({S::Operator, Condition::gridWord(c->operatorCode()), maroon});
    out.append({S::ValueLabel,
                c->isPrompt() ? QStringLiteral(" Prompt: ") : QStringLiteral(" Value: "), maroon});
    out.append({S::Value, c->isPrompt() ? c->promptText() : c->value(), black});
    out.append({S::CaseMark, c->caseSensitive() ? QStringLiteral("{Case Sensitive}") : QString(),
                gray});

    // Brackets closed are the fall in level to the row below, and the last row closes its whole
    // level.
    const int closing = next ? c->level() - next->level() : c->level();
    if (closing > 0)
        out.append({S::CloseBrackets, QString(closing, u')'), black});
    return out;
}

int startX(int level)
{
    // Each level indents 10 pixels: level 2 starts at 25.
    return 5 + 10 * level;
}

} // namespace Zemv::ConditionGridRow

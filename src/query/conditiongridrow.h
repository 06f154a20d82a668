#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace Zemv {

class ConditionList;

// One piece of a condition wizard grid row: text in a colour. A window draws
// the segments of a row left to right, starting at startX() from the cell's
// left edge, each vertically centred; after each segment it advances by the
// segment's width plus gapAfter.
struct ConditionGridSegment
{
    enum Role {
        Connector,
        OpenBrackets,
        Field,
        Verb,
        Operator,
        ValueLabel,
        Value,
        CaseMark,
        CloseBrackets,
    };

    Role role = Connector;
    QString text;
    QColor color;
    int gapAfter = 10;

    bool operator==(const ConditionGridSegment &other) const = default;
};

namespace ConditionGridRow {

inline const QColor maroon{128, 0, 0};
inline const QColor green{0, 128, 0};
inline const QColor black{0, 0, 0};
inline const QColor gray{128, 128, 128};
inline const QColor selectedFill{192, 192, 192};
inline const QColor normalFill{255, 255, 255};

// Segments of the row showing condition `row`; empty when there is no such
// condition. Bracket segments are left out when they would be empty.
QList<ConditionGridSegment> segments(const ConditionList &list, int row);

// Pixels from the cell's left edge where the row's first segment starts.
int startX(int level);

} // namespace ConditionGridRow
} // namespace Zemv

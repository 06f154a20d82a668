#pragma once

#include <QString>

#include <functional>

namespace Zemv {

class JoinedTable;

// How one join pair of a link is read. A pair is stored as "parent
// field=linked field", but definition files written by hand (and by earlier
// versions) also hold the other order, so a pair is read either way round:
// the side that names a field of the parent table is the parent side, the
// side that names a field of the linked table the linked side, trying the
// stored order first. A side may be qualified: the parent table's name puts
// it in the parent, the linked table's name or the link's alias in the
// linked table, any other qualifier leaves the choice to the fields. A side
// that begins with an apostrophe is a fixed value the other side must hold.
namespace LinkPair {

struct Side {
    QString text;     // as written, trimmed
    QString prefix;   // before the last ".", empty when unqualified
    QString field;    // after the last "."
    bool literal = false;
    QString value;    // a literal's value without its apostrophes
};

Side readSide(const QString &text);

// Whether a field (the part after the last ".") exists in that table.
using FieldTest = std::function<bool(const QString &field)>;

struct Resolved {
    bool ok = false;
    QString parentField; // empty when the parent side is the literal (or none)
    QString linkedField; // empty when the linked side is the literal (or none)
    bool hasLiteral = false;
    QString literal;
    QString key;   // both sides as written, for messages
    QString value;
};

Resolved resolve(const JoinedTable &link, const QString &line, const FieldTest &inParent,
                 const FieldTest &inLinked);

// Why a pair that did not resolve cannot be used: both sides named.
QString problem(const JoinedTable &link, const Resolved &pair);

} // namespace LinkPair
} // namespace Zemv

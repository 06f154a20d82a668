/*
 * Reads one join pair line and decides which side belongs to the parent table and which to the
 * linked table. readSide splits each side into qualifier, field or fixed value. resolve tries the
 * stored order first, then the reverse. fitsParent and fitsLinked combine the qualifier rule with
 * the caller's field tests. problem turns a failed result into a message.
 */
#include "linkpair.h"

#include "data/joinedtables.h"

namespace Zemv::LinkPair {

namespace {

bool same(const QString &a, const QString &b)
{
    // An empty name never matches, so a missing alias or qualifier cannot select a table.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool namesLinked(const Side &s, const JoinedTable &link)
{
    return same(s.prefix, link.linkedTable()) || same(s.prefix, link.alias());
}

bool fitsParent(const Side &s, const JoinedTable &link, const FieldTest &inParent)
{
    if (s.literal || s.field.isEmpty())
        return false;
    // A qualifier rules out the parent only when it names the linked table and not the parent. A
    // qualifier naming both, or neither, leaves the field test to decide.
    if (!s.prefix.isEmpty() && !same(s.prefix, link.parentTable()) && namesLinked(s, link))
        return false;
    return inParent(s.field);
}

bool fitsLinked(const Side &s, const JoinedTable &link, const FieldTest &inLinked)
{
    if (s.literal || s.field.isEmpty())
        return false;
    // The mirror rule: a qualifier that names only the parent rules out the linked table.
    if (!s.prefix.isEmpty() && !namesLinked(s, link) && same(s.prefix, link.parentTable()))
        return false;
    return inLinked(s.field);
}

} // namespace

Side readSide(const QString &text)
{
    Side s;
    s.text = text.trimmed();
    if (s.text.startsWith(QLatin1Char('\''))) {
        s.literal = true;
        // A missing closing apostrophe is tolerated, and doubled apostrophes become one:
        // 'O''Brien' gives O'Brien.
        QString v = s.text.mid(1);
        if (v.endsWith(QLatin1Char('\'')))
            v.chop(1);
        s.value = v.replace(QStringLiteral("''"), QStringLiteral("'"));
        return s;
    }
    // Splits at the last dot, so "dbo.Sched.ItemID" gives the qualifier "dbo.Sched" and the field
    // "ItemID".
    const int dot = int(s.text.lastIndexOf(QLatin1Char('.')));
    s.prefix = dot < 0 ? QString() : s.text.left(dot).trimmed();
    s.field = dot < 0 ? s.text : s.text.mid(dot + 1).trimmed();
    return s;
}

Resolved resolve(const JoinedTable &link, const QString &line, const FieldTest &inParent,
                 const FieldTest &inLinked)
{
    const int eq = int(line.indexOf(QLatin1Char('=')));
    const Side key = readSide(eq < 0 ? line : line.left(eq));
    // A line without "=" gets an empty value side, which has no field and never resolves.
    const Side value = readSide(eq < 0 ? QString() : line.mid(eq + 1));
    Resolved r;
    r.key = key.text;
    r.value = value.text;
    if (key.literal != value.literal) {
        // The named side is looked for where the stored order puts it (the
        // key in the parent, the value in the linked table), then elsewhere.
        const Side &named = key.literal ? value : key;
        r.hasLiteral = true;
        r.literal = (key.literal ? key : value).value;
        const bool parent = fitsParent(named, link, inParent);
        const bool linked = fitsLinked(named, link, inLinked);
        // A named key prefers the parent and a named value prefers the linked table. With the
        // value 'A', "Kind" found in both tables becomes the parent field; with the key 'A', it
        // becomes the linked field.
        if (parent && (!key.literal || !linked))
            r.parentField = named.field;
        else if (linked)
            r.linkedField = named.field;
        r.ok = !r.parentField.isEmpty() || !r.linkedField.isEmpty();
        return r;
    }
    // Two fixed values never resolve.
    if (key.literal)
        return r;
    if (fitsParent(key, link, inParent) && fitsLinked(value, link, inLinked)) {
        r.parentField = key.field;
        r.linkedField = value.field;
    } else if (fitsParent(value, link, inParent) && fitsLinked(key, link, inLinked)) {
        r.parentField = value.field;
        r.linkedField = key.field;
    }
    // Both fields are set together, so checking the parent field alone is enough.
    r.ok = !r.parentField.isEmpty();
    return r;
}

QString problem(const JoinedTable &link, const Resolved &pair)
{
    QString why;
    // Decides from the first character of each written side, as readSide does.
    const bool keyLiteral = pair.key.startsWith(QLatin1Char('\''));
    const bool valueLiteral = pair.value.startsWith(QLatin1Char('\''));
    if (keyLiteral && valueLiteral)
        why = QStringLiteral("compares two fixed values");
    else if (keyLiteral || valueLiteral)
        why = QStringLiteral("names no field of %1 or %2").arg(link.parentTable(), link.linkedTable());
    else
        why = QStringLiteral("does not pair a field of %1 with a field of %2").arg(link.parentTable(), link.linkedTable());
    return QStringLiteral("Link %1=>%2: the pair \"%3\" = \"%4\" %5; the pair is ignored.")
        .arg(link.parentTable(), link.linkedTable(), pair.key, pair.value, why);
}

} // namespace Zemv::LinkPair

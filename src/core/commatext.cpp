/*
 * Converts between a list of strings and one comma-separated text, and reads Name=Value items of
 * such a list. join quotes any item that split could not read back unquoted. split walks the text
 * once, item by item, so join followed by split gives the list back, except for a trailing empty
 * item.
 */
#include "commatext.h"

namespace Zemv::CommaText {

namespace {

bool isBlankOrControl(QChar c)
{
    // Any code point up to 0x20 counts: space, tab, line breaks and the other C0 controls; other
    // Unicode spaces do not.
    return c.unicode() <= 0x20;
}

bool needsQuotes(const QString &item)
{
    for (QChar c : item) {
        if (isBlankOrControl(c) || c == u',' || c == u'"')
            return true;
    }
    return false;
}

} // namespace

QString join(const QStringList &items)
{
    // Unquoted, a lone empty item would join to the empty text, which split reads as an empty
    // list; quoting it keeps the one item.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out += u',';
        const QString &item = items.at(i);
        if (needsQuotes(item)) {
            out += u'"';
            // Inner marks are doubled, so a"b is written as "a""b".
            out += QString(item).replace(u'"', QStringLiteral("\"\""));
            out += u'"';
        } else {
            out += item;
        }
    }
    return out;
}

QStringList split(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlankOrControl(text.at(i)))
        ++i;
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // A doubled mark stands for one literal mark and a single one closes the item;
                    // a quote that is never closed takes the rest of the text.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            // A quote mark in the middle of an unquoted item is kept as it is, and a blank ends
            // the item, so "a b" splits into a and b.
            while (i < n && !isBlankOrControl(text.at(i)) && text.at(i) != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (i < n && isBlankOrControl(text.at(i)))
            ++i;
        // Only one comma is used up here, so in "a,,b" the second comma starts a zero-length item,
        // giving a, empty, b; after a final comma the loop ends with no item added.
        if (i < n && text.at(i) == u',') {
            ++i;
            while (i < n && isBlankOrControl(text.at(i)))
                ++i;
        }
    }
    return items;
}

QString nameOf(const QString &item)
{
    const qsizetype eq = item.indexOf(u'=');
    return eq < 0 ? item : item.left(eq);
}

QString valueOf(const QString &item)
{
    const qsizetype eq = item.indexOf(u'=');
    return eq < 0 ? QString() : item.mid(eq + 1);
}

int indexOfName(const QStringList &items, const QString &name)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString &item = items.at(i);
        const qsizetype eq = item.indexOf(u'=');
        // An item without "=" never matches, although nameOf would give it the whole item as its
        // name.
        if (eq >= 0 && QStringView(item).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString value(const QStringList &items, const QString &name)
{
    const int i = indexOfName(items, name);
    return i < 0 ? QString() : valueOf(items.at(i));
}

} // namespace Zemv::CommaText

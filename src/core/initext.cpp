/*
 * Reads, queries, edits and writes ini text held wholly in memory. Lines before any header go to a
 * preamble, and each section keeps its lines in file order. A hash from case-folded section name
 * to list position finds sections, while keys are found by a case-insensitive scan of their
 * section. load and setText rebuild everything; setters add missing sections and keys at the end;
 * text() renders the structure back, and save writes that rendering as UTF-8. m_index must agree
 * with m_sections after every change that adds or removes a section.
 */
#include "initext.h"

#include "textdecoding.h"
#include "wholefile.h"

#include <QFile>

#include <cmath>

namespace Zemv {

bool IniText::load(const QString &path)
{
    m_error.clear();
    clear();
    QFile f(path);
    // The clear() above means a missing file also discards whatever was loaded before.
    if (!f.exists())
        return true;
    const Result<QString> text = readTextFile(path);
    if (!text) {
        m_error = text.errorString();
        return false;
    }
    setText(text.value());
    return true;
}

bool IniText::save(const QString &path) const
{
    if (const Status written = writeWholeFile(path, text().toUtf8()); !written) {
        m_error = written.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void IniText::clear()
{
    m_preamble.clear();
    m_sections.clear();
    m_index.clear();
}

void IniText::reindex()
{
    m_index.clear();
    // Removing a section shifts every later position down by one, so the whole index is rebuilt.
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_index.insert(m_sections.at(i).name.toCaseFolded(), int(i));
}

void IniText::setText(const QString &text)
{
    clear();
    Section *current = nullptr;
    // A byte-order mark (one, or more from editors that add one to a file
    // that has one) is no part of the first line.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QChar(0xFEFF))
        ++start;
    // Splitting on \n and chopping a trailing \r below reads both LF and CRLF text; text() writes
    // LF only.
    const QStringList lines = QStringView(text).mid(start).toString().split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue; // blank lines are regenerated on write
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // Blanks inside the brackets are dropped: "[ Options ]" names Options. A line such as
            // "[a] x" is no header and is kept as a raw line.
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            const int existing = findSection(name);
            if (existing >= 0) {
                // The lines under a repeated header join the earlier section, and text() writes
                // them all under one header.
                current = &m_sections[existing]; // a repeated header continues its section
            } else {
                m_index.insert(name.toCaseFolded(), int(m_sections.size()));
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        Line l;
        const qsizetype eq = line.indexOf(u'=');
        const bool comment = trimmed.startsWith(u';') || trimmed.startsWith(u'#');
        // eq > 0 rejects a line that starts with "=". A blank key, or a comment that holds "=", is
        // kept raw. The value keeps its leading blanks: "Key = 1" gives the key Key and the value
        // " 1".
        if (eq > 0 && !comment && !line.left(eq).trimmed().isEmpty()) {
            l.key = line.left(eq).trimmed();
            l.value = line.mid(eq + 1);
        } else {
            l.raw = line;
        }
        if (current)
            current->lines.append(l);
        else
            m_preamble.append(l);
    }
}

bool IniText::hasHiddenHeader(const QString &section) const
{
    const QString header = u'[' + section + u']';
    // A comment (";[Search]") is no header by intent.
    auto hides = [&header](const Line &l) {
        const QString t = l.raw.trimmed();
        // Only raw lines are checked, because a well-formed header became a section. So
        // "xx[Search]" counts, while "[Search]" cannot.
        return l.key.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#') && t.endsWith(header, Qt::CaseInsensitive);
    };
    for (const Line &l : m_preamble)
        if (hides(l))
            return true;
    for (const Section &s : m_sections)
        for (const Line &l : s.lines)
            if (hides(l))
                return true;
    return false;
}

QString IniText::text() const
{
    QString out;
    auto writeLine = [&out](const Line &l) {
        if (l.key.isEmpty())
            out += l.raw;
        else
            out += l.key + u'=' + l.value;
        out += u'\n';
    };
    for (const Line &l : m_preamble)
        writeLine(l);
    // Blank lines read in were dropped; one blank line after the preamble and after each section
    // is all text() writes.
    if (!m_preamble.isEmpty())
        out += u'\n';
    for (const Section &s : m_sections) {
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const Line &l : s.lines)
            writeLine(l);
        out += u'\n';
    }
    return out;
}

int IniText::findSection(const QString &name) const
{
    return m_index.value(name.toCaseFolded(), -1);
}

int IniText::findKey(const Section &section, const QString &key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line &l = section.lines.at(i);
        // When a key repeats, the first line wins; later duplicates are written back but are never
        // read or changed.
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

IniText::Section &IniText::ensureSection(const QString &name)
{
    const int i = findSection(name);
    if (i >= 0)
        return m_sections[i];
    m_index.insert(name.toCaseFolded(), int(m_sections.size()));
    m_sections.append(Section{name, {}});
    return m_sections.last();
}

QStringList IniText::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniText::keys(const QString &section) const
{
    QStringList names;
    const int i = findSection(section);
    if (i < 0)
        return names;
    for (const Line &l : m_sections.at(i).lines) {
        if (!l.key.isEmpty())
            names.append(l.key);
    }
    return names;
}

bool IniText::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniText::hasKey(const QString &section, const QString &key) const
{
    const int i = findSection(section);
    return i >= 0 && findKey(m_sections.at(i), key) >= 0;
}

QString IniText::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findSection(section);
    if (i < 0)
        return defaultValue;
    const int k = findKey(m_sections.at(i), key);
    return k < 0 ? defaultValue : m_sections.at(i).lines.at(k).value;
}

bool IniText::parseInt(const QString &text, int *result)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    // Hex text goes through an unsigned parse: "0x10" gives 16 and "-0x10" gives -16. A decimal
    // value beyond the int range fails and leaves *result untouched.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = int(t.mid(2).toUInt(&ok, 16));
    else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
        v = -int(t.mid(3).toUInt(&ok, 16));
    else
        v = t.toInt(&ok, 10);
    if (ok && result)
        *result = v;
    return ok;
}

int IniText::intValue(const QString &section, const QString &key, int defaultValue) const
{
    int v = defaultValue;
    // A key that is present but holds no integer gives the default, as a missing key does.
    if (!hasKey(section, key) || !parseInt(value(section, key), &v))
        return defaultValue;
    return v;
}

bool IniText::flagValue(const QString &section, const QString &key, bool defaultValue) const
{
    // Text such as "true" is no integer, so it gives the default, not on.
    return intValue(section, key, defaultValue ? 1 : 0) != 0;
}

double IniText::numberValue(const QString &section, const QString &key, double defaultValue) const
{
    if (!hasKey(section, key))
        return defaultValue;
    QString t = value(section, key).trimmed();
    // "1,5" reads as 1.5, but "1,234.5" becomes "1.234.5", fails, and gives the default.
    t.replace(u',', u'.'); // files written where the decimal separator is a comma
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Infinity and NaN count as unreadable.
    return ok && std::isfinite(v) ? v : defaultValue;
}

void IniText::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &s = ensureSection(section);
    const int k = findKey(s, key);
    // A line break inside a value would start a new line of the file.
    QString clean = value;
    // A value of several lines is stored on one line, with blanks where the breaks were.
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    if (k >= 0) {
        // An existing key keeps its place and the letter case it was written with.
        s.lines[k].value = clean;
    } else {
        Line l;
        l.key = key;
        l.value = clean;
        s.lines.append(l);
    }
}

void IniText::setIntValue(const QString &section, const QString &key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniText::setFlagValue(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString IniText::formatNumber(double value)
{
    // Fifteen significant digits, with 'g' dropping trailing zeros: 0.1 + 0.2 is written as 0.3
    // and 0.75 as 0.75.
    return QString::number(value, 'g', 15);
}

void IniText::setNumberValue(const QString &section, const QString &key, double value)
{
    setValue(section, key, formatNumber(value));
}

void IniText::removeKey(const QString &section, const QString &key)
{
    const int i = findSection(section);
    if (i < 0)
        return;
    const int k = findKey(m_sections.at(i), key);
    // Only the first line with that key is removed; a later duplicate then becomes the one that is
    // read.
    if (k >= 0)
        m_sections[i].lines.removeAt(k);
}

void IniText::removeSection(const QString &section)
{
    const int i = findSection(section);
    if (i >= 0) {
        m_sections.removeAt(i);
        reindex();
    }
}

} // namespace Zemv

/*
 * Decodes the tagged binary property format into DelphiComponent trees and QVariant values.
 * DelphiStream keeps the bytes, a read position and one error text. readComponent checks the
 * signature and calls component, which reads an optional flags byte, the class name, the name,
 * properties through namedValues, and then child components until a zero byte. value reads one tag
 * byte and its payload, recursing for lists and collections. Every reader advances m_pos and
 * reports failure through fail; after false the position stays where reading stopped.
 */
#include "delphistream_p.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace Zemv {

namespace {

enum ValueType : quint8 {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
    vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
};

// Nesting and sizes past any real chart are refused before they cost anything.
constexpr int MaxDepth = 32;

// Reads ten little-endian bytes: a 64-bit mantissa, then 16 bits holding the sign and exponent.
// The result is mantissa times 2^(e - 16383 - 63). For example, mantissa 2^63 with e = 16383 gives
// 1.0, and the same with the sign bit set gives -1.0.
double extendedToDouble(const uchar *p)
{
    quint64 mantissa = 0;
    std::memcpy(&mantissa, p, 8);
    mantissa = qFromLittleEndian(mantissa);
    const int exp = qFromLittleEndian<quint16>(p + 8);
    const bool negative = exp & 0x8000;
    const int e = exp & 0x7fff;
    if (e == 0 && mantissa == 0)
        return 0;
    const double v = std::ldexp(double(mantissa), e - 16383 - 63);
    return negative ? -v : v;
}

} // namespace

QVariant DelphiComponent::value(const QString &name, const QVariant &def) const
{
    // When a name repeats, the first property that matches without regard to case wins.
    for (const auto &p : properties)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return def;
}

bool DelphiStream::fail(const QString &what)
{
    // Only the first message is kept. When le32 fails inside a wide string with "stream ends
    // early", the later "bad wide string" does not replace it.
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1 at byte %2").arg(what).arg(m_pos);
    return false;
}

bool DelphiStream::bytes(qsizetype n, QByteArray *out)
{
    // n is compared with the bytes remaining. A negative n, which a signed 32-bit count read by
    // le32 can produce, fails as well.
    if (n < 0 || n > m_data.size() - m_pos)
        return fail(QStringLiteral("stream ends early"));
    *out = m_data.mid(m_pos, n);
    m_pos += n;
    return true;
}

bool DelphiStream::shortString(QString *out)
{
    if (m_pos >= m_data.size())
        return fail(QStringLiteral("stream ends early"));
    // The string is one length byte (0 to 255) followed by that many Latin-1 bytes. A zero length
    // gives the empty string that ends name lists and sets.
    const int n = quint8(m_data.at(m_pos++));
    QByteArray b;
    if (!bytes(n, &b))
        return false;
    *out = QString::fromLatin1(b);
    return true;
}

bool DelphiStream::value(QVariant *out, int depth)
{
    if (depth > MaxDepth)
        return fail(QStringLiteral("values nested too deep"));
    if (m_pos >= m_data.size())
        return fail(QStringLiteral("stream ends early"));
    // Each value is one ValueType tag byte followed by a payload whose layout depends on the tag.
    const quint8 type = quint8(m_data.at(m_pos++));
    QByteArray b;
    // Reads a signed 32-bit little-endian count into n; the lengths of long strings, wide strings
    // and binary data come from here.
    auto le32 = [&](qint64 *n) {
        if (!bytes(4, &b))
            return false;
        *n = qFromLittleEndian<qint32>(b.constData());
        return true;
    };
    qint64 n = 0;
    switch (type) {
    case vaNull: case vaNil: *out = QVariant(); return true;
    case vaFalse: *out = false; return true;
    case vaTrue: *out = true; return true;
    case vaInt8: if (!bytes(1, &b)) return false; *out = qint64(qint8(b.at(0))); return true;
    case vaInt16: if (!bytes(2, &b)) return false; *out = qint64(qFromLittleEndian<qint16>(b.constData())); return true;
    case vaInt32: if (!le32(&n)) return false; *out = n; return true;
    case vaInt64: if (!bytes(8, &b)) return false; *out = qint64(qFromLittleEndian<qint64>(b.constData())); return true;
    case vaExtended:
        if (!bytes(10, &b)) return false;
        *out = extendedToDouble(reinterpret_cast<const uchar *>(b.constData()));
        return true;
    // Doubles and dates are copied as the raw eight bytes, without any byte-order conversion.
    case vaDouble: case vaDate: {
        if (!bytes(8, &b)) return false;
        double d = 0;
        std::memcpy(&d, b.constData(), 8);
        *out = d;
        return true;
    }
    case vaSingle: {
        if (!bytes(4, &b)) return false;
        float f = 0;
        std::memcpy(&f, b.constData(), 4);
        *out = double(f);
        return true;
    }
    // Currency is a 64-bit integer counted in ten-thousandths, so 12345 becomes 1.2345.
    case vaCurrency: if (!bytes(8, &b)) return false; *out = double(qFromLittleEndian<qint64>(b.constData())) / 10000.0; return true;
    case vaString: case vaIdent: {
        QString s;
        if (!shortString(&s)) return false;
        *out = s;
        return true;
    }
    case vaLString: case vaUTF8String:
        if (!le32(&n) || !bytes(n, &b)) return false;
        *out = type == vaUTF8String ? QString::fromUtf8(b) : QString::fromLatin1(b);
        return true;
    case vaWString:
        // n counts 16-bit units, so 2n bytes follow. n is checked against half the remaining bytes
        // before it is doubled.
        if (!le32(&n) || n > (m_data.size() - m_pos) / 2 || !bytes(n * 2, &b)) return fail(QStringLiteral("bad wide string"));
        *out = QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), n);
        return true;
    case vaBinary:
        if (!le32(&n) || !bytes(n, &b)) return false;
        *out = b;
        return true;
    case vaSet: {
        QStringList items;
        for (;;) {
            QString s;
            if (!shortString(&s)) return false;
            // A set is a run of short strings ended by an empty one.
            if (s.isEmpty()) break;
            items.append(s);
        }
        *out = items;
        return true;
    }
    case vaList: {
        QVariantList list;
        // A list is a run of values up to a vaNull byte, which the ++m_pos after the loop
        // consumes.
        while (m_pos < m_data.size() && m_data.at(m_pos) != vaNull) {
            QVariant v;
            if (!value(&v, depth + 1)) return false;
            list.append(v);
        }
        ++m_pos;
        *out = list;
        return true;
    }
    case vaCollection: {
        QVariantList items;
        while (m_pos < m_data.size() && m_data.at(m_pos) != vaNull) {
            // An item may start with its index (an integer value).
            const quint8 t = quint8(m_data.at(m_pos));
            // An item's leading integer index is read and discarded, so items keep only their
            // order.
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) {
                QVariant ignored;
                if (!value(&ignored, depth + 1)) return false;
            }
            if (m_pos >= m_data.size() || m_data.at(m_pos) != vaList)
                return fail(QStringLiteral("bad collection item"));
            ++m_pos;
            // Item properties go into a QVariantMap, so a name repeated within one item keeps its
            // last value.
            QList<QPair<QString, QVariant>> props;
            if (!namedValues(&props, depth + 1)) return false;
            QVariantMap item;
            for (const auto &p : std::as_const(props))
                item.insert(p.first, p.second);
            items.append(item);
        }
        ++m_pos;
        *out = items;
        return true;
    }
    default:
        return fail(QStringLiteral("unknown value type %1").arg(type));
    }
}

// depth is passed through unchanged because the caller has already added one.
bool DelphiStream::namedValues(QList<QPair<QString, QVariant>> *out, int depth)
{
    for (;;) {
        QString name;
        if (!shortString(&name)) return false;
        if (name.isEmpty()) return true;
        QVariant v;
        if (!value(&v, depth)) return false;
        out->append({name, v});
    }
}

bool DelphiStream::component(DelphiComponent *out, int depth)
{
    if (depth > MaxDepth)
        return fail(QStringLiteral("components nested too deep"));
    if (m_pos >= m_data.size())
        return fail(QStringLiteral("stream ends early"));
    // Filer flags (inherited, child position) come in the high nibble.
    if ((quint8(m_data.at(m_pos)) & 0xf0) == 0xf0) {
        const quint8 flags = quint8(m_data.at(m_pos++));
        if (flags & 2) { // a position among the parent's children
            QVariant ignored;
            if (!value(&ignored, depth + 1)) return false;
        }
    }
    // The class name and then the component name follow, each as a short string.
    if (!shortString(&out->className) || !shortString(&out->name))
        return false;
    if (!namedValues(&out->properties, depth + 1))
        return false;
    // Child components follow the property list up to a single zero byte, which is consumed.
    for (;;) {
        if (m_pos >= m_data.size())
            return fail(QStringLiteral("stream ends early"));
        if (m_data.at(m_pos) == 0) {
            ++m_pos;
            break;
        }
        DelphiComponent child;
        if (!component(&child, depth + 1)) return false;
        out->children.append(child);
    }
    return true;
}

bool DelphiStream::readComponent(DelphiComponent *out)
{
    // mid returns fewer than four bytes near the end of the data, so short data fails this
    // comparison.
    if (m_data.mid(m_pos, 4) != "TPF0")
        return fail(QStringLiteral("no component signature"));
    m_pos += 4;
    return component(out, 0);
}

bool DelphiStream::readProperties(QList<QPair<QString, QVariant>> *out)
{
    // Unlike namedValues, reaching the end of the data also ends the list without error. Values
    // here start at depth 0.
    while (m_pos < m_data.size()) {
        QString name;
        if (!shortString(&name)) return false;
        if (name.isEmpty()) break;
        QVariant v;
        if (!value(&v, 0)) return false;
        out->append({name, v});
    }
    return true;
}

} // namespace Zemv

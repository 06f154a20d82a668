/*
 * Decodes text files by judging their encoding: a leading UTF-8 byte-order mark is dropped, the
 * rest is checked by isValidUtf8, and bytes that fail are read as Windows-1252 instead, which
 * cannot fail since it maps each byte to one character.
 */
#include "textdecoding.h"

#include <QFile>

namespace Zemv {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five codes that
// Windows leaves undefined map to their C1 control points.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // The lead byte sets how many continuation bytes follow and gives its payload bits; a lone
        // 0x80..0xBF byte and 0xF8..0xFF are refused.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte, at i + extra, must lie inside the buffer.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        // For C3 A9, cp is 0xE9, at least 0x80, so it passes; C0 80 gives 0, below 0x80, and is
        // refused as overlong.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        // Bytes outside 0x80..0x9F keep their Latin-1 code point, so the string has exactly one
        // character per byte.
        d[i] = (c >= 0x80 && c <= 0x9F) ? QChar(cp1252High[c - 0x80]) : QChar(c);
    }
    return out;
}

QString decodeText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Empty input is valid UTF-8 and decodes to an empty string.
    if (isValidUtf8(data))
        return QString::fromUtf8(data);
    return decodeWindows1252(data);
}

Result<QString> readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Failure(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return decodeText(bytes);
}

} // namespace Zemv

/*
 * Streams PDF objects to a QIODevice in the order they are written and records each object's byte
 * offset, so finish() can emit the cross-reference table and trailer. Object numbers come from
 * reserve() and may be written later, in any order. begin() stamps the current offset for its
 * object. Every byte goes through put(), which keeps the running offset and latches the first
 * device error, after which all output is dropped. The static helpers format names, text strings
 * and numbers for object bodies.
 */
#include "pdfobjectwriter.h"

#include <QIODevice>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Zemv::Pdf {

ObjectWriter::ObjectWriter(QIODevice *out) : m_out(out)
{
    // The placeholder at index 0 makes vector indexes equal object numbers, so reserve() starts
    // handing out numbers at 1.
    m_offsets.push_back(0); // object 0 is the free list head
    // The binary comment marks the file as binary for transfer programs.
    put("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
}

void ObjectWriter::put(const char *data, qint64 size)
{
    // After a failed write, later output is dropped, so the first error message is kept.
    if (!m_ok)
        return;
    // A short write is followed by another for the rest: the one that cannot
    // write at all carries the reason ("No space left on device").
    for (qint64 done = 0; done < size;) {
        const qint64 n = m_out->write(data + done, size - done);
        if (n <= 0) {
            m_ok = false;
            m_error = m_out->errorString();
            return;
        }
        done += n;
    }
    // The offset grows only after every byte has gone out, so the offsets taken by begin() are
    // true file positions.
    m_offset += size;
}

void ObjectWriter::put(const QByteArray &data) { put(data.constData(), data.size()); }

int ObjectWriter::reserve()
{
    m_offsets.push_back(0);
    return int(m_offsets.size() - 1);
}

void ObjectWriter::begin(int number)
{
    // The number must have come from reserve(), or this index is out of range.
    m_offsets[size_t(number)] = m_offset;
    char head[32];
    const int n = std::snprintf(head, sizeof head, "%d 0 obj\n", number);
    put(head, n);
}

void ObjectWriter::writeObject(int number, const QByteArray &body)
{
    begin(number);
    put(body);
    put("\nendobj\n");
}

void ObjectWriter::writeStream(int number, const QByteArray &dict, const QByteArray &data, bool compress)
{
    // packed stays empty when not compressing; body refers to whichever buffer is actually
    // written.
    const QByteArray packed = compress ? deflate(data) : QByteArray();
    const QByteArray &body = compress ? packed : data;
    begin(number);
    QByteArray head = "<<";
    if (!dict.isEmpty())
        head += dict + ' ';
    // /Length counts the bytes after "stream\n", so it is the compressed size when compressing.
    head += "/Length " + QByteArray::number(body.size());
    if (compress)
        head += " /Filter /FlateDecode";
    head += ">>\nstream\n";
    put(head);
    put(body);
    put("\nendstream\nendobj\n");
}

void ObjectWriter::finish(int root, int info, const QByteArray &fileId)
{
    const qint64 xref = m_offset;
    // The "0 N" header covers objects 0 to N-1, and the first entry is the free-list head.
    QByteArray table = "xref\n0 " + QByteArray::number(qulonglong(m_offsets.size())) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + qsizetype(m_offsets.size()) * 20);
    char entry[24];
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        // An object reserved and never written is marked free.
        if (m_offsets[i])
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
        else
            std::snprintf(entry, sizeof entry, "0000000000 00001 f \n");
        // Each entry is exactly 20 bytes: for example "0000001234 00000 n \n" is 10+1+5+1+1+1+1
        // characters, so appending 20 leaves out snprintf's terminating NUL.
        table.append(entry, 20);
    }
    put(table);
    const QByteArray id = "<" + fileId.toHex() + ">";
    // startxref points at the "xref" keyword, whose offset was taken before the table was put; the
    // same id fills both halves of /ID.
    put("trailer\n<< /Size " + QByteArray::number(qulonglong(m_offsets.size())) + " /Root " + ref(root) + " /Info "
        + ref(info) + " /ID [" + id + id + "] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

QByteArray ObjectWriter::deflate(const QByteArray &data, int level)
{
    // compressBound gives the worst-case size, compress2 shrinks size to the real output, and a
    // failure returns an empty array.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), level)
        != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

QByteArray ObjectWriter::textString(const QString &text)
{
    // UTF-16BE with its byte order mark, in hex: every character, and no
    // escaping to get wrong.
    QByteArray out = "<FEFF";
    out.reserve(6 + text.size() * 4);
    for (QChar c : text) {
        char hex[8];
        // Each UTF-16 code unit becomes four hex digits, and a character outside the BMP arrives
        // as its two surrogates: "é" gives <FEFF00E9>.
        std::snprintf(hex, sizeof hex, "%04X", c.unicode());
        out += hex;
    }
    return out + '>';
}

QByteArray ObjectWriter::name(const QByteArray &raw)
{
    QByteArray out = "/";
    for (char c : raw) {
        const uchar u = uchar(c);
        // Space, control and non-ASCII bytes and PDF delimiters become #XX, so "A B" gives
        // "/A#20B".
        if (u <= 32 || u >= 127 || std::strchr("#()<>[]{}/%", c)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "#%02X", u);
            out += hex;
        } else
            out += c;
    }
    return out;
}

void ObjectWriter::appendNumber(QByteArray &out, double v)
{
    // Content streams are mostly numbers: formatted by hand, not by printf.
    if (!std::isfinite(v))
        v = 0;
    // The value is rounded to thousandths, then digits are written backwards from the end of buf.
    // For example, -1.2504 gives 1250 after the sign is dropped; the fraction 250 loses its
    // trailing zero to become "25", then ".", then "1", then "-", giving "-1.25".
    long long scaled = std::llround(v * 1000.0);
    char buf[32];
    char *end = buf + sizeof buf;
    char *p = end;
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    int frac = int(scaled % 1000);
    long long whole = scaled / 1000;
    if (frac) {
        int digits = 3;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + frac % 10);
            frac /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative && scaled)
        *--p = '-';
    out.append(p, end - p);
}

} // namespace Zemv::Pdf

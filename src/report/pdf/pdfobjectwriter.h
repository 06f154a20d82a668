#pragma once

// The object layer of a PDF file: numbered objects and streams written in
// order to a device as they are made, a cross-reference table and trailer at
// the end. Nothing of a written object stays in memory but its offset.

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace Zemv::Pdf {

class ObjectWriter
{
public:
    explicit ObjectWriter(QIODevice *out);

    int reserve(); // a new object number, written later
    void writeObject(int number, const QByteArray &body);
    // A stream object: `dict` holds the entries besides /Length and /Filter
    // (without "<<" and ">>"). Compressed with Flate when `compress`.
    void writeStream(int number, const QByteArray &dict, const QByteArray &data, bool compress = true);
    // Cross-reference table and trailer.
    void finish(int root, int info, const QByteArray &fileId);

    bool ok() const { return m_ok; }
    QString errorString() const { return m_error; }
    qint64 bytesWritten() const { return m_offset; }

    // Helpers for building bodies.
    static QByteArray deflate(const QByteArray &data, int level = 3);
    static QByteArray textString(const QString &text); // UTF-16BE hex string
    static QByteArray name(const QByteArray &raw);      // "/Name" with # escapes
    static void appendNumber(QByteArray &out, double v); // up to 3 decimals, no exponent
    static QByteArray number(double v)
    {
        QByteArray b;
        appendNumber(b, v);
        return b;
    }
    static QByteArray ref(int number) { return QByteArray::number(number) + " 0 R"; }

private:
    void put(const QByteArray &data);
    void put(const char *data, qint64 size);
    void begin(int number);

    QIODevice *m_out;
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets; // index = object number; 0 = not written
    bool m_ok = true;
    QString m_error;
};

} // namespace Zemv::Pdf

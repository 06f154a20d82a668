/*
 * Reads a mail log into display lines. read() opens the file and, when it is longer than m_limit,
 * seeks to its last m_limit bytes and drops the partial first line. It then hands the bytes to
 * splitLines(), which cuts at CR, LF or CR LF and decodes each line on its own through
 * decodeLine(). A note giving both sizes is prepended when the start was skipped. Errors are kept
 * in m_error, which read() and remove() clear first.
 */
#include "maillog.h"

#include "core/textdecoding.h"

#include <QFile>
#include <QFileInfo>

namespace Zemv {

namespace {

QString decodeLine(QByteArrayView bytes)
{
    const QByteArray raw = bytes.toByteArray();
    // Each line picks its own decoding: bytes that are valid UTF-8 are read as such, anything else
    // as Windows-1252.
    QString line = isValidUtf8(raw) ? QString::fromUtf8(raw) : decodeWindows1252(raw);
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7f)
            c = QChar(QChar::ReplacementCharacter);
    }
    return line;
}

QString sizeText(qint64 bytes)
{
    // Sizes under 1 MB round up to whole KB: 1 byte gives "1 KB" and 1025 bytes "2 KB". From 1 MB
    // on, one decimal is used, so 1572864 bytes give "1.5 MB".
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

QStringList MailLog::splitLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines.append(decodeLine(QByteArrayView(bytes).sliced(start, i - start)));
        // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not three; a
        // lone CR still ends a line.
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own, while a trailing break adds no empty line.
    if (start < n)
        lines.append(decodeLine(QByteArrayView(bytes).sliced(start)));
    // A UTF-8 byte-order mark at the start of the file is not text.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xfeff)))
        lines.first().remove(0, 1);
    return lines;
}

MailLog::Result MailLog::read(QStringList *lines)
{
    m_error.clear();
    QFile file(m_path);
    if (!file.exists())
        return Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString());
        return Failed;
    }
    const qint64 size = file.size();
    qint64 skipped = 0;
    // A limit of 0 or less reads the whole file.
    if (m_limit > 0 && size > m_limit) {
        if (!file.seek(size - m_limit)) {
            m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString());
            return Failed;
        }
        skipped = size - m_limit;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString());
        return Failed;
    }
    if (skipped > 0) {
        // Start at a whole line: the part before the first line break belongs
        // to a line whose beginning is not shown.
        const qsizetype nl = bytes.indexOf('\n');
        // With no LF in the kept part, nothing is trimmed and the whole tail is shown.
        if (nl >= 0) {
            skipped += nl + 1;
            bytes.remove(0, nl + 1);
        }
    }
    *lines = splitLines(bytes);
    if (skipped > 0)
        lines->prepend(QStringLiteral("[The log is %1 long; its first %2 are not shown.]")
                           .arg(sizeText(size), sizeText(skipped)));
    return Read;
}

bool MailLog::remove()
{
    m_error.clear();
    QFile file(m_path);
    // QFileInfo::exists follows links, so a dangling symlink counts as absent there yet is still
    // removed.
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return true;
    if (!file.remove()) {
        m_error = QStringLiteral("Cannot delete %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Zemv

/*
 * Writes an exporter's output through QSaveFile. open checks the target, opens it unbuffered and,
 * when asked, writes a UTF-8 BOM first. write, writeAscii and writeBytes append to one buffer that
 * is flushed at 256 KiB. commit flushes and publishes, while discard and the destructor drop the
 * temporary file. m_open gates every write, and the first write failure is stored in m_error;
 * after that, flushes stop writing and commit cancels.
 */
#include "exportfile.h"

#include "report/paint/outputtarget.h"

#include "core/staletemporaries.h"
#include "core/wholefile.h"
#include "core/textdecoding.h"

#include <QDir>
#include <QHash>

namespace Zemv {

namespace {

constexpr qsizetype flushSize = 256 * 1024;

// Windows-1252 for the characters that differ from Latin-1 (0x80..0x9F), built
// from the one decoder of the system so the two directions cannot disagree.
const QHash<char16_t, char> &cp1252Specials()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int b = 0x80; b <= 0x9f; ++b) {
            const QString s = decodeWindows1252(QByteArray(1, char(b)));
            // Only bytes that decode to one character above U+00FF enter the table, so characters
            // from U+0080 to U+009F encode as '?'.
            if (s.size() == 1 && s.at(0).unicode() >= 0x100)
                t.insert(s.at(0).unicode(), char(b));
        }
        return t;
    }();
    return table;
}

} // namespace

ExportFile::ExportFile(TextEncoding encoding)
    : m_encoding(encoding)
{
}

ExportFile::~ExportFile()
{
    discard();
}

bool ExportFile::open(const QString &path)
{
    if (const Status allowed = OutputTarget::check(path); !allowed) {
        m_error = allowed.errorString();
        return false;
    }
    StaleTemporaries::remove(path);
    m_file.setFileName(path);
    // Unbuffered: this class buffers itself, and a failed write (a full disk)
    // then reports its own reason instead of surfacing later without one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), m_file.errorString());
        return false;
    }
    StaleTemporaries::hold(m_file.handle());
    m_open = true;
    m_buffer.reserve(flushSize + 4096);
    // The UTF-8 byte order mark is placed in the buffer before any content, so it stays the file's
    // first bytes.
    if (m_encoding == TextEncoding::Utf8WithBom)
        m_buffer.append("\xEF\xBB\xBF");
    return true;
}

QByteArray ExportFile::encode(QStringView text, TextEncoding encoding)
{
    // Utf8WithBom encodes like Utf8; the BOM is written once by open(), not by encode().
    if (encoding != TextEncoding::Windows1252)
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    const auto &specials = cp1252Specials();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // ASCII and U+00A0..U+00FF have the same byte values in Windows-1252, so U+00E9 becomes
        // 0xE9; a character outside both ranges and outside the table becomes '?'.
        if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) {
            out.append(char(c));
            continue;
        }
        const auto it = specials.constFind(c);
        out.append(it != specials.constEnd() ? *it : '?');
        // For a surrogate pair the low half is skipped, so a character outside the BMP yields one
        // '?' instead of two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i; // one '?' for the whole character
    }
    return out;
}

void ExportFile::write(QStringView text)
{
    if (!m_open)
        return;
    if (m_encoding == TextEncoding::Windows1252)
        m_buffer.append(encode(text, m_encoding));
    else
        m_buffer.append(text.toUtf8());
    if (m_buffer.size() >= flushSize)
        flush();
}

void ExportFile::writeAscii(const char *text)
{
    if (!m_open)
        return;
    m_buffer.append(text);
    if (m_buffer.size() >= flushSize)
        flush();
}

void ExportFile::writeBytes(QByteArrayView bytes)
{
    if (!m_open)
        return;
    m_buffer.append(bytes);
    if (m_buffer.size() >= flushSize)
        flush();
}

void ExportFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    // After the first failure, later chunks are dropped unwritten and the first error message is
    // kept.
    if (m_error.isEmpty() && !writeAll(m_file, m_buffer.constData(), m_buffer.size()))
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
    m_buffer.resize(0); // keeps the allocation for the next chunk
}

bool ExportFile::commit()
{
    if (!m_open)
        return false;
    flush();
    // Clearing m_open first makes the destructor's later discard() a no-op.
    m_open = false;
    if (!m_error.isEmpty()) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    if (!m_file.commit()) {
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
        return false;
    }
    return true;
}

void ExportFile::discard()
{
    if (!m_open)
        return;
    m_open = false;
    m_buffer.clear();
    m_file.cancelWriting();
    m_file.commit(); // with writing cancelled this only removes the temporary file
}

} // namespace Zemv

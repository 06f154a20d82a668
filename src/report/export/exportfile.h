#pragma once

#include "exportoptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <QStringView>

namespace Zemv {

// The output file of a text exporter: written through QSaveFile (the target
// appears whole at commit(), or not at all), encoded on the way and buffered,
// so that an export streams page after page without holding the document.
class ExportFile
{
public:
    explicit ExportFile(TextEncoding encoding = TextEncoding::Utf8);
    ~ExportFile(); // discards what commit() did not publish

    bool open(const QString &path);
    void write(QStringView text);
    void write(const QString &text) { write(QStringView(text)); }
    void writeAscii(const char *text); // ASCII markup, no encoding needed
    void writeBytes(QByteArrayView bytes); // already in the file's encoding
    // Publishes the file; false with errorString() when anything failed.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();
    QString errorString() const { return m_error; }
    QString fileName() const { return m_file.fileName(); }

    // Encodes text the way the file does (Windows-1252: '?' for what it lacks).
    static QByteArray encode(QStringView text, TextEncoding encoding);

private:
    void flush();
    QSaveFile m_file;
    TextEncoding m_encoding;
    QByteArray m_buffer;
    QString m_error;
    bool m_open = false;
};

} // namespace Zemv

#pragma once

#include <QByteArray>
#include <QString>

#include "core/result.h"

namespace Zemv {

// Files are read as bytes: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252 (files written by the Windows version). A UTF-8 byte-order mark
// is dropped.
QString decodeText(const QByteArray &bytes);
QString decodeWindows1252(const QByteArray &bytes);
bool isValidUtf8(const QByteArray &bytes);

// Reads a whole file leniently, or says why it cannot be read.
Result<QString> readTextFile(const QString &path);

} // namespace Zemv

#pragma once

// Reading and writing layout files (.fr3). Internal to the engine: the public
// entry points are Report::load/save.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {

class Report;

class Fr3Reader
{
public:
    // Replaces the report's layout. On failure the report is empty and the reason names line and column.
    // With `over`, the bytes are an inherited layout applied over the report
    // already loaded (its parent): <inherited Name=".."> elements change the
    // parent's object of that name, other elements add objects.
    static Status read(const QByteArray &bytes, Report *report, QStringList *warnings, bool over = false);
    // UTF-8 where the bytes are valid UTF-8; every other byte as Windows-1252.
    static QString decodeLenient(const QByteArray &bytes);
    // "22,67718", "22.67718", "-2,685E-5".
    static bool parseNumber(const QString &text, double *value);
};

class Fr3Writer
{
public:
    static QByteArray write(const Report &report);
    static QString formatNumber(double v);
};

} // namespace Zemv

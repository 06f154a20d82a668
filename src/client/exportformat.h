#pragma once

#include <QString>

namespace Zemv {

// The one place that decides an export format from what a caller names: the
// format's list name ("PDF", "Txt"), a file extension ("pdf", "jpg"), or,
// when nothing is named, the output file's extension.
class ExportFormat
{
public:
    // False when the named format, or the file's extension when none is
    // named, is not one of the export filters; errorString() says why and
    // lists what is known.
    bool choose(const QString &format, const QString &outputFile);

    // The chosen format's list name, as ExportRegistry::create() takes it.
    QString name() const { return m_name; }
    QString errorString() const { return m_errorString; }

private:
    QString m_name;
    QString m_errorString;
};

} // namespace Zemv

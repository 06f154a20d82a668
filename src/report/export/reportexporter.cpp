#include "reportexporter.h"

#include "exportfile.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

ReportExporter::~ReportExporter() = default;

QString ReportExporter::cancelledText()
{
    return QStringLiteral("The export was cancelled.");
}

Result<QString> ReportExporter::targetPath(const QString &fileName) const
{
    QString name = fileName.isEmpty() ? m_fileName : fileName;
    if (name.isEmpty())
        return Failure(QStringLiteral("No file name was given for the %1 export.").arg(this->name()));
    if (name.contains(QChar(0)))
        return Failure(QStringLiteral("The file name contains a NUL character."));
    // A name chosen in a save dialog or on the command line is taken as it is.
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    // A relative name (the view name with a new extension, "Sched\Daily.CSV")
    // lands under the default folder, and may not climb out of it.
    QString path = QDir::cleanPath(m_defaultFolder.isEmpty() ? QDir::currentPath() : m_defaultFolder);
    const QStringList parts = name.replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return Failure(QStringLiteral("The file name \"%1\" leads out of the export folder.").arg(fileName.isEmpty() ? m_fileName : fileName));
        path += QLatin1Char('/') + part;
    }
    if (parts.isEmpty())
        return Failure(QStringLiteral("The file name \"%1\" names no file.").arg(fileName.isEmpty() ? m_fileName : fileName));
    return path;
}

bool ReportExporter::exportReport(const PreparedReport &report, const QString &fileName,
                                  const ProgressCallback &progress)
{
    m_error.clear();
    m_cancelled = false;
    m_written.clear();
    const Result<QString> target = targetPath(fileName);
    if (!target) {
        m_error = target.errorString();
        return false;
    }
    const QString &path = target.value();
    const QFileInfo info(path);
    if (info.isDir()) {
        m_error = QStringLiteral("\"%1\" is a folder, not a file.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    m_progress = progress;
    const bool ok = write(report, path);
    m_progress = {};
    if (!ok) {
        m_written.clear();
        if (m_cancelled)
            m_error = cancelledText();
        else if (m_error.isEmpty())
            m_error = QStringLiteral("The %1 export failed.").arg(name());
    }
    return ok;
}

bool ReportExporter::progress(int done, int total)
{
    if (m_progress && !m_progress(done, total)) {
        m_cancelled = true;
        return false;
    }
    return true;
}

bool ReportExporter::publish(ExportFile &file, const QString &path)
{
    if (!file.commit()) {
        setError(file.errorString());
        return false;
    }
    addWrittenFile(path);
    return true;
}

} // namespace Zemv

/*
 * Stages files beside their targets and makes them appear together by renaming. stage() creates
 * each temporary file and records its target, and publish() renames the files in order, recording
 * each published target. discard() removes the temporaries still pending, and the destructor calls
 * it. If a rename fails, every target published so far is removed along with the remaining
 * temporaries.
 */
#include "stagedfiles.h"

#include "report/paint/outputtarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace Zemv {

StagedFiles::~StagedFiles()
{
    discard();
}

Result<QString> StagedFiles::stage(const QString &target)
{
    const QFileInfo info(target);
    if (Status allowed = OutputTarget::check(target); !allowed)
        return Failure(allowed.errorString());
    // The temporary file takes the target's name with a leading dot and a random suffix, in the
    // same folder, so the later rename stays within one file system.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The temporary file is kept after the QTemporaryFile object is gone, leaving its removal to
    // discard() or its renaming to publish().
    temp.setAutoRemove(false);
    if (!temp.open())
        return Failure(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(target), temp.errorString()));
    const QString path = temp.fileName();
    // Temporary files are private; the published file gets the permissions
    // of the file it replaces, or those of a newly saved document.
    temp.setPermissions(info.exists() ? QFile::permissions(target)
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther);
    temp.close();
    m_files.push_back({path, target});
    return path;
}

Status StagedFiles::publish()
{
    for (const File &f : m_files) {
        std::error_code ec;
        // rename() replaces an existing target in one step on POSIX file systems.
        std::filesystem::rename(QFile::encodeName(f.temp).toStdString(), QFile::encodeName(f.target).toStdString(), ec);
        if (ec) {
            const QString reason = QStringLiteral("Cannot write \"%1\": %2")
                                       .arg(QDir::toNativeSeparators(f.target), QString::fromStdString(ec.message()));
            unpublish();
            discard();
            return Failure(reason);
        }
        m_published.append(f.target);
    }
    // The list is cleared only after every rename succeeded, so a later discard() finds nothing to
    // remove.
    m_files.clear();
    return {};
}

void StagedFiles::unpublish()
{
    for (const QString &path : std::as_const(m_published))
        QFile::remove(path);
    m_published.clear();
}

void StagedFiles::discard()
{
    for (const File &f : m_files)
        QFile::remove(f.temp);
    m_files.clear();
}

QStringList StagedFiles::targets() const
{
    QStringList list = m_published;
    for (const File &f : m_files)
        list.append(f.target);
    return list;
}

} // namespace Zemv

#include "reportfileoperations.h"

#include "client/renameview.h"
#include "core/initext.h"
#include "core/reportpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

namespace {

QString parentOf(const QString &item)
{
    const qsizetype slash = item.lastIndexOf(u'\\');
    return slash < 0 ? QString() : item.left(slash);
}

QString fileNameOf(const QString &item)
{
    return item.mid(item.lastIndexOf(u'\\') + 1);
}

// The extension as it stands on disk: the last "." and what follows.
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString withoutExtension(const QString &fileName)
{
    return fileName.left(fileName.size() - extensionOf(fileName).size());
}

QString joinItem(const QString &parent, const QString &name)
{
    return parent.isEmpty() ? name : parent + u'\\' + name;
}

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

bool readWhole(const QString &path, QByteArray *bytes, QString *reason)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *reason = f.errorString();
        return false;
    }
    return true;
}

// Writes a new file whole: first to a temporary file beside it, then put in
// place under its name, never replacing a file that appeared meanwhile.
bool writeNew(const QString &path, const QByteArray &bytes, QString *reason)
{
    QTemporaryFile temp(QFileInfo(path).path() + QStringLiteral("/.zemvcopy-XXXXXX"));
    if (!temp.open()) {
        *reason = temp.errorString();
        return false;
    }
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0) {
        *reason = temp.error() != QFileDevice::NoError ? temp.errorString() : systemReason(errno);
        return false;
    }
    if (!temp.rename(path)) {
        *reason = QFileInfo::exists(path) ? QStringLiteral("the file exists") : temp.errorString();
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

bool copyNew(const QString &from, const QString &to, QString *reason)
{
    QByteArray bytes;
    return readWhole(from, &bytes, reason) && writeNew(to, bytes, reason);
}

} // namespace

ReportFileOperations::ReportFileOperations(const QString &reportsFolder)
    : m_root(QDir::cleanPath(reportsFolder))
{
}

bool ReportFileOperations::fail(const QString &text)
{
    m_result.clear();
    m_error = text;
    return false;
}

ReportFileOperations::Result ReportFileOperations::failed(const QString &text)
{
    m_result.clear();
    m_error = text;
    return Result::Failed;
}

QString ReportFileOperations::existing(const QString &item)
{
    QString error;
    const QString path = ReportPaths(m_root).resolve(item, &error);
    if (path.isEmpty()) {
        fail(withContext(error));
        return {};
    }
    if (!QFileInfo::exists(path)) {
        fail(withContext(QStringLiteral("%1 no longer exists").arg(item.isEmpty() ? m_root : item)));
        return {};
    }
    return path;
}

QString ReportFileOperations::target(const QString &relative)
{
    QString error;
    const QString path = ReportPaths(m_root).resolve(relative, &error);
    if (path.isEmpty())
        fail(withContext(error));
    return path;
}

QString ReportFileOperations::withContext(const QString &reason) const
{
    return m_context.isEmpty() ? reason : m_context + QStringLiteral(": ") + reason;
}

QString ReportFileOperations::newReportName(const QString &folder, const QString &answer)
{
    m_error.clear();
    m_result.clear();
    m_context = QString();
    const QString folderPath = existing(folder);
    if (folderPath.isEmpty())
        return {};
    if (!QFileInfo(folderPath).isDir()) {
        fail(QStringLiteral("%1 is not a folder").arg(folder));
        return {};
    }
    // Only ".rpt" in exactly this case counts: Weekly.RPT becomes Weekly.RPT.rpt.
    QString name = answer;
    if (!name.endsWith(QLatin1String(".rpt")))
        name += QStringLiteral(".rpt");
    QString error;
    // The answer itself must be a name: ".." or blanks do not become one by
    // the extension appended to them.
    if (!ReportPaths::checkName(answer, &error) || !ReportPaths::checkName(name, &error)) {
        fail(QStringLiteral("Can't create the report \"%1\": %2").arg(answer, error));
        return {};
    }
    const QString relative = joinItem(folder, name);
    const QString path = target(relative);
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path)) {
        fail(reportExists());
        return {};
    }
    return relative.chopped(4);
}

bool ReportFileOperations::createFolder(const QString &parent, const QString &name)
{
    m_error.clear();
    m_result.clear();
    m_context = QStringLiteral("Can't create the folder %1").arg(joinItem(parent, name));
    const QString parentPath = existing(parent);
    if (parentPath.isEmpty())
        return false;
    if (!QFileInfo(parentPath).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(parent));
    QString error;
    if (!ReportPaths::checkName(name, &error))
        return fail(QStringLiteral("Can't create the folder \"%1\": %2").arg(name, error));
    const QString relative = joinItem(parent, name);
    const QString path = target(relative);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("Can't create the folder %1: a file or folder of that name exists").arg(relative));
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return fail(QStringLiteral("Can't create the folder %1: %2").arg(relative, systemReason(errno)));
    m_result = relative;
    return true;
}

QString ReportFileOperations::renameProposal(const QString &item)
{
    return withoutExtension(fileNameOf(item));
}

ReportFileOperations::Result ReportFileOperations::rename(const QString &item, const QString &answer)
{
    m_error.clear();
    m_result.clear();
    m_context = QStringLiteral("Can't rename %1").arg(item);
    if (item.isEmpty())
        return failed(QStringLiteral("The data source can't be renamed"));
    const QString path = existing(item);
    if (path.isEmpty())
        return Result::Failed;
    if (QFileInfo(path).isDir())
        return failed(cantRenameFolders());

    const QString extension = extensionOf(QFileInfo(path).fileName());
    QString error;
    if (!ReportPaths::checkName(answer, &error, extension))
        return failed(QStringLiteral("Can't rename %1: %2").arg(item, error));
    const QString newPath = QFileInfo(path).path() + u'/' + answer + extension;
    if (newPath.compare(path, Qt::CaseInsensitive) == 0)
        return Result::Unchanged;
    const QString newItem = joinItem(parentOf(item), answer + extension);
    const QString resolvedNew = target(newItem);
    if (resolvedNew.isEmpty())
        return Result::Failed;
    if (QFileInfo::exists(resolvedNew))
        return failed(QStringLiteral("Can't rename %1 to %2: a file of that name exists").arg(item, newItem));

    // A definition takes its default layout along; keep what is needed to
    // undo that if the definition itself cannot be renamed.
    const bool definition = extension.toUpper() == QLatin1String(".RPT");
    QByteArray definitionBefore;
    const QString oldLayout = QFileInfo(path).path() + u'/' + withoutExtension(QFileInfo(path).fileName()) + QStringLiteral(".fr3");
    const QString newLayout = QFileInfo(newPath).path() + u'/' + answer + QStringLiteral(".fr3");
    const bool layoutThere = QFileInfo::exists(oldLayout);
    if (definition) {
        if (!readWhole(path, &definitionBefore, &error))
            return failed(QStringLiteral("Can't rename %1: %2").arg(item, error));
        if (!ViewRenaming::renameView(path, newPath, &error))
            return failed(QStringLiteral("Can't rename %1: its layout could not follow (%2)").arg(item, error));
    }
    QFile file(path);
    if (!file.rename(newPath)) {
        const QString reason = file.errorString();
        if (definition && layoutThere && !QFileInfo::exists(oldLayout) && QFileInfo::exists(newLayout)) {
            QFile::rename(newLayout, oldLayout);
            QSaveFile restore(path);
            if (restore.open(QIODevice::WriteOnly)) {
                restore.write(definitionBefore);
                restore.commit();
            }
        }
        return failed(QStringLiteral("Can't rename %1 to %2: %3").arg(item, newItem, reason));
    }
    m_result = newItem;
    return Result::Done;
}

QString ReportFileOperations::copyProposal(const QString &item)
{
    return u'\\' + withoutExtension(item);
}

ReportFileOperations::Result ReportFileOperations::copy(const QString &item, const QString &answer)
{
    m_error.clear();
    m_result.clear();
    m_context = QStringLiteral("Can't copy %1").arg(item);
    m_warning.clear();
    if (item.isEmpty())
        return failed(QStringLiteral("The data source can't be duplicated"));
    const QString path = existing(item);
    if (path.isEmpty())
        return Result::Failed;
    if (QFileInfo(path).isDir())
        return failed(cantCopyFolders());
    if (answer.compare(copyProposal(item), Qt::CaseInsensitive) == 0)
        return Result::Unchanged;

    // The answer is a relative path: every part must be a usable name.
    const QString extension = extensionOf(QFileInfo(path).fileName());
    const QStringList parts = QString(answer).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    QString error;
    if (parts.isEmpty())
        return failed(QStringLiteral("Can't copy %1: the name is empty").arg(item));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!ReportPaths::checkName(parts.at(i), &error, i == parts.size() - 1 ? extension : QString()))
            return failed(QStringLiteral("Can't copy %1 to %2: %3").arg(item, answer, error));
    }
    const QString newItem = parts.join(u'\\') + extension;
    const QString newPath = target(newItem);
    if (newPath.isEmpty())
        return Result::Failed;
    if (QFileInfo::exists(newPath))
        return failed(QStringLiteral("Can't copy %1 to %2: a file of that name exists").arg(item, newItem));
    if (!QFileInfo(QFileInfo(newPath).path()).isDir())
        return failed(QStringLiteral("Can't copy %1 to %2: the folder %3 does not exist")
                        .arg(item, newItem, parentOf(newItem)));

    QByteArray bytes;
    if (!readWhole(path, &bytes, &error))
        return failed(QStringLiteral("Can't copy %1: %2").arg(item, error));

    QString copiedLayout;
    if (extension.toLower() == QLatin1String(".rpt")) {
        IniText definition;
        if (!definition.load(path))
            return failed(QStringLiteral("Can't copy %1: %2").arg(item, definition.errorString()));
        const QString layout = definition.value(QStringLiteral("View"), QStringLiteral("ReportName"));
        const QString newLayoutName = answer + QStringLiteral(".fr3");
        const QString newLayout = ReportPaths(m_root).resolve(newLayoutName);
        const QString layoutPath = layout.isEmpty() ? QString() : ReportPaths(m_root).resolve(layout);
        if (!layoutPath.isEmpty() && !newLayout.isEmpty() && QFileInfo(layoutPath).isFile()
            && !QFileInfo::exists(newLayout)) {
            if (copyNew(layoutPath, newLayout, &error)) {
                definition.setValue(QStringLiteral("View"), QStringLiteral("ReportName"), newLayoutName);
                bytes = definition.text().toUtf8();
                copiedLayout = newLayout;
            } else {
                m_warning = QStringLiteral("The layout %1 could not be copied to %2 (%3); the copy %4 uses the "
                                           "layout of %5.")
                                .arg(layout, newLayoutName, error, newItem, item);
            }
        }
    }
    if (!writeNew(newPath, bytes, &error)) {
        if (!copiedLayout.isEmpty())
            QFile::remove(copiedLayout);
        m_warning.clear();
        return failed(QStringLiteral("Can't copy %1 to %2: %3").arg(item, newItem, error));
    }
    m_result = newItem;
    return Result::Done;
}

bool ReportFileOperations::remove(const QString &item)
{
    m_error.clear();
    m_result.clear();
    m_context = QStringLiteral("Can't delete %1").arg(item);
    if (item.isEmpty())
        return fail(QStringLiteral("The data source can't be deleted"));
    const QString path = existing(item);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        if (::rmdir(QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            return fail(error == ENOTEMPTY || error == EEXIST
                            ? QStringLiteral("Can't delete the folder %1: it is not empty").arg(item)
                            : QStringLiteral("Can't delete the folder %1: %2").arg(item, systemReason(error)));
        }
        return true;
    }
    if (info.isDir()) {
        // A link to a folder: only the link goes.
        if (!QFile::remove(path))
            return fail(QStringLiteral("Can't delete %1: %2").arg(item, systemReason(errno)));
        return true;
    }
    // One step that replaces an older backup: either the old backup and the
    // report stay, or the report has become the backup.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(path).toStdString(),
                            QFile::encodeName(path + QStringLiteral(".bak")).toStdString(), error);
    if (error)
        return fail(QStringLiteral("Can't delete %1: %2").arg(item, QString::fromStdString(error.message())));
    return true;
}

ReportFileOperations::Result ReportFileOperations::move(const QString &item, const QString &targetFolder)
{
    m_error.clear();
    m_result.clear();
    m_context = QStringLiteral("Can't move %1").arg(item);
    if (item.isEmpty())
        return failed(cantMoveFolders());
    const QString path = existing(item);
    if (path.isEmpty())
        return Result::Failed;
    if (QFileInfo(path).isDir())
        return failed(cantMoveFolders());
    const QString folderPath = existing(targetFolder);
    if (folderPath.isEmpty())
        return Result::Failed;
    if (!QFileInfo(folderPath).isDir())
        return failed(mustMoveToFolder());

    const QString fileName = QFileInfo(path).fileName();
    if (QFileInfo(folderPath).canonicalFilePath() == QFileInfo(QFileInfo(path).path()).canonicalFilePath())
        return Result::Unchanged;
    const QString newItem = joinItem(targetFolder, fileName);
    const QString newPath = target(newItem);
    if (newPath.isEmpty())
        return Result::Failed;
    if (QFileInfo::exists(newPath))
        return failed(QStringLiteral("Can't move %1 to %2: a file of that name exists").arg(item, newItem));
    QFile file(path);
    if (!file.rename(newPath))
        return failed(QStringLiteral("Can't move %1 to %2: %3").arg(item, newItem, file.errorString()));
    m_result = newItem;
    return Result::Done;
}

} // namespace Zemv

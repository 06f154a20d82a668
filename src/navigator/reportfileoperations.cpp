/*
 * Implements ReportFileOperations, where each public operation runs the same way: start() clears
 * the error, result and leftovers and sets a context prefix for messages; existing() or target()
 * turns a "\"-joined item into a real path through ReportPaths; ReportPaths::checkName vets any
 * typed name; a target that already exists refuses the operation; then a single filesystem step is
 * taken. Failures go through fail()/failed(), or through refuseName()/nameFailed() when the typed
 * name is to blame, so that nameRefused() tells the caller to ask again. The helpers in the
 * anonymous namespace split item paths and write copies whole through a temporary file.
 */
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

// "Sales\Weekly.rpt" gives "Sales"; a top-level "Weekly.rpt" gives the empty string, which stands
// for the reports folder.
QString parentOf(const QString &item)
{
    const qsizetype slash = item.lastIndexOf(u'\\');
    return slash < 0 ? QString() : item.left(slash);
}

// With no backslash, lastIndexOf returns -1 and mid(0) returns the whole item.
QString fileNameOf(const QString &item)
{
    return item.mid(item.lastIndexOf(u'\\') + 1);
}

// The extension as it stands on disk: the last "." and what follows.
QString extensionOf(const QString &fileName)
{
    // "Old.rpt" gives ".rpt", "README" gives nothing, and ".hidden" (dot at 0) is all extension.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString withoutExtension(const QString &fileName)
{
    // "Weekly.rpt" becomes "Weekly"; a name without a dot comes back unchanged.
    return fileName.left(fileName.size() - extensionOf(fileName).size());
}

QString joinItem(const QString &parent, const QString &name)
{
    // An empty parent is the reports folder, so the name gets no leading backslash.
    return parent.isEmpty() ? name : parent + u'\\' + name;
}

// What a name with a folder separator was probably meant for, said in the
// words of the operation that refused it.
QString separatorHint(const QString &answer, const QString &hint)
{
    // Both separators are checked because the user may type either; without one the hint adds
    // nothing to the message.
    return answer.contains(u'\\') || answer.contains(u'/') ? QStringLiteral("; ") + hint : QString();
}

QString systemReason(int error)
{
    // Turns an errno value into its standard text for the messages.
    return QString::fromStdString(std::generic_category().message(error));
}

Zemv::Result<QByteArray> readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(f.errorString());
    QByteArray bytes = f.readAll();
    // readAll itself does not report failure, so the device error is checked after it so that a
    // partial read is not taken for the file.
    if (f.error() != QFileDevice::NoError)
        return Failure(f.errorString());
    return bytes;
}

// Writes a new file whole: first to a temporary file beside it, then put in
// place under its name, never replacing a file that appeared meanwhile.
Status writeNew(const QString &path, const QByteArray &bytes)
{
    // The temporary file sits in the target's own folder so the later rename stays on one file
    // system; its leading-dot name has no ".rpt" extension, so ReportTree::isShown hides a
    // leftover one.
    QTemporaryFile temp(QFileInfo(path).path() + QStringLiteral("/.zemvcopy-XXXXXX"));
    if (!temp.open())
        return Failure(temp.errorString());
    // fsync puts the bytes on disk before the name appears; Qt's error text is preferred,
    // otherwise errno from fsync.
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return Failure(temp.error() != QFileDevice::NoError ? temp.errorString() : systemReason(errno));
    // When the rename fails and the path now exists, that is named as the reason instead of Qt's
    // text.
    if (!temp.rename(path))
        return Failure(QFileInfo::exists(path) ? QStringLiteral("the file exists") : temp.errorString());
    // Only after the rename succeeds is auto-removal turned off; every earlier return lets the
    // destructor delete the temporary file.
    temp.setAutoRemove(false);
    return {};
}

// The source is read whole into memory and then written with writeNew, so the target gets its name
// only once it is complete.
Status copyNew(const QString &from, const QString &to)
{
    const Zemv::Result<QByteArray> bytes = readWhole(from);
    if (!bytes)
        return Failure(bytes.errorString());
    return writeNew(to, bytes.value());
}

} // namespace

// The folder is cleaned once so ReportPaths always starts from the same spelling of the root.
ReportFileOperations::ReportFileOperations(const QString &reportsFolder, const LogSink &logs)
    : m_root(QDir::cleanPath(reportsFolder)), m_logs(logs)
{
}

// Clearing m_result keeps resultItem() from showing a stale item after a failure; m_nameRefused is
// left to refuseName().
bool ReportFileOperations::fail(const QString &text)
{
    m_result.clear();
    m_error = text;
    return false;
}

ReportFileOperations::Outcome ReportFileOperations::failed(const QString &text)
{
    m_result.clear();
    m_error = text;
    return Outcome::Failed;
}

// An empty item resolves to the reports folder itself; the "no longer exists" message then names
// m_root because the item text is empty.
QString ReportFileOperations::existing(const QString &item)
{
    const auto resolved = ReportPaths(m_root).resolve(item);
    if (!resolved) {
        fail(withContext(resolved.errorString()));
        return {};
    }
    const QString &path = resolved.value();
    if (!QFileInfo::exists(path)) {
        fail(withContext(QStringLiteral("%1 no longer exists").arg(item.isEmpty() ? m_root : item)));
        return {};
    }
    return path;
}

// Unlike existing(), this does not check that the path exists, so it serves new names.
QString ReportFileOperations::target(const QString &relative)
{
    const auto path = ReportPaths(m_root).resolve(relative);
    if (!path) {
        fail(withContext(path.errorString()));
        return {};
    }
    return path.value();
}

// m_warning is not reset here; copy() clears it itself.
void ReportFileOperations::start(const QString &context)
{
    m_error.clear();
    m_result.clear();
    m_leftovers.clear();
    m_nameRefused = false;
    m_context = context;
}

bool ReportFileOperations::refuseName(const QString &text)
{
    m_nameRefused = true;
    return fail(text);
}

ReportFileOperations::Outcome ReportFileOperations::nameFailed(const QString &text)
{
    m_nameRefused = true;
    return failed(text);
}

// With context "Can't delete Sales" and reason R this gives "Can't delete Sales: R".
QString ReportFileOperations::withContext(const QString &reason) const
{
    return m_context.isEmpty() ? reason : m_context + QStringLiteral(": ") + reason;
}

QString ReportFileOperations::newReportName(const QString &folder, const QString &answer)
{
    // No context is set because every message below already carries its own full text.
    start(QString());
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
    // The answer itself must be a name: ".." or blanks do not become one by
    // the extension appended to them.
    Status valid = ReportPaths::checkName(answer);
    // The typed answer is checked first, then the name with ".rpt"; the first failure's text is
    // reported.
    if (valid)
        valid = ReportPaths::checkName(name);
    if (!valid) {
        refuseName(QStringLiteral("Can't create the report \"%1\": %2%3")
                       .arg(answer, valid.errorString(),
                            separatorHint(answer, QStringLiteral("a new report is made in the folder selected in the tree"))));
        return {};
    }
    // Folder "Sales" and name "Weekly.rpt" give "Sales\Weekly.rpt"; an empty folder gives just
    // "Weekly.rpt".
    const QString relative = joinItem(folder, name);
    const QString path = target(relative);
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path)) {
        refuseName(reportExists());
        return {};
    }
    // name always ends with ".rpt" here, so chopping four characters gives "Sales\Weekly".
    return relative.chopped(4);
}

bool ReportFileOperations::createFolder(const QString &parent, const QString &name)
{
    start(QStringLiteral("Can't create the folder %1").arg(joinItem(parent, name)));
    const QString parentPath = existing(parent);
    if (parentPath.isEmpty())
        return false;
    if (!QFileInfo(parentPath).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(parent));
    if (const Status valid = ReportPaths::checkName(name); !valid)
        return refuseName(QStringLiteral("Can't create the folder \"%1\": %2%3")
                              .arg(name, valid.errorString(),
                                   separatorHint(name, QStringLiteral("a new folder is made inside the folder "
                                                                      "selected in the tree"))));
    // The name is vetted before it is joined, so the context and the checked name match what the
    // user typed.
    const QString relative = joinItem(parent, name);
    const QString path = target(relative);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return refuseName(QStringLiteral("Can't create the folder %1: a file or folder of that name exists").arg(relative));
    // mkdir does not replace an entry that appeared after the exists check; it fails and that
    // failure is not counted as a name refusal.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return fail(QStringLiteral("Can't create the folder %1: %2").arg(relative, systemReason(errno)));
    m_result = relative;
    return true;
}

QString ReportFileOperations::renameProposal(const QString &item)
{
    // "Sales\Weekly.rpt" gives "Weekly".
    return withoutExtension(fileNameOf(item));
}

ReportFileOperations::Outcome ReportFileOperations::rename(const QString &item, const QString &answer)
{
    start(QStringLiteral("Can't rename %1").arg(item));
    if (item.isEmpty())
        return failed(QStringLiteral("The data source can't be renamed"));
    const QString path = existing(item);
    if (path.isEmpty())
        return Outcome::Failed;
    if (QFileInfo(path).isDir())
        return failed(cantRenameFolders());

    // The extension is kept as it is on disk: answer "Monthly" for Weekly.RPT becomes Monthly.RPT.
    const QString extension = extensionOf(QFileInfo(path).fileName());
    if (const Status valid = ReportPaths::checkName(answer, extension); !valid)
        return nameFailed(QStringLiteral("Can't rename %1: %2%3")
                              .arg(item, valid.errorString(),
                                   separatorHint(answer, QStringLiteral("to move the report to another folder, "
                                                                        "drag it onto that folder"))));
    const QString newPath = QFileInfo(path).path() + u'/' + answer + extension;
    // Comparing without case makes answer "weekly" for Weekly.rpt Unchanged, so a rename that only
    // changes letter case is never carried out.
    if (newPath.compare(path, Qt::CaseInsensitive) == 0)
        return Outcome::Unchanged;
    const QString newItem = joinItem(parentOf(item), answer + extension);
    const QString resolvedNew = target(newItem);
    if (resolvedNew.isEmpty())
        return Outcome::Failed;
    if (QFileInfo::exists(resolvedNew))
        return nameFailed(QStringLiteral("Can't rename %1 to %2: a file of that name exists").arg(item, newItem));

    // A definition takes its default layout along; keep what is needed to
    // undo that if the definition itself cannot be renamed.
    const bool definition = extension.toUpper() == QLatin1String(".RPT");
    // The layout paths come from the file names: Weekly.rpt pairs with Weekly.fr3, and answer
    // Monthly with Monthly.fr3.
    QByteArray definitionBefore;
    const QString oldLayout = QFileInfo(path).path() + u'/' + withoutExtension(QFileInfo(path).fileName()) + QStringLiteral(".fr3");
    const QString newLayout = QFileInfo(newPath).path() + u'/' + answer + QStringLiteral(".fr3");
    // Whether the old layout existed is recorded before renameView runs, so the undo below acts
    // only on a layout that was actually moved.
    const bool layoutThere = QFileInfo::exists(oldLayout);
    if (definition) {
        // The definition's bytes are kept so it can be written back if renaming the file fails
        // after its layout has followed.
        const Zemv::Result<QByteArray> before = readWhole(path);
        if (!before)
            return failed(QStringLiteral("Can't rename %1: %2").arg(item, before.errorString()));
        definitionBefore = before.value();
        // When the layout cannot follow, this returns before the definition file is renamed.
        if (const Status followed = ViewRenaming::renameView(path, newPath, m_logs); !followed)
            return failed(QStringLiteral("Can't rename %1: its layout could not follow (%2)")
                              .arg(item, followed.errorString()));
    }
    QFile file(path);
    if (!file.rename(newPath)) {
        // The reason is taken before the undo steps, which could overwrite the file's error state.
        const QString reason = file.errorString();
        // Undo runs only when the layout did move (old gone, new present); its own failures are
        // ignored and the original reason is reported.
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
    return Outcome::Done;
}

QString ReportFileOperations::copyProposal(const QString &item)
{
    // "Sales\Weekly.rpt" gives "\Sales\Weekly", and "Weekly.rpt" gives "\Weekly".
    return u'\\' + withoutExtension(item);
}

ReportFileOperations::Outcome ReportFileOperations::copy(const QString &item, const QString &answer)
{
    start(QStringLiteral("Can't copy %1").arg(item));
    m_warning.clear();
    if (item.isEmpty())
        return failed(QStringLiteral("The data source can't be duplicated"));
    const QString path = existing(item);
    if (path.isEmpty())
        return Outcome::Failed;
    if (QFileInfo(path).isDir())
        return failed(cantCopyFolders());
    // An answer equal to the proposal, ignoring case, copies nothing, so accepting the default
    // does not duplicate the report in place.
    if (answer.compare(copyProposal(item), Qt::CaseInsensitive) == 0)
        return Outcome::Unchanged;

    // The answer is a relative path: every part must be a usable name.
    const QString extension = extensionOf(QFileInfo(path).fileName());
    // "/" counts as a separator and empty parts are dropped: "\Archive//Weekly2" gives Archive and
    // Weekly2, which also removes the proposal's leading backslash.
    const QStringList parts = QString(answer).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return nameFailed(QStringLiteral("Can't copy %1: the name is empty").arg(item));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Only the last part is checked together with the extension, because only it becomes a
        // file name.
        const Status valid = ReportPaths::checkName(parts.at(i), i == parts.size() - 1 ? extension : QString());
        if (!valid)
            return nameFailed(QStringLiteral("Can't copy %1 to %2: %3").arg(item, answer, valid.errorString()));
    }
    // Archive and Weekly2 with ".rpt" give "Archive\Weekly2.rpt".
    const QString newItem = parts.join(u'\\') + extension;
    const QString newPath = target(newItem);
    if (newPath.isEmpty())
        return Outcome::Failed;
    if (QFileInfo::exists(newPath))
        return nameFailed(QStringLiteral("Can't copy %1 to %2: a file of that name exists").arg(item, newItem));
    // No folders are created; the target folder must already exist.
    if (!QFileInfo(QFileInfo(newPath).path()).isDir())
        return nameFailed(QStringLiteral("Can't copy %1 to %2: the folder %3 does not exist")
                        .arg(item, newItem, parentOf(newItem)));

    const Zemv::Result<QByteArray> read = readWhole(path);
    if (!read)
        return failed(QStringLiteral("Can't copy %1: %2").arg(item, read.errorString()));
    // For a definition these bytes may be replaced below by the rewritten definition text.
    QByteArray bytes = read.value();

    QString copiedLayout;
    // The definition test ignores case, so .RPT files take their layout along too.
    if (extension.toLower() == QLatin1String(".rpt")) {
        IniText definition;
        if (!definition.load(path))
            return failed(QStringLiteral("Can't copy %1: %2").arg(item, definition.errorString()));
        const QString layout = definition.value(QStringLiteral("View"), QStringLiteral("ReportName"));
        // The layout name is built from the answer as typed, so "\Archive\Weekly2" gives
        // "\Archive\Weekly2.fr3", and that same text is written into the copy's definition.
        const QString newLayoutName = answer + QStringLiteral(".fr3");
        // valueOr turns a refused layout name into an empty path, which skips the layout copy
        // instead of failing the whole copy.
        const QString newLayout = ReportPaths(m_root).resolve(newLayoutName).valueOr({});
        const QString layoutPath = layout.isEmpty() ? QString() : ReportPaths(m_root).resolve(layout).valueOr({});
        // If any condition fails, the copy keeps the original ReportName and shares the layout,
        // with no warning.
        if (!layoutPath.isEmpty() && !newLayout.isEmpty() && QFileInfo(layoutPath).isFile()
            && !QFileInfo::exists(newLayout)) {
            if (const Status layoutCopied = copyNew(layoutPath, newLayout); layoutCopied) {
                definition.setValue(QStringLiteral("View"), QStringLiteral("ReportName"), newLayoutName);
                bytes = definition.text().toUtf8();
                copiedLayout = newLayout;
            } else {
                // A warning is set only when the layout copy itself was tried and failed.
                m_warning = QStringLiteral("The layout %1 could not be copied to %2 (%3); the copy %4 uses the "
                                           "layout of %5.")
                                .arg(layout, newLayoutName, layoutCopied.errorString(), newItem, item);
            }
        }
    }
    if (const Status written = writeNew(newPath, bytes); !written) {
        // The layout copied for the new definition is removed so a failed copy leaves no unused
        // layout behind.
        if (!copiedLayout.isEmpty())
            QFile::remove(copiedLayout);
        // The operation as a whole failed, so a layout warning no longer applies.
        m_warning.clear();
        return failed(QStringLiteral("Can't copy %1 to %2: %3").arg(item, newItem, written.errorString()));
    }
    m_result = newItem;
    return Outcome::Done;
}

bool ReportFileOperations::remove(const QString &item)
{
    start(QStringLiteral("Can't delete %1").arg(item));
    if (item.isEmpty())
        return fail(QStringLiteral("The data source can't be deleted"));
    const QString path = existing(item);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // QFileInfo::isDir follows links, so the link check keeps a link to a folder out of rmdir.
    if (info.isDir() && !info.isSymLink()) {
        if (::rmdir(QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            // POSIX lets rmdir report a non-empty folder as either ENOTEMPTY or EEXIST, so both
            // lead to the leftover check.
            if (error != ENOTEMPTY && error != EEXIST)
                return fail(QStringLiteral("Can't delete the folder %1: %2").arg(item, systemReason(error)));
            // A folder that looks empty in the tree says what keeps it.
            bool onlyHidden = false;
            const QStringList hidden = hiddenEntries(path, &onlyHidden);
            if (!onlyHidden)
                return fail(QStringLiteral("Can't delete the folder %1: it is not empty").arg(item));
            // Leftovers are recorded only here, for the caller to offer removeWithLeftovers().
            m_leftovers = hidden;
            return fail(QStringLiteral("Can't delete the folder %1: it still holds %2, which the navigator does not "
                                       "show (backups of deleted reports and layouts)")
                            .arg(item, hidden.join(QStringLiteral(", "))));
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
    // Weekly.rpt becomes Weekly.rpt.bak; on POSIX the rename replaces an existing backup in the
    // same step.
    std::filesystem::rename(QFile::encodeName(path).toStdString(),
                            QFile::encodeName(path + QStringLiteral(".bak")).toStdString(), error);
    if (error)
        return fail(QStringLiteral("Can't delete %1: %2").arg(item, QString::fromStdString(error.message())));
    return true;
}

QStringList ReportFileOperations::hiddenEntries(const QString &folderPath, bool *onlyHidden) const
{
    *onlyHidden = true;
    QStringList names;
    // Hidden and system entries are included so that dot files are listed among the leftovers; the
    // names come back sorted.
    const QFileInfoList entries = QDir(folderPath).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The first entry the tree shows ends the scan with an empty list and the flag false.
        if (ReportTree::isShown(entry)) {
            *onlyHidden = false;
            return {};
        }
        names.append(entry.fileName());
    }
    return names;
}

// The folder is checked again here rather than relying on an earlier remove(), since its contents
// may have changed in between.
bool ReportFileOperations::removeWithLeftovers(const QString &folder)
{
    start(QStringLiteral("Can't delete %1").arg(folder));
    if (folder.isEmpty())
        return fail(QStringLiteral("The data source can't be deleted"));
    const QString path = existing(folder);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return fail(QStringLiteral("Can't delete %1: it is not a folder").arg(folder));
    bool onlyHidden = false;
    // Only the flag matters here; the names are not needed.
    hiddenEntries(path, &onlyHidden);
    if (!onlyHidden)
        return fail(QStringLiteral("Can't delete the folder %1: it is not empty").arg(folder));
    const QString backup = path + QStringLiteral(".bak");
    const QFileInfo old(backup);
    // An older folder backup gives way, as an older report backup does; a
    // file or link of that name is not removed on a guess.
    if (old.exists() || old.isSymLink()) {
        if (!old.isDir() || old.isSymLink())
            return fail(QStringLiteral("Can't delete the folder %1: %2 is in the way of its backup")
                            .arg(folder, QFileInfo(backup).fileName()));
        // The older folder backup is deleted together with everything in it.
        if (!QDir(backup).removeRecursively())
            return fail(QStringLiteral("Can't delete the folder %1: the older backup %2 could not be removed")
                            .arg(folder, QFileInfo(backup).fileName()));
    }
    std::error_code error;
    // Sales becomes Sales.bak once any older backup has been removed.
    std::filesystem::rename(QFile::encodeName(path).toStdString(), QFile::encodeName(backup).toStdString(), error);
    if (error)
        return fail(QStringLiteral("Can't delete the folder %1: %2").arg(folder, QString::fromStdString(error.message())));
    return true;
}

ReportFileOperations::Outcome ReportFileOperations::move(const QString &item, const QString &targetFolder)
{
    start(QStringLiteral("Can't move %1").arg(item));
    // An empty item is the data source, which is refused with the same message as a folder.
    if (item.isEmpty())
        return failed(cantMoveFolders());
    const QString path = existing(item);
    if (path.isEmpty())
        return Outcome::Failed;
    if (QFileInfo(path).isDir())
        return failed(cantMoveFolders());
    const QString folderPath = existing(targetFolder);
    if (folderPath.isEmpty())
        return Outcome::Failed;
    if (!QFileInfo(folderPath).isDir())
        return failed(mustMoveToFolder());

    const QString fileName = QFileInfo(path).fileName();
    // Canonical paths make a target that is the report's own folder under another spelling, or
    // through a link, Unchanged.
    if (QFileInfo(folderPath).canonicalFilePath() == QFileInfo(QFileInfo(path).path()).canonicalFilePath())
        return Outcome::Unchanged;
    const QString newItem = joinItem(targetFolder, fileName);
    const QString newPath = target(newItem);
    if (newPath.isEmpty())
        return Outcome::Failed;
    // The existence check gives the user a clear message; QFile::rename also does not replace an
    // existing file.
    if (QFileInfo::exists(newPath))
        return failed(QStringLiteral("Can't move %1 to %2: a file of that name exists").arg(item, newItem));
    QFile file(path);
    if (!file.rename(newPath))
        return failed(QStringLiteral("Can't move %1 to %2: %3").arg(item, newItem, file.errorString()));
    m_result = newItem;
    return Outcome::Done;
}

} // namespace Zemv

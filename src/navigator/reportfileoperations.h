#pragma once

#include "reporttree.h"

#include "core/logs.h"

#include <QString>
#include <QStringList>

namespace Zemv {

// The file operations of the report navigator over one reports folder:
// listing, new report names, new folders, rename, copy, delete to a backup
// and move. Items are named by their "\"-joined path relative to the reports
// folder (Sales\Weekly.rpt); the empty path is the reports folder itself,
// which the navigator shows as the data source.
//
// Every name goes through ReportPaths, so nothing reaches a path outside the
// reports folder. Nothing is ever overwritten: a target that exists (in any
// letter case) refuses the operation. Copies are written whole to a temporary
// file and then put in place. A failed operation returns Failed / false and
// errorString() names the file and the reason; the folder is left as it was.
class ReportFileOperations
{
public:
    enum class Outcome {
        Done,
        Unchanged, // nothing to do: the same name, the same folder
        Failed,
    };

    // A rename whose layout cannot follow is logged to `logs`.
    explicit ReportFileOperations(const QString &reportsFolder, const LogSink &logs = LogSink());

    QString reportsFolder() const { return m_root; }
    ReportTreeNode tree() const { return ReportTree::scan(m_root); }

    // The report name (relative, no ".rpt") a new report called `answer` in
    // `folder` gets: ".rpt" is appended unless the answer ends with it in
    // exactly that case (Weekly.RPT becomes Weekly.RPT.rpt). Empty when the
    // name is unusable or a report of that name exists in the folder.
    QString newReportName(const QString &folder, const QString &answer);

    bool createFolder(const QString &parent, const QString &name);

    // Gives a report a new name in its folder, keeping its extension; a
    // definition (.rpt in any case) takes its default layout along. Names
    // that differ only in letter case count as the same name (Unchanged).
    Outcome rename(const QString &item, const QString &answer);
    // The name the rename starts from: the file's name without extension.
    static QString renameProposal(const QString &item);

    // Copies a report to `answer`, a path relative to the reports folder
    // without extension (\Archive\Weekly2). A definition copy gets its own
    // copy of the layout when the target's layout name (answer + ".fr3") is
    // free, and then names it; otherwise it shares the original's layout.
    Outcome copy(const QString &item, const QString &answer);
    // \Sales\Weekly for Sales\Weekly.rpt.
    static QString copyProposal(const QString &item);

    // An empty folder is removed; a report is renamed to its name + ".bak"
    // (Weekly.rpt.bak), replacing an older backup. Layouts stay. A folder
    // that holds only entries the tree does not show (backups, layouts) is
    // refused with their names in the error and in leftovers().
    bool remove(const QString &item);
    // Deletes a folder that holds nothing the tree shows, leftovers and all:
    // it is renamed to its name + ".bak" (Sales.bak), replacing an older
    // backup, the way a deleted report is kept. Refused while the folder
    // holds a report or a folder the tree shows.
    bool removeWithLeftovers(const QString &folder);
    // The names of the entries that kept the last folder remove() refused.
    QStringList leftovers() const { return m_leftovers; }

    // True when the last failure refused the name the user typed (unusable,
    // or taken), so the name can be asked for again.
    bool nameRefused() const { return m_nameRefused; }

    // Moves a report into another folder (empty: the reports folder). Its
    // layout stays where it is.
    Outcome move(const QString &item, const QString &targetFolder);

    // The item the last operation that succeeded made or moved (the new
    // folder, the renamed, copied or moved report).
    QString resultItem() const { return m_result; }

    QString errorString() const { return m_error; }
    // Set by an operation that succeeded with a reservation (a copy that had
    // to share its layout because the layout could not be copied).
    QString warningString() const { return m_warning; }

    // The messages users know these refusals by.
    static QString cantRenameFolders() { return QStringLiteral("Can't rename directories"); }
    static QString cantCopyFolders() { return QStringLiteral("You Can't duplicate directories"); }
    static QString reportExists() { return QStringLiteral("A report by that name already exists"); }
    static QString cantMoveFolders() { return QStringLiteral("Can't move a folder or DataSource"); }
    static QString mustMoveToFolder() { return QStringLiteral("You must move to a folder or DataSource"); }

private:
    bool fail(const QString &text);
    Outcome failed(const QString &text);
    // The real path of an existing item; empty (and the error set) when the
    // name is refused or the item is gone.
    QString existing(const QString &item);
    // Path for a name that may not exist yet; empty when refused.
    QString target(const QString &relative);
    // "Can't rename Weekly.rpt: " + reason, for the operation under way.
    QString withContext(const QString &reason) const;

    // The entries of a folder the tree does not show; empty when it shows
    // one of them (the folder is not merely left over).
    QStringList hiddenEntries(const QString &folderPath, bool *onlyHidden) const;
    void start(const QString &context);
    bool refuseName(const QString &text);
    Outcome nameFailed(const QString &text);

    QString m_root;
    LogSink m_logs;
    QString m_error;
    QStringList m_leftovers;
    bool m_nameRefused = false;
    QString m_warning;
    QString m_result;
    QString m_context;
};

} // namespace Zemv

#pragma once

#include <QFileInfo>
#include <QString>

#include <vector>

namespace Zemv {

// One folder or report definition of the reports folder, as the navigator
// shows it.
struct ReportTreeNode
{
    enum Kind { Folder, Report };

    Kind kind = Folder;
    // Shown text: the name followed by its extension in lower case
    // (Weekly.RPT is shown as Weekly.rpt).
    QString text;
    // The entry's real name on disk.
    QString fileName;
    // "\"-joined real names from the reports folder down (Sales\Weekly.RPT);
    // empty for the reports folder itself.
    QString relativePath;
    // Why a folder's entries could not be listed; empty when they could.
    QString error;
    std::vector<ReportTreeNode> children;
};

// Lists the reports folder as a tree: every folder at any depth and every
// file whose extension, in lower case, is ".rpt"; ".ini", ".fr3" and ".bak"
// entries and all other files are left out. Hidden entries are listed too. Children
// are in no particular order (the window sorts). A symbolic link that leads
// outside the reports folder, or back into a folder already listed, is left
// out, so a link loop cannot make the listing endless.
class ReportTree
{
public:
    static ReportTreeNode scan(const QString &reportsFolder);
    // Whether the tree shows an entry: a folder or a ".rpt" file, but no
    // ".ini", ".fr3" or ".bak" entry of either kind (a deleted report becomes
    // Weekly.rpt.bak, a deleted folder with leftovers Sales.bak).
    static bool isShown(const QFileInfo &entry);
};

} // namespace Zemv

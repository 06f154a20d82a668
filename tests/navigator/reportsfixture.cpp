/*
 * Builds a small Reports folder for navigator tests: report definitions, layouts and entries that
 * only look like reports. It also records a folder tree as a map from relative path to content, so
 * a test can compare the tree before and after an action. make() returns the Reports folder
 * itself, whose parent also holds a folder outside it.
 */
#include "reportsfixture.h"

#include "zemvtest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ReportsFixture {

// Produces CRLF INI text in which only the ReportName value changes. The comment line and the
// section whose name contains => are there so that code which rewrites the file can be checked for
// keeping them.
QByteArray definition(const QString &viewName)
{
    return ("[Search]\r\nTableNumber=2\r\nConditions=Status=Open\r\n\r\n[View]\r\nReportName=" + viewName
            + "\r\nOnTop=0\r\n\r\n; kept as it is\r\n[Sched=>Task]\r\nAlias=T\r\n")
        .toUtf8();
}

QString make()
{
    const QString base = ZemvTest::makeTempFolder();
    const QString r = base + "/Reports";
    ZemvTest::writeFile(r + "/Weekly.rpt", definition("Weekly.fr3"));
    ZemvTest::writeFile(r + "/Weekly.fr3", "<TfrxReport Name=\"Weekly\"/>");
    ZemvTest::writeFile(r + "/Copy.fr3", "<TfrxReport Name=\"Copy\"/>");
    ZemvTest::writeFile(r + "/Zemvora.ini", "[Tables]\n");
    ZemvTest::writeFile(r + "/notes.txt", "not a report");
    // Entries that are not definitions: a directory named like a report, an upper-case .RPT file
    // in Sales, and an empty Archive folder.
    ZemvTest::writeFile(r + "/Old.bak", "an old backup");
    QDir(r).mkpath("Old.RPT");
    ZemvTest::writeFile(r + "/Sales/Weekly.rpt", definition("Sales\\Weekly.fr3"));
    ZemvTest::writeFile(r + "/Sales/Weekly.fr3", "<TfrxReport Name=\"SalesWeekly\"/>");
    ZemvTest::writeFile(r + "/Sales/Monthly.RPT", definition("Sales\\Monthly.fr3"));
    QDir(r).mkpath("Archive");
    ZemvTest::writeFile(base + "/Outside/Secret.rpt", definition("x.fr3"));
    // Escape is a link inside Reports to the sibling Outside folder, which holds a definition that
    // is reachable only through the link.
    QFile::link(base + "/Outside", r + "/Escape");
    return r;
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries are included. Without the FollowSymlinks flag, the iterator does
    // not descend into linked folders, so Escape is recorded only as its target.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink())
            files.insert(rel, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            files.insert(rel, "<dir>");
        else
            files.insert(rel, ZemvTest::readFile(info.filePath()));
    }
    return files;
}

} // namespace ReportsFixture

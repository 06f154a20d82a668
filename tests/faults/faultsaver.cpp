// Saves one kind of file over and over, alternating two contents (A on even
// saves, B on odd ones), so that a test can kill it at any moment and look at
// what is left. Writes one "." to stdout after each completed save.
//   faultsaver KIND PATH COUNT      (COUNT 0: until killed)
// Kinds: definition, layout, filter, account, export.

#include "client/reportdefinition.h"
#include "data/tablelist.h"
#include "query/condition.h"
#include "query/conditionlist.h"
#include "query/filterfile.h"
#include "report/export/exportfile.h"
#include "report/model/report.h"
#include "setup/mailaccount.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Zemv;

namespace {

// Large enough that a write takes a while and a torn file would show.
QString filler(bool odd, int size)
{
    return QString(size, odd ? u'b' : u'a');
}

bool saveDefinition(const QString &path, bool odd)
{
    const TableList tables;
    ReportDefinition d(tables);
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("select '%1' as c%2").arg(filler(odd, 40)).arg(i);
    d.sqlInfo().setStatement(lines);
    d.setViewName(odd ? QStringLiteral("B") : QStringLiteral("A"));
    return d.save(path).ok();
}

bool saveLayout(const QString &path, bool odd)
{
    Report report;
    report.setReportName(filler(odd, 20000));
    for (int i = 0; i < 40; ++i)
        report.addPage();
    return report.save(path);
}

bool saveFilter(const QString &path, bool odd)
{
    ConditionList list;
    for (int i = 0; i < 1000; ++i)
        list.append(new Condition(QStringLiteral("T.F%1").arg(i), false, Condition::Equal, filler(odd, 60), false));
    return FilterFile::save(path, list).ok();
}

bool saveAccount(const QString &path, bool odd)
{
    MailAccount account;
    if (!account.load(path))
        return false;
    account.setHost(odd ? QStringLiteral("b.example") : QStringLiteral("a.example"));
    account.setUsername(filler(odd, 30000));
    account.setPassword(filler(odd, 400));
    return account.save(path);
}

bool saveExport(const QString &path, bool odd)
{
    ExportFile file;
    if (!file.open(path))
        return false;
    const QString line = filler(odd, 999) + u'\n';
    for (int i = 0; i < 1000; ++i)
        file.write(line);
    return file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QByteArray kind = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const long count = std::atol(argv[3]);
    bool (*save)(const QString &, bool) = nullptr;
    if (kind == "definition")
        save = saveDefinition;
    else if (kind == "layout")
        save = saveLayout;
    else if (kind == "filter")
        save = saveFilter;
    else if (kind == "account")
        save = saveAccount;
    else if (kind == "export")
        save = saveExport;
    else
        return 2;
    std::printf("started\n");
    std::fflush(stdout);
    for (long i = 0; count == 0 || i < count; ++i) {
        if (!save(path, i % 2))
            return 1;
        if (::write(STDOUT_FILENO, ".", 1) != 1)
            return 1;
    }
    return 0;
}

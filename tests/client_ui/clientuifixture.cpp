#include "clientuifixture.h"

#include "dbtest.h"
#include "zemvtest.h"

#include "client/reportclient.h"
#include "client/ui/reportwindow.h"
#include "core/logs.h"
#include "query/condition.h"
#include "query/sqlparam.h"
#include "report/export/reportexporter.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTableView>

using namespace Zemv;

namespace ClientUiTest {

// The call is recorded first, then the offered list is cut down to the entries the next queued
// answer marks, in the order offered. For example, offered A, B, C with answer C, A leaves A, C
// and returns true. Marked names that were not offered are dropped. With no queued answer the list
// is emptied and the result is false.
bool ScriptedClientDialogs::selectFromList(const QString &caption, const QString &prompt, QStringList &list,
                                           QWidget *)
{
    listCaptions << caption;
    listPrompts << prompt;
    listOffers << list;
    const QStringList marked = listAnswers.isEmpty() ? QStringList() : listAnswers.takeFirst();
    QStringList result;
    for (const QString &entry : std::as_const(list)) {
        if (marked.contains(entry))
            result << entry;
    }
    list = result;
    return !list.isEmpty();
}

// Every format is recorded, and only the formats named in cancelFormats cancel the options dialog.
bool ScriptedClientDialogs::editExportOptions(ReportExporter *exporter, QWidget *)
{
    optionFormats << exporter->name();
    return !cancelFormats.contains(exporter->name());
}

// With no queued answer the current sort text comes back unchanged.
QString ScriptedClientDialogs::editSortOrder(DSN *, int, const QString &currentText, const QString &, QWidget *)
{
    return sortAnswers.isEmpty() ? currentText : sortAnswers.takeFirst();
}

// A null answer, from an empty queue or a queued null QString, cancels and leaves conditionText
// untouched. An empty but non-null answer is accepted and clears the conditions.
bool ScriptedClientDialogs::editConditions(DSN *, int tableNumber, QString &conditionText, const QString &fieldList,
                                           const QString &tableName, QWidget *)
{
    conditionCalls.append({tableNumber, conditionText, fieldList, tableName});
    const QString answer = conditionAnswers.isEmpty() ? QString() : conditionAnswers.takeFirst();
    if (answer.isNull())
        return false;
    conditionText = answer;
    return true;
}

// Without a linkEditor callback the link edit counts as cancelled, though the path is still
// recorded.
bool ScriptedClientDialogs::editLinks(JoinedTables &links, DSN *, const QString &path, QWidget *)
{
    linkPaths.append(path);
    return linkEditor ? linkEditor(links) : false;
}

// Reports success whether or not a designer callback is set, and counts every call.
bool ScriptedClientDialogs::design(Report *report, QWidget *)
{
    ++designCalls;
    if (designer)
        designer(report);
    return true;
}

// The prompt is recorded even when no answer is queued. An answer also clears the skip flag, so
// the condition takes part in the search.
bool ScriptedClientDialogs::promptCondition(Condition *condition)
{
    promptsAsked << condition->promptText();
    if (promptAnswers.isEmpty())
        return false;
    condition->setValue(promptAnswers.takeFirst());
    condition->setSkip(false);
    return true;
}

// On cancel the value is left as the caller passed it.
bool ScriptedClientDialogs::promptParameter(const SQLParam &param, QString *value)
{
    promptsAsked << param.prompt;
    if (promptAnswers.isEmpty())
        return false;
    *value = promptAnswers.takeFirst();
    return true;
}

bool Fixture::setUp(QString *error, const QString &dbLabel, bool *skip)
{
    base = ZemvTest::makeTempFolder();
    reports = base + QStringLiteral("/Reports");
    QDir().mkpath(reports);
    TableList tables;
    // Only Sched and Task get key fields, ItemID and TaskID; the other tables are listed without
    // one.
    for (const char *name : {"Sched", "Task", "CompanyInfo", "Misc", "Mechanic", "AddrBook", "Notes"})
        tables.append(QLatin1String(name), QLatin1String(name) == QLatin1String("Sched") ? QStringLiteral("ItemID")
                                           : QLatin1String(name) == QLatin1String("Task") ? QStringLiteral("TaskID")
                                                                                         : QString());
    tables.append(QStringLiteral("  "), QString());
    tables.append(QStringLiteral("NeverShown"), QString());
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(dbLabel);
    // freshDsn fills error, and skip when it is given, so a caller can tell a database that should
    // be skipped from a failure.
    dsn = ZemvDbTest::freshDsn(db, base, tables, error, skip);
    if (!dsn)
        return false;
    // Adds two single-row tables, CompanyInfo and Misc, to the sample schema of the chosen
    // database.
    QStringList schema = ZemvDbTest::sampleSchema(db);
    schema << QStringLiteral("CREATE TABLE CompanyInfo (Name VARCHAR(60), City VARCHAR(40))")
           << QStringLiteral("INSERT INTO CompanyInfo VALUES ('Northwind Field Service', 'Springfield')")
           << QStringLiteral("CREATE TABLE Misc (Name VARCHAR(30), Value VARCHAR(60))")
           << QStringLiteral("INSERT INTO Misc VALUES ('Region', 'Lane County')");
    if (!ZemvDbTest::execAll(*dsn, schema, error))
        return false;
    return true;
}

QString Fixture::reportPath(const QString &name) const
{
    // The name is copied before replace, because replace changes its string in place;
    // "Sched\\Daily.rpt" becomes reports + "/Sched/Daily.rpt".
    return reports + QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool Fixture::writeReportFile(const QString &name, const QByteArray &content) const
{
    return ZemvTest::writeFile(reportPath(name), content);
}

QByteArray Fixture::readReportFile(const QString &name) const
{
    return ZemvTest::readFile(reportPath(name));
}

std::unique_ptr<ReportWindow> Fixture::open(const QString &reportName, const QString &hostParams) const
{
    // The name is given without its extension. The window is shown before it is returned, and the
    // caller owns it.
    auto form = std::make_unique<ReportWindow>(dsn->session(), reportName + QStringLiteral(".rpt"));
    form->setHostParams(hostParams);
    form->show();
    return form;
}

// Only the title is HTML-escaped; dataSet and the field names go into the XML as given. With
// pagePerRow, each master row starts a new page.
QByteArray layout(const QString &dataSet, const QStringList &fields, const QString &title, bool pagePerRow)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TfrxReport Version=\"6.0\">\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"215.9\" PaperHeight=\"279.4\" PaperSize=\"1\" "
        "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
        "    <TfrxReportTitle Name=\"ReportTitle1\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"24\">\n"
        "      <TfrxMemoView Name=\"Title\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"20\" Text=\"%1\"/>\n"
        "    </TfrxReportTitle>\n"
        "    <TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"40\" Width=\"700\" Height=\"20\" "
        "DataSet=\"%2\" DataSetName=\"%2\" StartNewPage=\"%3\">\n").arg(title.toHtmlEscaped(), dataSet,
                                                                    pagePerRow ? QStringLiteral("True") : QStringLiteral("False"));
    int left = 0;
    for (const QString &field : fields) {
        xml += QStringLiteral("      <TfrxMemoView Name=\"F%1\" Left=\"%2\" Top=\"0\" Width=\"120\" Height=\"18\" "
                              "TagStr=\"%3\" Text=\"[%4.&#34;%1&#34;]\"/>\n")
                   .arg(field).arg(left).arg(QStringLiteral("%1=[%2.&#34;%1&#34;]").arg(field, dataSet), dataSet);
        // Memos are 120 wide and placed 125 apart, at 0, 125, 250 and so on, leaving a 5-unit gap
        // between them.
        left += 125;
    }
    xml += QStringLiteral("    </TfrxMasterData>\n  </TfrxReportPage>\n</TfrxReport>\n");
    return xml.toUtf8();
}

// Example: definition(0, {"Order=Sched.ItemID"}, "Visits.fr3") gives
// "[Search]\nTableNumber=0\nOrder=Sched.ItemID\n\n[View]\nReportName=Visits.fr3\n". The View
// section is written only when viewName is not empty.
QByteArray definition(int tableNumber, const QStringList &searchLines, const QString &viewName)
{
    QString text = QStringLiteral("[Search]\nTableNumber=%1\n").arg(tableNumber);
    for (const QString &line : searchLines)
        text += line + QLatin1Char('\n');
    if (!viewName.isEmpty())
        text += QStringLiteral("\n[View]\nReportName=%1\n").arg(viewName);
    return text.toUtf8();
}

// Headers are matched ignoring case, and when several match, the last one wins. An unknown column
// gives an empty list, the same result as a grid with no rows.
QStringList gridColumn(ReportWindow *form, const QString &column)
{
    QAbstractItemModel *model = form->controls().viewPanel->grid()->model();
    int c = -1;
    for (int i = 0; i < model->columnCount(); ++i) {
        if (model->headerData(i, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) == 0)
            c = i;
    }
    QStringList values;
    if (c < 0)
        return values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->data(model->index(r, c)).toString();
    return values;
}

} // namespace ClientUiTest

#pragma once

#include "client/reportprompter.h"
#include "client/ui/clientdialogs.h"
#include "core/userdialogs.h"
#include "data/dsn.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Zemv {
class ReportWindow;
}

namespace ClientUiTest {

// The report windows' other modal windows, scripted: list selections,
// export options, sort order, prompts and the designer answer from queues
// and record what they were asked. Nothing ever waits for a person.
class ScriptedClientDialogs : public Zemv::ClientDialogs, public Zemv::ReportPrompter
{
public:
    // selectFromList
    QList<QStringList> listAnswers; // marked entries, one list per call; none queued marks nothing
    QStringList listCaptions;
    QStringList listPrompts;
    QList<QStringList> listOffers;
    // editExportOptions: the formats asked about; accept unless listed in cancelFormats
    QStringList optionFormats;
    QStringList cancelFormats;
    // editSortOrder
    QStringList sortAnswers;
    // editConditions: the texts returned after Save, one per call; a null
    // text (or none queued) stands for Cancel. What each call was given.
    QStringList conditionAnswers;
    struct ConditionCall {
        int tableNumber;
        QString text;
        QString fieldList;
        QString tableName;
    };
    QList<ConditionCall> conditionCalls;
    // editLinks: the definition paths asked for; linkEditor (when set) edits
    // and decides the result, else Cancel.
    QStringList linkPaths;
    std::function<bool(Zemv::JoinedTables &)> linkEditor;
    // prompts: the texts asked, answers from the queue (an empty queue cancels)
    QStringList promptsAsked;
    QStringList promptAnswers;
    // design: called with the report; the default does nothing
    std::function<void(Zemv::Report *)> designer;
    int designCalls = 0;

    bool selectFromList(const QString &caption, const QString &prompt, QStringList &list, QWidget *parent) override;
    bool editExportOptions(Zemv::ReportExporter *exporter, QWidget *parent) override;
    QString editSortOrder(Zemv::DSN *dataSource, int tableNumber, const QString &currentText,
                          const QString &availableFieldText, QWidget *parent) override;
    bool editConditions(Zemv::DSN *dataSource, int tableNumber, QString &conditionText, const QString &fieldList,
                        const QString &tableName, QWidget *parent) override;
    bool editLinks(Zemv::JoinedTables &links, Zemv::DSN *dataSource, const QString &path, QWidget *parent) override;
    Zemv::ReportPrompter *prompter(QWidget *parent) override { return this; }
    bool design(Zemv::Report *report, QWidget *parent) override;

    bool promptCondition(Zemv::Condition *condition) override;
    bool promptParameter(const Zemv::SQLParam &param, QString *value) override;
};

// A base folder with a reports folder and an SQLite database holding the
// sample Sched (6 rows) and Task (9 rows) tables and CompanyInfo and Misc.
// The table list names seven tables, then an empty name, then one more that
// is never shown.
class Fixture
{
public:
    // A base folder on a fresh schema of the database of that label
    // ("sqlite", "mysql", "pgsql"; *skip when that server is absent).
    bool setUp(QString *error, const QString &db = QStringLiteral("sqlite"), bool *skip = nullptr);

    QString base;
    QString reports;
    std::unique_ptr<Zemv::DSN> dsn;

    // Writes a file under the reports folder ("\"-separated name).
    bool writeReportFile(const QString &name, const QByteArray &content) const;
    QString reportPath(const QString &name) const;
    QByteArray readReportFile(const QString &name) const;

    // A window on reportName + ".rpt", shown.
    std::unique_ptr<Zemv::ReportWindow> open(const QString &reportName, const QString &hostParams = {}) const;
};

// A layout over one data set: one text per field in a master data band
// (optionally a new page per row) and a title text.
QByteArray layout(const QString &dataSet, const QStringList &fields, const QString &title = {},
                  bool pagePerRow = false);

// A definition text: [Search] TableNumber and the given further lines.
QByteArray definition(int tableNumber, const QStringList &searchLines = {}, const QString &viewName = {});

// The column of the grid's rows as texts.
QStringList gridColumn(Zemv::ReportWindow *form, const QString &column);

} // namespace ClientUiTest

#pragma once

#include "reportcomponent.h"

#include <QLocale>
#include <QStringList>

#include <memory>
#include <vector>

namespace Zemv {

class DataSet;
class ReportEvents;
class ReportPage;
class ReportScript;

// The root of a layout (TfrxReport): its pages, the layout's own list of data
// set names and variables, and the data sets the application supplies.
//
// Data sets: the application adds the data sets it has (addDataSet); bands and
// objects name theirs by alias or component name and the engine finds them in
// that list without regard to case. The layout's own list (<Datasets>) is kept
// for saving and maps component names to aliases. clear() empties the layout,
// not the data sets; clearDataSets() empties the data sets.
class Report : public ReportComponent
{
public:
    Report();
    ~Report() override;

    // Empties the layout (pages, variables, options, foreign content) and the file name.
    void clear();

    QString reportName() const { return m_reportName; } // ReportOptions.Name
    void setReportName(const QString &name) { m_reportName = name; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }

    QList<ReportPage *> pages() const; // report pages only, in order
    ReportPage *page(int index) const;
    int pageCount() const;
    ReportPage *addPage(); // a new page with the default settings and a unique name

    // Layout file (.fr3). load() replaces the layout; on failure the layout is
    // empty and errorString() names line and column. Non-fatal oddities are in warnings().
    bool load(const QString &path);
    bool loadFromData(const QByteArray &data);
    // Writes through QSaveFile.
    bool save(const QString &path);
    QByteArray saveToData() const;
    QString errorString() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

    // --- Data sets supplied by the application (not owned unless adopted).
    void addDataSet(DataSet *dataSet);
    void adoptDataSet(std::unique_ptr<DataSet> dataSet); // owned by the report
    void removeDataSet(DataSet *dataSet);
    void clearDataSets();
    QList<DataSet *> dataSets() const { return m_dataSets; }
    // By alias, then through the layout's component-name map; without regard to case.
    DataSet *findDataSet(const QString &name) const;

    // --- The layout's <Datasets> list: (component name, alias) pairs.
    struct DataSetRef {
        QString component;
        QString alias;
    };
    QList<DataSetRef> layoutDataSets() const { return m_layoutDataSets; }
    void setLayoutDataSets(const QList<DataSetRef> &list) { m_layoutDataSets = list; }
    void addLayoutDataSet(const QString &alias, const QString &component = {});

    // --- Variables of the layout (<Variables>): name -> expression text. A name
    // starting with a blank is a category (kept, no value).
    struct Variable {
        QString name;
        QString value;
    };
    QList<Variable> variables() const { return m_variables; }
    void setVariables(const QList<Variable> &v) { m_variables = v; }
    void setVariable(const QString &name, const QString &expression);

    // --- Whether preparation runs the layout's script (PascalScript) and its
    // event handlers; a run setting, not part of the layout (clear() keeps it).
    bool runsScripts() const { return m_runsScripts; }
    void setRunsScripts(bool on) { m_runsScripts = on; }

    // A script whose dialog pages have been asked (ReportScript::handOver):
    // the next preparation takes it and goes on from where the dialogs left
    // it. A run setting, like the two above.
    void setStartedScript(std::shared_ptr<ReportScript> script);
    std::shared_ptr<ReportScript> takeStartedScript();

    // --- Events of preparation (not owned; null: none).
    ReportEvents *events() const { return m_events; }
    void setEvents(ReportEvents *events) { m_events = events; }

    // --- Names. uniqueName gives the smallest free "<base><n>" (Memo1, MasterData1,
    // Page1; base from the class name without Tfrx and View); assignUniqueName sets it.
    QString uniqueName(const ReportComponent *component) const;
    QString uniqueName(const QString &base) const;
    void assignUniqueName(ReportComponent *component) const;
    // Any component of the report by name, without regard to case.
    ReportComponent *findComponent(const QString &name) const { return findObject(name); }

    // The locale dates and numbers are formatted with (month and day names,
    // separators); the C locale unless the application sets one. Not part
    // of the layout: clear() and load() keep it.
    QLocale formatLocale() const { return m_formatLocale; }
    void setFormatLocale(const QLocale &locale) { m_formatLocale = locale; }

    // Document info for exports.
    QString author() const { return m_author; }
    void setAuthor(const QString &a) { m_author = a; }
    QString description() const { return m_description; }
    void setDescription(const QString &d) { m_description = d; }

private:
    QString m_reportName;
    QString m_fileName;
    QString m_error;
    QStringList m_warnings;
    QString m_author;
    QString m_description;
    QList<DataSet *> m_dataSets;
    std::vector<std::unique_ptr<DataSet>> m_ownedDataSets;
    QList<DataSetRef> m_layoutDataSets;
    QList<Variable> m_variables;
    ReportEvents *m_events = nullptr;
    std::shared_ptr<ReportScript> m_startedScript;
    QLocale m_formatLocale = QLocale::c();
    bool m_runsScripts = true;
};

} // namespace Zemv

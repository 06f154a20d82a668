/*
 * Builds the customer data set and a list layout over it for the UI tests, and saves widget
 * pictures on request. makeListReport gives the data set to the report, then places the bands down
 * the page from top 20, with each optional band pushing the later ones down. Every text gets a
 * unique name from the report before it goes into its band, so tests can look objects up by name.
 */
#include "testreports.h"

#include "report/model/band.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

using namespace Zemv;

namespace ZemvUiTest {

std::unique_ptr<MemoryDataSet> makeCustomers(int rows)
{
    auto ds = std::make_unique<MemoryDataSet>(QStringLiteral("Cust"));
    ds->addField(QStringLiteral("ID"), FieldType::Integer);
    ds->addField(QStringLiteral("Name"), FieldType::String, 30);
    ds->addField(QStringLiteral("City"), FieldType::String, 20);
    // The city cycles through seven values, so rows 7 and 14 both get "City 0".
    for (int i = 1; i <= rows; ++i)
        ds->addRow({i, QStringLiteral("Customer %1").arg(i), QStringLiteral("City %1").arg(i % 7)});
    return ds;
}

namespace {
// Returns the new text so callers can rename the objects that tests look up; the others keep the
// name the report gave them.
TextObject *addText(Band *band, const QString &text, const QRectF &r, Report *report)
{
    auto *t = new TextObject;
    t->setText(text);
    t->setBounds(r.x(), r.y(), r.width(), r.height());
    report->assignUniqueName(t);
    band->insertChild(t);
    return t;
}
} // namespace

std::unique_ptr<Report> makeListReport(const ListReportOptions &o)
{
    auto report = std::make_unique<Report>();
    report->setReportName(QStringLiteral("Customers"));
    report->adoptDataSet(makeCustomers(o.rows));
    report->addLayoutDataSet(QStringLiteral("Cust"));
    ReportPage *page = report->addPage();

    // With every option on, the page header starts at 20, the group header at 80, the master band
    // at 120 and the summary at 170. Without header or group, the master band starts at 20.
    double top = 20;
    if (o.pageHeader) {
        auto *header = new Band(BandKind::PageHeader);
        header->setName(QStringLiteral("PageHeader1"));
        header->setBounds(0, top, 700, 30);
        page->insertChild(header);
        addText(header, QStringLiteral("Customer list"), QRectF(0, 0, 300, 20), report.get());
        addText(header, QStringLiteral("Page [PAGE#]"), QRectF(500, 0, 200, 20), report.get())
            ->setName(QStringLiteral("PageNumber"));
        top += 60;
    }
    if (o.groupByCity) {
        auto *group = new Band(BandKind::GroupHeader);
        group->setName(QStringLiteral("CityGroup"));
        group->setBounds(0, top, 700, 22);
        // The condition is a bare expression, while text objects put their expressions in
        // brackets.
        group->setCondition(QStringLiteral("Cust.\"City\""));
        group->setOutlineText(QStringLiteral("<Cust.\"City\">"));
        page->insertChild(group);
        addText(group, QStringLiteral("[Cust.\"City\"]"), QRectF(0, 0, 200, 20), report.get());
        top += 40;
    }
    auto *master = new Band(BandKind::MasterData);
    master->setName(QStringLiteral("MasterData"));
    master->setBounds(0, top, 700, 22);
    master->setDataSetName(QStringLiteral("Cust"));
    master->setStartNewPage(o.newPagePerRow);
    if (o.outline)
        master->setOutlineText(QStringLiteral("<Cust.\"Name\">"));
    page->insertChild(master);
    TextObject *name = addText(master, QStringLiteral("[Cust.\"Name\"]"), QRectF(0, 0, 200, 20), report.get());
    name->setName(QStringLiteral("NameText"));
    // The tag holds the row's key; for the third customer it fills in as "ID=3".
    name->setTagText(QStringLiteral("ID=[Cust.\"ID\"]"));
    addText(master, QStringLiteral("[Cust.\"City\"]"), QRectF(220, 0, 150, 20), report.get())
        ->setName(QStringLiteral("CityText"));
    top += 50;

    auto *summary = new Band(BandKind::ReportSummary);
    summary->setName(QStringLiteral("Summary"));
    summary->setBounds(0, top, 700, 24);
    page->insertChild(summary);
    addText(summary, QStringLiteral("End of list"), QRectF(0, 0, 200, 20), report.get())
        ->setName(QStringLiteral("EndText"));
    return report;
}

void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZEMV_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    // Pending layout requests first: the picture shows what the user would see.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The picture is written to <dir>/<name>.png.
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace ZemvUiTest

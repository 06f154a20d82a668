#pragma once

#include "report/datasets/memorydataset.h"
#include "report/model/report.h"

#include <memory>

class QWidget;

namespace ZemvUiTest {

// A customer list: data set "Cust" (ID, Name, City) with `rows` rows named
// "Customer <n>" (n from 1), ID n, city "City <n % 7>".
std::unique_ptr<Zemv::MemoryDataSet> makeCustomers(int rows);

struct ListReportOptions {
    int rows = 20;
    bool newPagePerRow = false; // the master band starts a new page for every row
    bool outline = true;        // outline entry per row: the customer's name
    bool pageHeader = true;     // "Page [PAGE#]" in a page header
    bool groupByCity = false;   // a group header on the city, with its own outline entry
};

// A report over makeCustomers(): page header, a master band on "Cust" with the
// name (tag: the row's key "ID=<n>") and the city, and a summary. The data set
// is owned by the report.
std::unique_ptr<Zemv::Report> makeListReport(const ListReportOptions &options = {});

// Saves a widget's picture under ZEMV_SCREENSHOT_DIR when that is set (for
// looking at the windows); nothing otherwise.
void saveScreenshot(QWidget *widget, const QString &name);

} // namespace ZemvUiTest

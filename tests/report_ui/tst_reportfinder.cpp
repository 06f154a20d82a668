/*
 * Tests ReportFinder in two layers: the static match rule under the case and whole-word options,
 * and page-by-page search over a prepared list report with one row per page. The find tests call
 * find repeatedly, passing back the previous hit so the search continues in the chosen direction
 * until it returns an invalid hit. pageOfText maps each text to the first page where it appears,
 * so rows and start pages can be named by text rather than by page number. A page limit makes
 * pages at or beyond it unsearchable.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "report/ui/reportfinder.h"
#include "report/preparation/preparedreport.h"
#include "report/preparation/reportpreparer.h"

using namespace Zemv;

class TestReportFinder : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void findWalksPagesInOrder_data();
    void findWalksPagesInOrder();
    void pagesBeyondTheLimitAreNotSearched();
};

void TestReportFinder::matches_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("expected");

    QTest::newRow("substring, any case") << "Customer 12" << "tomer" << false << false << true;
    QTest::newRow("other case found without case") << "Customer 12" << "CUSTOMER" << false << false << true;
    QTest::newRow("other case missed with case") << "Customer 12" << "CUSTOMER" << true << false << false;
    QTest::newRow("whole word at the end") << "Customer 12" << "12" << false << true << true;
    // "1" occurs only inside "12", so it fails as a whole word.
    QTest::newRow("whole word inside a longer word") << "Customer 12" << "1" << false << true << false;
    QTest::newRow("whole word after an earlier partial hit") << "Custom Customer" << "customer" << false << true << true;
    QTest::newRow("whole word next to punctuation") << "(Sched), Daily" << "Sched" << false << true << true;
    // An underscore counts as a word character, so "Item" is not a whole word in "Item_ID".
    QTest::newRow("underscore joins words") << "Item_ID" << "Item" << false << true << false;
    // Case folding also applies to non-ASCII letters such as ü.
    QTest::newRow("non-Latin letters in another case") << "Zürich Straße" << "zürich" << false << true << true;
    QTest::newRow("empty needle never matches") << "anything" << "" << false << false << false;
}

void TestReportFinder::matches()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWord);
    QFETCH(bool, expected);
    FindOptions o;
    o.caseSensitive = caseSensitive;
    o.wholeWord = wholeWord;
    QCOMPARE(ReportFinder::matches(haystack, needle, o), expected);
}

// Row n of the list prints on a page of its own; the test finds where each
// row landed from the page texts, then asks the finder.
static QMap<QString, int> pageOfText(const PreparedReport &r)
{
    // Only the first page of each text is kept; "City 3" occurs on two pages, and the map keeps
    // the earlier one.
    QMap<QString, int> map;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const QString &t : r.pageTexts(p))
            if (!map.contains(t))
                map.insert(t, p);
    return map;
}

void TestReportFinder::findWalksPagesInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("startAt"); // text of the page to start on
    QTest::addColumn<QStringList>("expectedTexts"); // texts of the hits, in order

    QTest::newRow("forward from the first page")
        << "City 3" << false << false << "Customer 1" << QStringList{"City 3", "City 3"};
    QTest::newRow("backward from the last page")
        << "City 3" << false << true << "Customer 12" << QStringList{"City 3", "City 3"};
    // Searching forward from the page of "Customer 2" reaches only "Customer 10" to "Customer 12",
    // and there "Customer 1" is not a whole word.
    QTest::newRow("whole word skips longer numbers")
        << "Customer 1" << true << false << "Customer 2" << QStringList{};
    QTest::newRow("substring finds longer numbers")
        << "Customer 1" << false << false << "Customer 2" << QStringList{"Customer 10", "Customer 11", "Customer 12"};
}

void TestReportFinder::findWalksPagesInOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, wholeWord);
    QFETCH(bool, backward);
    QFETCH(QString, startAt);
    QFETCH(QStringList, expectedTexts);

    ZemvUiTest::ListReportOptions lo;
    lo.rows = 12;
    lo.newPagePerRow = true;
    auto report = ZemvUiTest::makeListReport(lo);
    PreparedReport prepared;
    ReportPreparer preparer(report.get());
    QVERIFY2(preparer.prepare(&prepared), qPrintable(preparer.errorString()));
    const auto pages = pageOfText(prepared);
    QVERIFY(pages.contains(startAt));

    ReportFinder finder(&prepared);
    FindOptions o;
    o.wholeWord = wholeWord;
    o.backward = backward;
    FindHit hit;
    QStringList found;
    // The starting value lies just outside the page range in the search direction, so the first
    // hit passes the strict ordering check.
    int lastPage = backward ? prepared.pageCount() : -1;
    for (;;) {
        // The previous hit is passed back so the search resumes after it; the start page is the
        // same on every call.
        hit = finder.find(text, o, hit, pages.value(startAt));
        // An invalid hit means there are no more matches in that direction; a search that wrapped
        // around would instead fail the strict ordering check below.
        if (!hit.isValid())
            break;
        found << prepared.page(hit.page).object(hit.object).text();
        // Hits move on in the asked direction and never return.
        QVERIFY(backward ? hit.page < lastPage : hit.page > lastPage);
        lastPage = hit.page;
        // A hit's rect is the matched object's own rect.
        QCOMPARE(hit.rect, prepared.page(hit.page).object(hit.object).rect());
        // This cap ends the loop as a failure if the finder keeps returning hits.
        QVERIFY(found.size() <= 20);
    }
    QCOMPARE(found, expectedTexts);
}

void TestReportFinder::pagesBeyondTheLimitAreNotSearched()
{
    ZemvUiTest::ListReportOptions lo;
    lo.rows = 6;
    lo.newPagePerRow = true;
    auto report = ZemvUiTest::makeListReport(lo);
    PreparedReport prepared;
    ReportPreparer preparer(report.get());
    QVERIFY(preparer.prepare(&prepared));
    const int page = pageOfText(prepared).value("Customer 5");
    ReportFinder finder(&prepared);
    // Pages below the limit are searched, so a limit equal to the row's page excludes that page,
    // and page + 1 includes it.
    finder.setPageLimit(page); // the page of row 5 is still being prepared
    QVERIFY(!finder.find("Customer 5", {}, {}).isValid());
    finder.setPageLimit(page + 1);
    QCOMPARE(finder.find("Customer 5", {}, {}).page, page);
}

ZEMV_TEST_MAIN(TestReportFinder)
#include "tst_reportfinder.moc"

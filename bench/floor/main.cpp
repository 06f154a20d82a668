// The floor under the tabular report (bench/report/sched.fr3): what it costs
// to fetch its rows alone, and what our page writer needs to emit the same
// PDF (the same fonts subset, the same text runs at the same places, the
// same compression) from rows already in memory, with no layout, expression
// or pagination work. The report run is measured against these two.
//
// usage: zemv_bench_floor fetch|write DB OUT.pdf    (prints seconds per step)

#include "report/paint/reportwriters.h"
#include "report/preparation/preparedreport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <vector>

using namespace Zemv;

namespace {

using Row = std::array<QByteArray, 6>;

// The same query and the same texts the report prints.
bool fetch(const char *db, std::vector<Row> *rows)
{
    // The database is opened read-only, and any open or prepare failure makes the function return
    // false; main turns that into exit code 1.
    sqlite3 *con = nullptr;
    if (sqlite3_open_v2(db, &con, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt *st = nullptr;
    // The column order is the order of the Row array: the first five columns are kept as text, and
    // the sixth (Hours) is reformatted below.
    const char *sql = "SELECT ItemID, Date, Start, Status, Customer, Hours FROM Sched ORDER BY ItemID";
    if (sqlite3_prepare_v2(con, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(con);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        for (int c = 0; c < 5; ++c)
            r[size_t(c)] = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        // Hours is read as a double and printed with two decimals, so 7.5 becomes "7.50" and a
        // NULL reads as 0.0 and becomes "0.00".
        r[5] = QByteArray::number(sqlite3_column_double(st, 5), 'f', 2);
        // With a null vector the rows are still stepped and converted but not kept, so the fetch
        // mode pays for the query and the conversion but not for storing the rows.
        if (rows)
            rows->push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(con);
    return true;
}

// Page sizes are in 96-per-inch pixels: 816×1056 is 8.5×11 inches, and the 48 margin is half an
// inch.
constexpr double margin = 48, pageW = 816, pageH = 1056, line = 13.33;
// Column lefts are relative to the margin. Each left plus its width gives the next left
// (0+66.67=66.67, 66.67+93.33=160), and the last column ends at 620.
const double lefts[] = {0, 66.67, 160, 293.33, 386.67, 540};
const double widths[] = {66.67, 93.33, 133.33, 93.33, 153.33, 80};
const bool right[] = {true, false, false, false, false, true};

bool write(const std::vector<Row> &rows, const QString &out)
{
    PreparedReport report;
    // Pixel sizes become points at 72/96, so 19 px gives a 14.25-pt title and 11 px gives 8.25 pt.
    // addStyle's result is the index that items carry.
    auto style = [&](int pixels, bool bold, bool underline, HAlign align) {
        PreparedStyle s;
        s.font = QFont(QStringLiteral("Arial"));
        s.font.setPointSizeF(pixels * 72.0 / 96.0);
        s.font.setBold(bold);
        s.font.setUnderline(underline);
        s.hAlign = align;
        return report.addStyle(s);
    };
    const quint16 title = style(19, true, false, HAlign::Left);
    const quint16 plain = style(11, false, false, HAlign::Left);
    const quint16 plainRight = style(11, false, false, HAlign::Right);
    const quint16 caption = style(11, true, true, HAlign::Left);
    const quint16 captionRight = style(11, true, true, HAlign::Right);
    PreparedSource source;
    const quint16 src = report.addSource(source);
    // The timestamp is taken once, so every page prints the same time.
    const QString printed = QStringLiteral("Printed ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const char *captions[] = {"ItemID", "Date", "Start", "Status", "Customer", "Hours"};

    PdfOptions options;
    options.title = QStringLiteral("Sched Report");
    PdfPageWriter writer;
    if (!writer.begin(out, options))
        return false;
    // Each item is shifted by the margin, its text is copied into the page's pool, and all items
    // share the one source.
    auto text = [&](PreparedPage *page, double x, double y, double w, double h, const QByteArray &t, quint16 st) {
        PreparedPage::Item it{float(margin + x), float(margin + y), float(w), float(h),
                              page->addPoolUtf8(t.constData(), int(t.size())), PreparedPage::noText, st, src,
                              PreparedPage::noPicture};
        page->addItem(it);
    };
    size_t next = 0;
    int pageNo = 0;
    // The pageNo == 0 test makes an empty row set still produce one page, with its header and
    // captions.
    while (next < rows.size() || pageNo == 0) {
        ++pageNo;
        PreparedPage *page = report.addPage(QSizeF(pageW, pageH));
        double y = 0;
        // Only the first page carries the title, which pushes the header down 26.
        if (pageNo == 1) {
            text(page, 0, 2, 400, 22, "Sched Report", title);
            y = 26;
        }
        text(page, 0, y, 300, 14, printed.toUtf8(), plain);
        text(page, 520, y, 200, 14, "Page " + QByteArray::number(pageNo), plainRight);
        for (int c = 0; c < 6; ++c)
            text(page, lefts[c], y + 24, widths[c], 14, captions[c], right[c] ? captionRight : caption);
        y += 42;
        // A row is placed only while its bottom stays inside the bottom margin (margin + y + line
        // <= 1008). Page 1 starts rows at y=68 and holds about 66 rows; later pages start at 42
        // and hold about 68.
        for (; next < rows.size() && margin + y + line <= pageH - margin; ++next, y += line) {
            for (int c = 0; c < 6; ++c)
                text(page, lefts[c], y, widths[c], line, rows[next][size_t(c)], right[c] ? plainRight : plain);
        }
        // The page's content is released once it is written, so only the page being built holds
        // items.
        if (!writer.addPage(*page))
            return false;
        page->releaseContent();
    }
    return writer.finish();
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication exists before any QFont is built in write().
    QGuiApplication app(argc, argv);
    // qstrcmp returns 0 on a match, so this rejects a mode equal to neither word, as well as a
    // wrong argument count; exit code 2 means usage.
    if (argc != 4 || (qstrcmp(argv[1], "fetch") && qstrcmp(argv[1], "write"))) {
        std::fprintf(stderr, "usage: zemv_bench_floor fetch|write DB OUT.pdf\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    if (!qstrcmp(argv[1], "fetch")) {
        if (!fetch(argv[2], nullptr))
            return 1;
        std::printf("fetch %.3f s\n", timer.nsecsElapsed() / 1e9);
        return 0;
    }
    std::vector<Row> rows;
    if (!fetch(argv[2], &rows))
        return 1;
    // The timer is never restarted, so the write time is the total minus this fetch time.
    const double fetched = timer.nsecsElapsed() / 1e9;
    if (!write(rows, QString::fromLocal8Bit(argv[3])))
        return 1;
    std::printf("fetch %.3f s, write %.3f s\n", fetched, timer.nsecsElapsed() / 1e9 - fetched);
    return 0;
}

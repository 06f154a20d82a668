/*
 * Support code for the export tests. Builder writes objects straight into a PreparedReport, page
 * by page. sampleTable, buildTableReport and prepareTable build a real tabular layout and let
 * ReportPreparer lay it out. parseCsv reads exporter output back into rows, and runProgram starts
 * outside programs with a time limit; the LibreOffice and Chromium helpers use it to convert files
 * or take screenshots with throwaway profiles. blockDifference scores two page images against each
 * other. Builder keeps a reference to the report it fills, so that report must outlive the
 * Builder.
 */
#include "exporttestutil.h"

#include <report/model/band.h>
#include <report/datasets/memorydataset.h>
#include <report/model/report.h>
#include <report/model/reportpage.h>
#include <report/preparation/reportpreparer.h>
#include <report/model/textobject.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Zemv;

namespace ExportTest {

PreparedPage *Builder::addPage(const QSizeF &size)
{
    // The page size is taken as given, and each page gets 10 mm margins on every side.
    PreparedPage *page = m_report.addPage(size);
    page->setMarginsMm(QMarginsF(10, 10, 10, 10));
    return page;
}

PreparedStyle Builder::textStyle(HAlign align, bool bold)
{
    // Arial at 10 points, with only alignment and weight set; the picture, line and shape helpers
    // start from this style and change one field.
    PreparedStyle s;
    s.font = QFont(QStringLiteral("Arial"));
    s.font.setPointSizeF(10);
    s.font.setBold(bold);
    s.hAlign = align;
    return s;
}

// Records a source (kind, band, generated names) in the report and appends one item to the page.
// The item holds the geometry as floats plus the text, style and picture indexes. Returns whatever
// PreparedPage::addItem returns.
int Builder::add(PreparedPage *page, const QRectF &rect, quint32 text, quint16 style, ObjectKind kind, BandKind band,
                 quint32 picture)
{
    PreparedSource source;
    source.kind = kind;
    source.bandKind = band;
    // The band name comes from the enum's integer value, so objects of the same band kind share
    // one name.
    source.bandName = QStringLiteral("Band%1").arg(int(band));
    // objectCount() is read before the item is added, so the names on a page run Object0, Object1,
    // ... in insertion order.
    source.name = QStringLiteral("Object%1").arg(page->objectCount());
    PreparedPage::Item item{};
    item.x = float(rect.x());
    item.y = float(rect.y());
    item.w = float(rect.width());
    item.h = float(rect.height());
    item.text = text;
    item.tag = PreparedPage::noText;
    item.style = style;
    item.source = m_report.addSource(source);
    item.picture = picture;
    return page->addItem(item);
}

int Builder::addText(PreparedPage *page, const QRectF &rect, const QString &text, BandKind band, const PreparedStyle &style)
{
    // The text is added to the page's own pool and the style to the report; both indexes go into
    // the item.
    return add(page, rect, page->addPoolText(text), m_report.addStyle(style), ObjectKind::Text, band);
}

int Builder::addPicture(PreparedPage *page, const QRectF &rect, const QImage &image, BandKind band)
{
    PreparedStyle s = textStyle();
    // A picture uses the plain style with PictureStretch set; the image itself is stored in the
    // report and referenced by index.
    s.flags = PreparedStyle::PictureStretch;
    return add(page, rect, PreparedPage::noText, m_report.addStyle(s), ObjectKind::Picture, band, m_report.addPicture(image));
}

int Builder::addLine(PreparedPage *page, const QPointF &from, const QPointF &to, BandKind band)
{
    PreparedStyle s = textStyle();
    s.frame.width = 1;
    // The rectangle starts at `from` and has size `to - from`, so a line drawn leftward or upward
    // gets a negative extent: (100,50) to (20,50) gives x 100, width -80.
    return add(page, QRectF(from, QSizeF(to.x() - from.x(), to.y() - from.y())), PreparedPage::noText,
               m_report.addStyle(s), ObjectKind::Line, band);
}

int Builder::addShape(PreparedPage *page, const QRectF &rect, BandKind band)
{
    PreparedStyle s = textStyle();
    // A shape is the plain style with all four frame lines switched on.
    s.frame.lines = FrameAll;
    return add(page, rect, PreparedPage::noText, m_report.addStyle(s), ObjectKind::Shape, band);
}

Table sampleTable(int rows)
{
    Table t;
    // Five columns; each row's values line up with these headers by position.
    t.header = {QStringLiteral("ID"), QStringLiteral("Customer"), QStringLiteral("Amount"), QStringLiteral("Due"), QStringLiteral("Note")};
    // Texts a spreadsheet would run, texts with markup characters, non-ASCII.
    const QStringList notes = {
        QStringLiteral("=HYPERLINK(\"http://127.0.0.1/\",\"x\")"), QStringLiteral("+1+2"), QStringLiteral("-2+3"),
        QStringLiteral("@SUM(A1:A2)"), QStringLiteral("Tom & Jerry <b>\"quoted\"</b> 'single'"),
        QStringLiteral("Zürich – Łódź € ✓"), QStringLiteral("plain note"), QStringLiteral("a, b; c"),
        QStringLiteral("{braces} and \\backslash\\")};
    for (int i = 1; i <= rows; ++i) {
        QStringList r;
        r << QString::number(i);
        r << QStringLiteral("Customer %1").arg(i);
        // Every seventh row is negative. i = 7 gives -(7 * 12.5 + 0.25) = -87.75 and i = 1 gives
        // 12.75, both written with two decimals.
        r << QString::number((i % 7 == 0 ? -1 : 1) * (i * 12.5 + 0.25), 'f', 2);
        // Dates count from one day after 2024-01-01, so row 1 is 2024-01-02, in ISO form.
        r << QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate);
        // Notes cycle through the nine entries, so row 10 gets the first note again.
        r << notes.at((i - 1) % notes.size());
        t.rows << r;
    }
    return t;
}

void buildTableReport(const Table &table, Report &report, const QString &title)
{
    report.setReportName(title);
    ReportPage *page = report.addPage();
    page->setPaperSize(1); // Letter
    page->setMarginsMm(QMarginsF(10, 10, 10, 10));
    const double width = page->printableRect().width();
    // Bands and text objects are created with new and handed to their parent through insertChild.
    auto band = [&](BandKind kind, double top, double height, const QString &name) {
        auto *b = new Band(kind);
        page->insertChild(b);
        b->setName(name);
        b->setBounds(0, top, width, height);
        return b;
    };
    auto text = [&](Band *b, const QString &t, double left, double w, double h, const QString &name) {
        auto *o = new TextObject;
        b->insertChild(o);
        o->setName(name);
        o->setBounds(left, 0, w, h);
        o->setText(t);
        return o;
    };
    Band *titleBand = band(BandKind::ReportTitle, 0, 36, QStringLiteral("ReportTitle1"));
    TextObject *t = text(titleBand, title, 0, width, 30, QStringLiteral("Title"));
    t->setFontSize(16);
    t->setFontBold(true);
    // The first four widths add up to 450, so the last column fills the rest of the printable
    // width. The five entries match the five columns of sampleTable.
    const double widths[] = {60, 180, 100, 110, width - 450};
    Band *header = band(BandKind::PageHeader, 40, 22, QStringLiteral("PageHeader1"));
    Band *master = band(BandKind::MasterData, 70, 20, QStringLiteral("MasterData1"));
    master->setDataSetName(QStringLiteral("Orders"));
    Band *footer = band(BandKind::PageFooter, 200, 20, QStringLiteral("PageFooter1"));
    double x = 0;
    auto *data = new MemoryDataSet(QStringLiteral("Orders"));
    for (int c = 0; c < table.header.size(); ++c) {
        TextObject *h = text(header, table.header.at(c), x, widths[c], 20, QStringLiteral("Head%1").arg(c));
        h->setFontBold(true);
        h->setFillColor(QColor(0xdd, 0xe6, 0xf0));
        Frame f;
        f.lines = FrameBottom;
        h->setFrame(f);
        // Each cell prints field F<c> of the Orders data set, the same name addField registers
        // below, so header, cell and field share index c.
        TextObject *d = text(master, QStringLiteral("[Orders.\"F%1\"]").arg(c), x, widths[c], 20, QStringLiteral("Cell%1").arg(c));
        // ID and Amount (columns 0 and 2) are right-aligned in both the header and the data cell.
        if (c == 0 || c == 2) {
            h->setHAlign(HAlign::Right);
            d->setHAlign(HAlign::Right);
        }
        // Every field is a string, so the values reach the report exactly as sampleTable formatted
        // them.
        data->addField(QStringLiteral("F%1").arg(c), FieldType::String);
        x += widths[c];
    }
    for (const QStringList &r : table.rows) {
        QVariantList values;
        for (const QString &v : r)
            values << v;
        data->addRow(values);
    }
    // The report takes ownership of the data set through the unique_ptr.
    report.adoptDataSet(std::unique_ptr<DataSet>(data));
    // Preparation fills in the page-number markers; the CSV test finds footer rows by their
    // leading "Page ".
    TextObject *pageNo = text(footer, QStringLiteral("Page [PAGE#] of [TOTALPAGES#]"), 0, width, 20, QStringLiteral("PageNo"));
    pageNo->setHAlign(HAlign::Right);
}

bool prepareTable(const Table &table, PreparedReport *out, const QString &title)
{
    // The layout exists only during this call; only `out` keeps the result.
    Report report;
    buildTableReport(table, report, title);
    ReportPreparer preparer(&report);
    if (!preparer.prepare(out)) {
        qWarning("preparation failed: %s", qPrintable(preparer.errorString()));
        return false;
    }
    // The title is set on the prepared report only after preparation succeeds.
    out->setTitle(title);
    return true;
}

QList<QStringList> parseCsv(const QString &text)
{
    // Character-by-character state machine. `quoted` marks being inside quotes; `any` marks that
    // the current line has content, so a final line break adds no empty row. Example: a,"b""c"
    // followed by CR LF gives one row [a, b"c].
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes becomes one quote character. A single quote ends
                // the quoted part, and any characters after it still join the same field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoted mode anywhere in a field, not only at its start.
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line break, and a lone CR or LF also ends a line. A blank line
            // yields a row holding one empty field.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Text without a final line break still yields its last row; "a," gives [a, ""].
    if (any) {
        row << field;
        rows << row;
    }
    return rows;
}

int runProgram(const QString &program, const QStringList &args, int timeoutMs, QByteArray *output)
{
    // Standard output and error are merged and read only after the program ends. The result is -1
    // when the program doesn't start within 10 s, when it crashed, or when it overruns timeoutMs;
    // in that last case it is killed and given 5 s to exit.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString libreOffice()
{
    // soffice is looked for first, then libreoffice; the result is empty when neither is on the
    // PATH.
    QString exe = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (exe.isEmpty())
        exe = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return exe;
}

QString convertWithLibreOffice(const QString &input, const QString &filter, const QString &outDir)
{
    // A profile of its own: no first-start wizard, no lock on a user's profile.
    QTemporaryDir profile;
    QByteArray log;
    // Runs headless with a 300 s limit, writing into outDir.
    const int rc = runProgram(libreOffice(),
                              {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                               QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter,
                               QStringLiteral("--outdir"), outDir, input},
                              300000, &log);
    // The extension is the filter's part before the first colon. "csv:Text - txt - csv
    // (StarCalc):44,34,76" gives csv, so input /x/out.ods maps to outDir/out.csv.
    const QString ext = filter.section(QLatin1Char(':'), 0, 0);
    const QString base = QFileInfo(input).completeBaseName();
    QString out = outDir + QLatin1Char('/') + base + QLatin1Char('.') + ext;
    if (!QFileInfo::exists(out)) {
        // Sheet by sheet, the files are named "<base>-<sheet>.<ext>".
        const QStringList sheets = QDir(outDir).entryList({base + QStringLiteral("-*.") + ext}, QDir::Files, QDir::Name);
        // Name order makes the alphabetically first sheet file the result.
        if (!sheets.isEmpty())
            out = outDir + QLatin1Char('/') + sheets.first();
    }
    // A non-zero exit or a missing file counts as failure: the merged log is printed and an empty
    // string returned.
    if (rc != 0 || !QFileInfo::exists(out)) {
        qWarning("LibreOffice conversion failed (%d): %s", rc, log.constData());
        return {};
    }
    return out;
}

QString chromium()
{
    // The first name found on the PATH wins; the result is empty when none is found.
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!exe.isEmpty())
            return exe;
    }
    return {};
}

QImage chromiumScreenshot(const QString &htmlPath, const QSize &size)
{
    QTemporaryDir profile;
    // The screenshot lands in the temporary directory, so it has to be loaded before this function
    // returns and the directory is removed.
    const QString png = profile.path() + QStringLiteral("/shot.png");
    QByteArray log;
    // A scale factor of 1 makes one image pixel equal one CSS pixel of the window size. Each run
    // gets a fresh profile under the temporary directory.
    const int rc = runProgram(chromium(),
                              {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                               QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                               QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"), QStringLiteral("--hide-scrollbars"),
                               QStringLiteral("--force-device-scale-factor=1"),
                               QStringLiteral("--user-data-dir=") + profile.path() + QStringLiteral("/profile"),
                               QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
                               QStringLiteral("--screenshot=") + png,
                               QStringLiteral("file://") + QFileInfo(htmlPath).absoluteFilePath()},
                              120000, &log);
    QImage image(png);
    // A failure is only logged; the caller gets whatever image could be loaded, possibly a null
    // one.
    if (rc != 0 || image.isNull())
        qWarning("Chromium screenshot failed (%d): %s", rc, log.constData());
    return image;
}

double blockDifference(const QImage &a, const QImage &b)
{
    // Only the overlapping top-left area is compared, and blocks cut by its right or bottom edge
    // are skipped.
    const QSize size = a.size().boundedTo(b.size());
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    constexpr int block = 8;
    double total = 0;
    int blocks = 0;
    for (int by = 0; by + block <= size.height(); by += block) {
        for (int bx = 0; bx + block <= size.width(); bx += block) {
            int sa = 0, sb = 0;
            for (int y = by; y < by + block; ++y) {
                const uchar *la = ga.constScanLine(y);
                const uchar *lb = gb.constScanLine(y);
                for (int x = bx; x < bx + block; ++x) {
                    sa += la[x];
                    sb += lb[x];
                }
            }
            // Per block, the difference of the summed gray values is divided by 64. An all-white
            // block against an all-black one gives 64 * 255 / 64 = 255.
            total += std::abs(sa - sb) / double(block * block);
            ++blocks;
        }
    }
    // Images narrower or lower than 8 pixels have no whole block and count as entirely different,
    // 255.
    return blocks ? total / blocks : 255;
}

} // namespace ExportTest

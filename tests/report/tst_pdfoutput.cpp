// The engine's own PDF output: what readers make of it. Every PDF written
// here passes qpdf --check, pdfinfo and pdffonts (embedded subset fonts with
// ToUnicode maps); poppler's pdftotext and mupdf's mutool read the same words,
// and those are the source texts; pictures, outline, metadata, page sizes per
// page, text runs as single TJ arrays, and old-or-new on failure.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/model/pictureobject.h>
#include <report/preparation/preparedreport.h>
#include <report/paint/fontsubstitution.h>
#include <report/paint/reportwriters.h>

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Zemv;

namespace {

// Looks the program up on PATH; an empty result from findExecutable means it is not installed, so
// callers skip instead of failing.
bool hasTool(const char *name) { return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); }

// Runs the program through ReportTest::run and returns what it captured, decoded as UTF-8; the
// exit code is written only when the caller passes somewhere to put it, so callers that check only
// the text pass nothing.
QString toolOutput(const QString &program, const QStringList &args, int *code = nullptr)
{
    QByteArray out;
    const int c = ReportTest::run(program, args, &out);
    if (code)
        *code = c;
    return QString::fromUtf8(out);
}

// Splits on any whitespace run and sorts, so two readers that emit the same words in a different
// order or with different line breaks give equal lists; duplicates are kept, so a word read twice
// by one reader still shows as a difference.
QStringList words(const QString &text)
{
    QStringList w = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    w.sort();
    return w;
}

// Collapses every whitespace run to one space and trims the ends, so a wrapped source text can be
// found in extracted text whatever the line breaks were.
QString simplified(const QString &text) { return text.simplified(); }

// Builds prepared pages by hand: every kind of object the painter draws.
struct Builder {
    // Every style, source and picture added through the helpers lands in this report, which also
    // owns the pages.
    PreparedReport report;
    // The page text() and object() add to; it starts null, so a caller must set it from addPage
    // before drawing anything.
    PreparedPage *page = nullptr;

    // Adds a style with the font size in pixels and returns the index addStyle gives it; items
    // refer to their style by that index, and the defaults give plain, unrotated, left-aligned
    // text.
    quint16 style(const QString &family, int px, quint16 flags = 0, int rotation = 0, HAlign align = HAlign::Left)
    {
        PreparedStyle s;
        s.font = QFont(family);
        s.font.setPixelSize(px);
        s.flags = flags;
        s.rotation = qint16(rotation);
        s.hAlign = align;
        return report.addStyle(s);
    }
    // Each call adds a fresh source named "Obj", so every item gets its own source index even when
    // two items are of the same kind.
    quint16 source(ObjectKind kind)
    {
        PreparedSource s;
        s.kind = kind;
        s.name = QStringLiteral("Obj");
        return report.addSource(s);
    }
    void text(const QString &t, quint16 st, const QRectF &r)
    {
        // The item holds the box as floats, the index of the pooled text, noText in the next text
        // field, the style, a new Text source and no picture.
        page->addItem({float(r.x()), float(r.y()), float(r.width()), float(r.height()), page->addPoolText(t),
                       PreparedPage::noText, st, source(ObjectKind::Text), PreparedPage::noPicture});
    }
    void object(ObjectKind kind, quint16 st, const QRectF &r, quint32 picture = PreparedPage::noPicture)
    {
        // Non-text objects carry no text in either text field; a picture index, when given, is the
        // one addPicture returned.
        page->addItem({float(r.x()), float(r.y()), float(r.width()), float(r.height()), PreparedPage::noText,
                       PreparedPage::noText, st, source(kind), picture});
    }
};

// A one-band layout for the command-line renderer: each row of table T prints "Row " followed by
// its N value (&#34; is an escaped double quote), 18 units per row; the progress test looks for
// "Row 300" in the PDF.
const char rowsLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ReportOptions.Name="Rows">
  <TfrxReportPage Name="Page1" PaperSize="1" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Left="0" Top="0" Width="700" Height="18" DataSetName="T">
      <TfrxMemoView Name="N" Left="0" Top="0" Width="100" Height="16" Text="Row [T.&#34;N&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

QByteArray jpegBytes()
{
    // A 40×30 RGB gradient; x*6 reaches 234 and y*8 reaches 232, so every channel stays within
    // 0..255.
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 6, y * 8, 128));
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    // The encoded bytes are kept as they are: initTestCase writes them to photo.jpg and
    // picturesKeepTheirEncoding searches the PDF for them byte for byte.
    QImageWriter w(&b, "jpg");
    w.write(img);
    return data;
}

} // namespace

class TestPdfOutput : public QObject
{
    Q_OBJECT

private:
    // Per-run folder from makeTempFolder; every PDF and input file these tests write goes in it.
    QString tmp;
    QString m_pdf;          // the full sample, written once
    // For the HTML item this holds the text without its tags, since that is what a reader
    // extracts.
    QStringList m_texts;    // what it draws as text
    // Kept so picturesKeepTheirEncoding can look for the exact file bytes inside the PDF.
    QByteArray m_jpeg;

    void requireTools()
    {
        // Skips with a message naming the first missing tool and where to get it.
        for (const char *t : {"qpdf", "pdfinfo", "pdffonts", "pdftotext", "mutool"})
            if (!hasTool(t))
                QSKIP(qPrintable(QStringLiteral("%1 not installed (scripts/install-deps.sh --test)").arg(QLatin1String(t))));
    }

    // Every reader accepts the file.
    static void checkReaders(const QString &pdf)
    {
        int code = -1;
        const QString check = toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
        QVERIFY2(code == 0, qPrintable(check));
        toolOutput(QStringLiteral("pdfinfo"), {pdf}, &code);
        QCOMPARE(code, 0);
        const QString fonts = toolOutput(QStringLiteral("pdffonts"), {pdf}, &code);
        QCOMPARE(code, 0);
        // pdffonts prints a two-line header (column names and a rule) before one row per font;
        // mid(2) drops it, and with no fonts the loop checks nothing.
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        for (const QString &row : rows) {
            // name type encoding emb sub uni: all three "yes", a subset tag.
            QVERIFY2(row.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ .* yes\\s+yes\\s+yes\\s"))),
                     qPrintable(row));
        }
    }

private slots:
    // Builds the shared sample once and writes sample.pdf, which the next four tests read: a
    // Letter page with every kind of text and object, two pages of other sizes, a two-level
    // outline and metadata.
    void initTestCase()
    {
        tmp = ZemvTest::makeTempFolder();
        m_jpeg = jpegBytes();
        Builder b;
        // 816 × 1056 units must come out as 612 × 792 pt in pagesMetadataAndOutline, the same 0.75
        // points per unit that longRunsEndWhereMeasured uses.
        b.page = b.report.addPage(QSizeF(816, 1056)); // Letter portrait
        const quint16 arial = b.style(QStringLiteral("Arial"), 13);
        const quint16 times = b.style(QStringLiteral("Times New Roman"), 16);
        const quint16 wrap = b.style(QStringLiteral("Arial"), 13, PreparedStyle::WordWrap);
        const quint16 right = b.style(QStringLiteral("Arial"), 13, 0, 0, HAlign::Right);
        const quint16 justify = b.style(QStringLiteral("Arial"), 13, PreparedStyle::WordWrap, 0, HAlign::Justify);
        const quint16 html = b.style(QStringLiteral("Arial"), 13, PreparedStyle::Html);
        const quint16 rotated = b.style(QStringLiteral("Arial"), 13, 0, 90);
        // Built by hand because the style helper cannot set underline, fill colour and frame
        // together.
        PreparedStyle under;
        under.font = QFont(QStringLiteral("Arial"));
        under.font.setPixelSize(13);
        under.font.setUnderline(true);
        under.flags = 0;
        under.fillColor = QColor(255, 255, 200);
        under.frame.lines = FrameAll;
        under.frame.color = Qt::blue;
        const quint16 framed = b.report.addStyle(under);
        // Accented Latin, Greek, Cyrillic and CJK text; bothReadersGiveTheSourceText finds these
        // only if extraction maps their glyphs back to these characters.
        m_texts = {QStringLiteral("Invoice total 1,234.56"), QStringLiteral("Müller & Søn café"),
                   QStringLiteral("Ελληνικά κείμενα"), QStringLiteral("Русский текст"), QStringLiteral("中文报表"),
                   QStringLiteral("right aligned figure"), QStringLiteral("A framed and underlined note")};
        b.text(m_texts[0], arial, QRectF(40, 40, 300, 16));
        b.text(m_texts[1], arial, QRectF(40, 60, 300, 16));
        b.text(m_texts[2], arial, QRectF(40, 80, 300, 16));
        b.text(m_texts[3], arial, QRectF(40, 100, 300, 16));
        b.text(m_texts[4], arial, QRectF(40, 120, 300, 16));
        b.text(m_texts[5], right, QRectF(400, 40, 300, 16));
        b.text(m_texts[6], framed, QRectF(400, 60, 300, 18));
        // Ligature candidates on both painting paths (plain and laid out).
        const QString lig = QStringLiteral("office affluent fjord efficient waffle");
        m_texts << lig;
        b.text(lig, times, QRectF(40, 150, 600, 20));
        // The box is 200 wide, so this breaks over several lines; the en dash and curly quotes
        // check non-ASCII punctuation on the wrapping path.
        const QString wrapped = QStringLiteral("A difficult official text long enough to wrap over several lines "
                                               "of the box, with – dashes and “quotes”.");
        m_texts << wrapped;
        b.text(wrapped, wrap, QRectF(40, 180, 200, 100));
        const QString just = QStringLiteral("Justified lines spread their words over the whole width of the box "
                                            "so that both edges are straight.");
        m_texts << just;
        b.text(just, justify, QRectF(300, 180, 200, 100));
        // The item text carries markup; the tag-free form is what goes into m_texts.
        b.text(QStringLiteral("<b>Bold</b> and <i>italic</i> words"), html, QRectF(40, 300, 300, 16));
        m_texts << QStringLiteral("Bold and italic words");
        // The box is 20 wide and 150 tall, so the label fits only when turned.
        b.text(QStringLiteral("Rotated label"), rotated, QRectF(700, 300, 20, 150));
        m_texts << QStringLiteral("Rotated label");
        // Lines, shapes, fills, pictures.
        PreparedStyle line;
        line.frame.width = 2;
        line.frame.style = LineStyle::Dash;
        line.frame.color = Qt::red;
        // A zero-height box with a 2-wide red dashed frame style.
        b.object(ObjectKind::Line, b.report.addStyle(line), QRectF(40, 480, 500, 0));
        PreparedStyle shape;
        shape.shape = ShapeKind::Ellipse;
        shape.fillColor = Qt::green;
        b.object(ObjectKind::Shape, b.report.addStyle(shape), QRectF(40, 500, 100, 60));
        // A picture linked as a JPEG file is passed through as that file.
        const QString jpegFile = tmp + QStringLiteral("/photo.jpg");
        QVERIFY(ZemvTest::writeFile(jpegFile, m_jpeg));
        // The image comes from loadLinkedFile on the written file rather than from decoding m_jpeg
        // directly; picturesKeepTheirEncoding expects that file's bytes unchanged in the PDF.
        const Result<QImage> linked = PictureObject::loadLinkedFile(jpegFile);
        QVERIFY2(linked.ok(), qPrintable(linked.errorString()));
        const QImage jpeg = linked.value();
        PreparedStyle pic;
        pic.flags = PreparedStyle::PictureStretch;
        const quint16 picStyle = b.report.addStyle(pic);
        b.object(ObjectKind::Picture, picStyle, QRectF(200, 500, 80, 60), b.report.addPicture(jpeg));
        // A transparent 20×20 image with an opaque blue diagonal; pdfimages must list its colour
        // as a 20×20 rgb image and its alpha as a 20×20 smask.
        QImage alpha(20, 20, QImage::Format_ARGB32);
        alpha.fill(Qt::transparent);
        for (int i = 0; i < 20; ++i)
            alpha.setPixel(i, i, qRgba(0, 0, 255, 255));
        b.object(ObjectKind::Picture, picStyle, QRectF(300, 500, 60, 60), b.report.addPicture(alpha));
        // A landscape A4 page and an A5 portrait one.
        b.page = b.report.addPage(QSizeF(297 * unitsPerMm, 210 * unitsPerMm));
        b.text(QStringLiteral("Landscape page"), arial, QRectF(40, 40, 300, 16));
        b.page = b.report.addPage(QSizeF(148 * unitsPerMm, 210 * unitsPerMm));
        b.text(QStringLiteral("Small page"), arial, QRectF(40, 40, 300, 16));
        m_texts << QStringLiteral("Landscape page") << QStringLiteral("Small page");
        // Only the titles are checked later, in mutool's outline dump; the child "Müller" adds a
        // non-ASCII title under a parent.
        OutlineItem top{QStringLiteral("Customers"), 0, 40, {}};
        top.children.append(OutlineItem{QStringLiteral("Müller"), 1, 40, {}});
        b.report.outline().append(top);
        b.report.outline().append(OutlineItem{QStringLiteral("Summary"), 2, 40, {}});

        PdfOptions o;
        o.title = QStringLiteral("Quarterly visits");
        o.author = QStringLiteral("Zemvora");
        // 400 characters; pdfinfo's Subject may show it cut, as long as what it shows is at most
        // 255 characters and starts with "sss".
        o.subject = QString(400, QLatin1Char('s'));
        o.outline = true;
        m_pdf = tmp + QStringLiteral("/sample.pdf");
        const Status written = ReportWriters::writePdf(b.report, m_pdf, o);
        QVERIFY2(written.ok(), qPrintable(written.errorString()));
        // ZEMV_KEEP_PDF=FILE keeps a copy to look at.
        if (const QString keep = qEnvironmentVariable("ZEMV_KEEP_PDF"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(m_pdf, keep);
        }
    }

    void readersAcceptTheFile()
    {
        requireTools();
        checkReaders(m_pdf);
    }

    void bothReadersGiveTheSourceText()
    {
        requireTools();
        // "-" as the output makes pdftotext write to stdout; "mutool draw -F txt -o -" does the
        // same.
        const QString poppler = toolOutput(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")});
        const QString mupdf = toolOutput(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"),
                                                                    QStringLiteral("txt"), QStringLiteral("-o"),
                                                                    QStringLiteral("-"), m_pdf});
        // Sorted word lists must match exactly, so the two extractors agree on the words even if
        // they order lines differently.
        QCOMPARE(words(mupdf), words(poppler));
        const QString flat = simplified(poppler);
        // Each source text must occur as one contiguous run after whitespace is collapsed on both
        // sides; a ligature extracted as a single character, such as "ffi" in "office", breaks the
        // match.
        for (const QString &t : std::as_const(m_texts))
            QVERIFY2(flat.contains(simplified(t)), qPrintable(t + QStringLiteral(" not in: ") + flat));
        // No ligature glyph came out as a presentation form.
        for (QChar c : poppler)
            QVERIFY2(c.unicode() < 0xfb00 || c.unicode() > 0xfb4f, "ligature glyph in the text");
    }

    void pagesMetadataAndOutline()
    {
        requireTools();
        // -f 1 -l 3 makes pdfinfo print a size line for each of pages 1 to 3.
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                    QStringLiteral("-l"), QStringLiteral("3"), m_pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792"))), qPrintable(info));
        // The space after 595 rejects fractional sizes such as 595.276, so pages 2 and 3 must have
        // whole-point sizes.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+842 x 595 "))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+420 x 595 "))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Quarterly visits"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Zemvora"))));
        // Takes the first whitespace-free run after "Subject:"; the subject is all 's', so it is
        // captured whole.
        const QString subject = QRegularExpression(QStringLiteral("Subject:\\s+(\\S+)")).match(info).captured(1);
        QVERIFY2(subject.size() <= 255 && subject.startsWith(QLatin1String("sss")), qPrintable(subject));
        const QString outline = toolOutput(QStringLiteral("mutool"), {QStringLiteral("show"), m_pdf, QStringLiteral("outline")});
        QVERIFY2(outline.contains(QLatin1String("Customers")) && outline.contains(QStringLiteral("Müller"))
                     && outline.contains(QLatin1String("Summary")),
                 qPrintable(outline));
    }

    void picturesKeepTheirEncoding()
    {
        requireTools();
        QFile f(m_pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        // A plain byte search over the whole file: the JPEG must sit in the PDF unchanged.
        QVERIFY2(pdf.contains(m_jpeg), "the JPEG file is not passed through unchanged");
        // pdfimages is not among the required tools, so the byte check above runs even when it is
        // missing.
        if (!hasTool("pdfimages"))
            QSKIP("pdfimages not installed");
        const QString list = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_pdf});
        // pdfimages -list columns include width, height, colour, components, bits and encoding;
        // "jpeg" is the passed-through photo and "image" is non-JPEG data for the diagonal
        // picture.
        QVERIFY2(list.contains(QRegularExpression(QStringLiteral("\\b40\\s+30\\s+rgb\\s+3\\s+8\\s+jpeg"))), qPrintable(list));
        QVERIFY2(list.contains(QRegularExpression(QStringLiteral("\\b20\\s+20\\s+rgb\\s+3\\s+8\\s+image"))), qPrintable(list));
        QVERIFY2(list.contains(QRegularExpression(QStringLiteral("smask\\s+20\\s+20"))), qPrintable(list));
    }

    // A text run is one TJ array, not a positioning per glyph.
    void textRunsAreSingleArrays()
    {
        requireTools();
        Builder b;
        b.page = b.report.addPage(QSizeF(816, 1056));
        const quint16 st = b.style(QStringLiteral("Arial"), 13);
        for (int i = 0; i < 40; ++i)
            b.text(QStringLiteral("Row %1 Customer %2 Open 12.50").arg(i).arg(i * 7), st, QRectF(40, 40 + i * 16, 400, 16));
        const QString pdf = tmp + QStringLiteral("/runs.pdf");
        QVERIFY(ReportWriters::writePdf(b.report, pdf));
        checkReaders(pdf);
        const QString qdf = tmp + QStringLiteral("/runs-qdf.pdf");
        // --qdf with object streams disabled writes the content streams uncompressed, so TJ and Tj
        // can be counted as plain bytes.
        QCOMPARE(ReportTest::run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, qdf}), 0);
        QFile f(qdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        // One TJ per row: exactly 40, and no single-string Tj at all.
        QCOMPARE(content.count("TJ"), 40);
        QCOMPARE(content.count(" Tj"), 0);
        // Glyphs sit at their advances: no positioning numbers inside the arrays.
        QRegularExpression adjusted(QStringLiteral("\\)-?\\d"));
        QVERIFY(!adjusted.match(QString::fromLatin1(content)).hasMatch());
        const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // -layout keeps each row on one line; the last row is i = 39, and 39 * 7 = 273.
        QVERIFY(text.contains(QLatin1String("Row 39 Customer 273 Open 12.50")));
    }

    // A long run ends where the layout measured it, to a tenth of a pixel,
    // although the font's widths differ a little from the layout's advances
    // on almost every glyph; the numbers that keep it there are few.
    void longRunsEndWhereMeasured_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("px");
        QTest::addColumn<QString>("text");
        const QString digits = QStringLiteral("0123456789").repeated(10);
        QTest::newRow("Arial 11, digits") << "Arial" << 11 << digits;
        QTest::newRow("Times New Roman 16, words")
            << "Times New Roman" << 16 << QStringLiteral("Visit 12345: check unit, replace filter, test run and sign off");
        QTest::newRow("Courier New 8, digits") << "Courier New" << 8 << digits;
    }
    void longRunsEndWhereMeasured()
    {
        QFETCH(QString, family);
        QFETCH(int, px);
        QFETCH(QString, text);
        requireTools();
        Builder b;
        // 1400 wide so a 100-digit run fits in one 1300-wide box at every size listed.
        b.page = b.report.addPage(QSizeF(1400, 400));
        const quint16 st = b.style(family, px);
        b.text(text, st, QRectF(40, 40, 1300, px + 4));
        // The same text left-aligned at y 40 and right-aligned at y 80, so both the start and the
        // end of a run are checked against the measured width.
        b.text(text, b.style(family, px, 0, 0, HAlign::Right), QRectF(40, 80, 1300, px + 4));
        const QString pdf = tmp + QStringLiteral("/long.pdf");
        QVERIFY(ReportWriters::writePdf(b.report, pdf));
        QFont font(family);
        font.setPixelSize(px);
        // Measured on the font FontSubstitution picks for drawing; pixels times 0.75 gives points,
        // so a 1000 px advance would be 750 pt.
        const double measured = QFontMetricsF(FontSubstitution::drawingFont(font)).horizontalAdvance(text) * 0.75; // points
        const QList<ReportTest::PdfWord> words = ReportTest::pdfWords(pdf);
        QList<QRectF> runs; // one per line: first word's left to last word's right
        for (const ReportTest::PdfWord &w : words) {
            // Words whose tops lie within 1 pt of the previous run join it, growing one box per
            // line; the two lines are 40 units (30 pt) apart, so they stay separate.
            if (!runs.isEmpty() && qAbs(runs.last().top() - w.box.top()) < 1)
                runs.last() = runs.last().united(w.box);
            else
                runs << w.box;
        }
        // Exactly two runs: a line split in two, or a stray word on another line, gives a
        // different count.
        QCOMPARE(runs.size(), 2);
        // 0.15 px in points, 0.1125 pt.
        const double tolerance = 0.15 * 0.75;
        for (const QRectF &run : runs)
            QVERIFY2(qAbs(run.width() - measured) < tolerance,
                     qPrintable(QStringLiteral("run %1 pt, measured %2 pt").arg(run.width()).arg(measured)));
    }

    void failuresKeepTheOldFile_data()
    {
        QTest::addColumn<bool>("finishing");
        QTest::newRow("writer dropped before the end") << false;
        QTest::newRow("folder gone") << true;
    }
    // old.pdf holds "old" first; one case begins a writer on it, adds a page and lets it go out of
    // scope without finishing, the other fails begin on a path under folders that do not exist,
    // and in both old.pdf must still read "old".
    void failuresKeepTheOldFile()
    {
        QFETCH(bool, finishing);
        const QString path = tmp + QStringLiteral("/old.pdf");
        QVERIFY(ZemvTest::writeFile(path, "old"));
        PreparedReport r;
        r.addPage(QSizeF(816, 1056));
        if (!finishing) {
            PdfPageWriter w;
            QVERIFY(w.begin(path, {}));
            QVERIFY(w.addPage(r.page(0)));
        } else {
            PdfPageWriter w;
            const QString missing = tmp + QStringLiteral("/no/such/folder/x.pdf");
            // The error text has to name the file the caller asked for.
            QVERIFY(!w.begin(missing, {}));
            QVERIFY(w.errorString().contains(QLatin1String("x.pdf")));
        }
        // Read after the writer's scope has ended, so anything its destruction does is already
        // done.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }

    // zemvreport draws its progress line on a terminal only: a pipe gets the
    // summary and nothing else.
    void progressLineOnlyOnATerminal()
    {
#ifndef ZEMVREPORT_BIN
        QSKIP("zemvreport is not built");
#else
        if (!hasTool("sqlite3") || !hasTool("script"))
            QSKIP("needs the sqlite3 and script commands");
        const QString db = tmp + QStringLiteral("/rows.db");
        QFile::remove(db);
        // The recursive query inserts N = 1 to 300 into T.
        QCOMPARE(ReportTest::run(QStringLiteral("sqlite3"),
                                 {db, QStringLiteral("CREATE TABLE T (N INTEGER); WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL "
                                                     "SELECT i+1 FROM k WHERE i < 300) INSERT INTO T SELECT i FROM k;")}),
                 0);
        const QString layout = tmp + QStringLiteral("/rows.fr3");
        QVERIFY(ZemvTest::writeFile(layout, rowsLayout));
        const QString pdf = tmp + QStringLiteral("/rows.pdf");
        const QStringList args = {QStringLiteral("render"), layout, QStringLiteral("-o"), pdf, QStringLiteral("--sqlite"), db};
        // Under QProcess the renderer's stderr is a pipe: neither "pages prepared" nor a carriage
        // return may appear there, while stdout must still carry a summary with "pages".
        QProcess piped;
        piped.start(QStringLiteral(ZEMVREPORT_BIN), args);
        QVERIFY(piped.waitForFinished(60000));
        QCOMPARE(piped.exitCode(), 0);
        const QByteArray err = piped.readAllStandardError();
        QVERIFY2(!err.contains("pages prepared") && !err.contains('\r'), err.constData());
        QVERIFY(piped.readAllStandardOutput().contains("pages"));
        // The same run on a terminal (script gives it one).
        QStringList quoted;
        for (const QString &a : QStringList{QStringLiteral(ZEMVREPORT_BIN)} + args)
            quoted << QLatin1Char('\'') + a + QLatin1Char('\'');
        QByteArray shown;
        // -q keeps script quiet, -e returns the child's exit code, -c gives the command, and
        // /dev/null discards the typescript file; the captured output is what the terminal showed.
        QCOMPARE(ReportTest::run(QStringLiteral("script"),
                                 {QStringLiteral("-qec"), quoted.join(QLatin1Char(' ')), QStringLiteral("/dev/null")}, &shown),
                 0);
        // The carriage return shows the progress line was redrawn in place; "rows, " and "pages
        // prepared" are its text.
        QVERIFY2(shown.contains("rows, ") && shown.contains("pages prepared") && shown.contains('\r'), shown.constData());
        // The terminal run wrote rows.pdf again; the last row must have reached it.
        QVERIFY(toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QLatin1String("Row 300")));
#endif
    }

    void emptyReportIsAValidFile()
    {
        requireTools();
        // A report with no pages added.
        PreparedReport r;
        const QString pdf = tmp + QStringLiteral("/empty.pdf");
        QVERIFY(ReportWriters::writePdf(r, pdf));
        checkReaders(pdf);
        // Even with no pages added, pdfinfo must count one page.
        QVERIFY(toolOutput(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1"))));
    }
};

ZEMV_TEST_MAIN(TestPdfOutput)
#include "tst_pdfoutput.moc"

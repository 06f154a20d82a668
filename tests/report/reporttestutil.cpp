/*
 * Builds report layouts and data sets in code for the tests and reads PDFs back through the
 * Poppler command-line tools. Layouts are built top-down: addPage on a Report, then addBand on
 * that page, then addText on that band. Each new component is inserted into its parent before it
 * is named. run drives an external process, and pdfWords turns its pdftotext output into boxed
 * words per page. hasPoppler lets a test check that both tools are on the path.
 */
#include "reporttestutil.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Zemv;

namespace ReportTest {

ReportPage *addPage(Report &r, int paper, double marginMm)
{
    ReportPage *p = r.addPage();
    p->setPaperSize(paper);
    // The same margin is used on all four sides, so the printable area shrinks by 2 × marginMm in
    // each direction.
    p->setMarginsMm(QMarginsF(marginMm, marginMm, marginMm, marginMm));
    return p;
}

Band *addBand(ReportPage *p, BandKind kind, double top, double height, const QString &name)
{
    auto *b = new Band(kind);
    // The band joins the page before any name is assigned, so the report reached through the page
    // already holds it.
    p->insertChild(b);
    if (name.isEmpty())
        p->report()->assignUniqueName(b);
    else
        b->setName(name);
    // Every band starts at left 0 and spans the page's full printable width; only top and height
    // come from the caller.
    b->setBounds(0, top, p->printableRect().width(), height);
    return b;
}

TextObject *addText(Band *b, const QString &text, double left, double top, double width, double height, const QString &name)
{
    auto *t = new TextObject;
    // The text object is inserted first, so b->report() can reach the report that assigns its
    // unique name.
    b->insertChild(t);
    if (name.isEmpty())
        b->report()->assignUniqueName(t);
    else
        t->setName(name);
    t->setBounds(left, top, width, height);
    t->setText(text);
    return t;
}

MemoryDataSet *schedData(int n, int groupSize)
{
    auto *ds = new MemoryDataSet(QStringLiteral("Sched"));
    ds->addField(QStringLiteral("ItemID"), FieldType::Integer);
    ds->addField(QStringLiteral("Cust"), FieldType::String, 20);
    ds->addField(QStringLiteral("Hours"), FieldType::Float);
    for (int i = 1; i <= n; ++i)
        ds->addRow({i, QStringLiteral("C%1").arg((i - 1) / groupSize + 1), i * 0.5});
    return ds;
}

int run(const QString &program, const QStringList &args, QByteArray *out)
{
    QProcess p;
    p.start(program, args);
    // A program that has not started within 10 seconds yields -1, and out is left untouched.
    if (!p.waitForStarted(10000))
        return -1;
    // Waits up to five minutes; stdout is read only after this wait.
    p.waitForFinished(300000);
    if (out)
        *out = p.readAllStandardOutput();
    // A crash also yields -1, because exitCode is meaningful only after a normal exit.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QList<PdfWord> pdfWords(const QString &pdf)
{
    QByteArray out;
    // The exit code is ignored. If pdftotext cannot start, out stays empty and the returned list
    // is empty.
    run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &out);
    QList<PdfWord> words;
    // Splitting on "<page " leaves everything before the first page at index 0. Index p therefore
    // holds page p - 1, counted from 0.
    const QStringList pages = QString::fromUtf8(out).split(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (int p = 1; p < pages.size(); ++p)
        for (auto it = word.globalMatch(pages.at(p)); it.hasNext();) {
            const auto m = it.next();
            // The xMin/yMin and xMax/yMax pairs become the top-left and bottom-right corners of
            // the word's box.
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
            words.append({p - 1, QRectF(from, to), m.captured(5)});
        }
    return words;
}

bool hasPoppler()
{
    // Both tools must be found; either one missing makes this false.
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

MemoryDataSet *table(const QString &name, const QStringList &fields, const QList<QVariantList> &rows)
{
    auto *ds = new MemoryDataSet(name);
    for (const QString &f : fields)
        ds->addField(f);
    for (const QVariantList &r : rows)
        ds->addRow(r);
    return ds;
}

} // namespace ReportTest

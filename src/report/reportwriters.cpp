/*
 * Writes prepared reports to PDF, or to one image file per page. PdfPageWriter must be driven as
 * begin, then addPage per page, then finish. It paints pages into an in-memory buffer;
 * PdfInfoUpdate then edits those bytes to add document information, the outline and the page
 * heights, and only then is the file written in one piece through QSaveFile. writePdf runs that
 * sequence over a PreparedReport. writeImages renders each page with renderPage, names it with
 * imagePathForPage, and finally deletes higher-numbered files left by an earlier run.
 */
#include "reportwriters.h"

#include "outputtarget.h"
#include "pagepainter.h"
#include "pdfinfoupdate_p.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace Zemv {

// State of one PDF run: the path and options from begin, the PDF bytes the buffer writes into, and
// the page sizes handed to PdfInfoUpdate in finish.
struct PdfPageWriter::Private {
    QString path;
    PdfOptions options;
    QByteArray data;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    PagePainter pagePainter;
    // Size of the previous page; the writer's page size is only set again when the next page
    // differs from it.
    QSizeF lastSize;
    int pages = 0;
    QList<QSizeF> pageSizes;
    QString error;
};

PdfPageWriter::PdfPageWriter() : d(std::make_unique<Private>()) {}
PdfPageWriter::~PdfPageWriter() = default;

QString PdfPageWriter::errorString() const { return d->error; }

// Always returns true; a writer that cannot start painting is reported by the first addPage.
bool PdfPageWriter::begin(const QString &path, const PdfOptions &options)
{
    d->path = path;
    d->options = options;
    d->pages = 0;
    d->data.clear();
    // The PDF is built in memory so that the document information and the
    // outline can be added before it is saved (QSaveFile: complete or nothing).
    d->buffer = std::make_unique<QBuffer>(&d->data);
    d->buffer->open(QIODevice::WriteOnly);
    d->writer = std::make_unique<QPdfWriter>(d->buffer.get());
    // 96 per inch matches the layout units: renderPage also scales by dpi / 96, and the blank page
    // in finish is 816 x 1056 units, 8.5 x 11 inches.
    d->writer->setResolution(96);
    d->writer->setCreator(options.creator);
    d->writer->setTitle(options.title);
    d->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return true;
}

bool PdfPageWriter::addPage(const PreparedPage &page)
{
    // ExactMatch keeps the page's own size instead of letting QPageSize snap it to a nearby
    // standard size.
    const QSizeF mm = page.size() / unitsPerMm;
    const QPageSize ps(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // On the first page the size must be set before QPainter::begin, which opens that page; on
    // later pages the size is changed before newPage so that the new page takes it.
    if (!d->painter) {
        d->writer->setPageSize(ps);
        d->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        d->painter = std::make_unique<QPainter>();
        // On failure the page is neither counted nor recorded in pageSizes.
        if (!d->painter->begin(d->writer.get())) {
            d->error = QStringLiteral("Cannot start the PDF writer");
            return false;
        }
    } else {
        if (page.size() != d->lastSize) {
            d->writer->setPageSize(ps);
            d->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        }
        d->writer->newPage();
    }
    d->lastSize = page.size();
    d->pageSizes.append(page.size());
    d->pagePainter.paint(page, *d->painter);
    ++d->pages;
    return true;
}

bool PdfPageWriter::finish(const QList<OutlineItem> &outline)
{
    // Reached only when addPage never succeeded, since the painter is created on the first page.
    if (!d->painter) {
        // No page at all: one empty Letter page keeps the file valid.
        PreparedReport empty;
        PreparedPage *p = empty.addPage(QSizeF(816, 1056));
        addPage(*p);
    }
    // Ending the painter completes the PDF in d->data; writer and buffer are dropped before
    // PdfInfoUpdate edits those bytes.
    d->painter->end();
    d->painter.reset();
    d->writer.reset();
    d->buffer.reset();
    PdfInfoUpdate upd;
    upd.author = d->options.author;
    upd.subject = d->options.subject;
    upd.title = d->options.title;
    upd.creator = d->options.creator;
    if (d->options.outline)
        upd.outline = outline;
    upd.pageHeights = d->pageSizes;
    QString err;
    // apply rewrites d->data in place; its message becomes errorString().
    if (!upd.apply(&d->data, &err)) {
        d->error = err;
        return false;
    }
    if (!OutputTarget::check(d->path, &d->error))
        return false;
    QSaveFile f(d->path);
    // QSaveFile only replaces the target on commit, so any open, write or commit failure leaves an
    // existing file untouched.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !OutputTarget::writeAll(f, d->data.constData(), d->data.size()) || !f.commit()) {
        d->error = QStringLiteral("Cannot write %1: %2").arg(d->path, f.errorString());
        return false;
    }
    // Frees the finished PDF's bytes once they are on disk.
    d->data.clear();
    return true;
}

namespace ReportWriters {

// Empty title, author and subject fall back to the report's own. The first failing page stops the
// loop and finish is then skipped, so no file is written; the message is copied only when error is
// non-null.
bool writePdf(const PreparedReport &report, const QString &path, const PdfOptions &options, QString *error)
{
    PdfOptions o = options;
    if (o.title.isEmpty()) o.title = report.title();
    if (o.author.isEmpty()) o.author = report.author();
    if (o.subject.isEmpty()) o.subject = report.subject();
    PdfPageWriter w;
    bool ok = w.begin(path, o);
    for (int i = 0; ok && i < report.pageCount(); ++i)
        ok = w.addPage(report.page(i));
    ok = ok && w.finish(report.outline());
    if (!ok && error)
        *error = w.errorString();
    return ok;
}

// Out-of-range n gives a null image. Example: an 816 x 1056 page at 300 dpi scales by 3.125 to
// 2550 x 3300 pixels; qMax keeps each side at least one pixel.
QImage renderPage(const PreparedReport &report, int n, double dpi)
{
    if (n < 0 || n >= report.pageCount())
        return {};
    const QSizeF size = report.page(n).size();
    const double scale = dpi / 96.0;
    QImage img(qMax(1, qRound(size.width() * scale)), qMax(1, qRound(size.height() * scale)), QImage::Format_RGB32);
    img.setDotsPerMeterX(3780); // paint at 96 dpi; the painter scales
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        report.paintPage(n, p);
    }
    // After painting, the image's metadata states the requested resolution: 300 / 0.0254 rounds to
    // 11811 dots per meter.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

// The page number goes before the suffix: "out/report.jpg", 3 gives "out/report-3.jpg"; without a
// suffix "out/report", 2 gives "out/report-2.png".
QString imagePathForPage(const QString &path, int n)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    QString base = path;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix.isEmpty() ? QStringLiteral("png") : suffix);
}

// Counts upward from pages + 1 and stops at the first number that is not a regular file, is a
// symlink or cannot be removed.
void removeImagePagesAfter(const QString &path, int pages)
{
    // The pages of an earlier, longer run would read as part of this one.
    for (int n = pages + 1;; ++n) {
        const QString stale = imagePathForPage(path, n);
        const QFileInfo info(stale);
        if (!info.isFile() || info.isSymLink() || !QFile::remove(stale))
            break;
    }
}

// The format comes from the suffix, case-insensitively, and "jpeg" counts as "jpg". The page files
// themselves keep the suffix as given.
bool writeImages(const PreparedReport &report, const QString &path, double dpi, QStringList *written, QString *error)
{
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpeg")
        format = "jpg";
    if (format != "png" && format != "jpg") {
        if (error)
            *error = QStringLiteral("Unknown image format \"%1\" (png, jpg)").arg(QString::fromLatin1(format));
        return false;
    }
    // Each page is committed on its own. A failure returns at once, so the pages before it stay
    // written and stale files are not swept.
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString out = imagePathForPage(path, i + 1);
        const QImage img = renderPage(report, i, dpi);
        if (!OutputTarget::check(out, error))
            return false;
        QSaveFile f(out);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error) *error = QStringLiteral("Cannot write %1: %2").arg(out, f.errorString());
            return false;
        }
        QImageWriter w(&f, format);
        if (format == "jpg")
            w.setQuality(90);
        if (!w.write(img)) {
            if (error) *error = QStringLiteral("Cannot write %1: %2").arg(out, w.errorString());
            return false;
        }
        if (!f.commit()) { // a failed write (a full disk) surfaces here with its reason
            if (error) *error = QStringLiteral("Cannot write %1: %2").arg(out, f.errorString());
            return false;
        }
        if (written)
            written->append(out);
    }
    // Runs only after every page succeeded; with zero pages it removes from "-1" upward.
    removeImagePagesAfter(path, report.pageCount());
    return true;
}

} // namespace ReportWriters
} // namespace Zemv

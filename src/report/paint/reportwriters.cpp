/*
 * Writes a prepared report out as a PDF or as one image file per page. PdfPageWriter expects
 * begin, then addPage for each page, then finish. By default pages go through the engine's own
 * paint device straight into a QSaveFile, which is committed only in finish. With ZEMV_PDF_ENGINE
 * set to qt, pages are painted by QPdfWriter into a memory buffer, PdfInfoUpdate amends that
 * buffer, and the whole file is written at the end. writePdf runs that sequence for a whole
 * report. writeImages renders each page into a hidden temporary beside its target, renames the
 * temporaries into place only once all are written, then removes higher-numbered pages left by an
 * earlier run.
 */
#include "reportwriters.h"

#include "outputtarget.h"
#include "pagepainter.h"
#include "pdfinfoupdate_p.h"
#include "report/pdf/pdfpaintdevice.h"
#include "core/staletemporaries.h"
#include "core/wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace Zemv {

namespace {

// Readers show the subject in one line of a dialog; a report's description
// can be pages long.
constexpr int maxSubject = PdfOptions::maxSubject;

// The result is never longer than maxSubject. A 300-character subject keeps its first 254
// characters, loses any trailing spaces, and gains one ellipsis, so it ends at 255 characters or
// fewer.
QString cappedSubject(const QString &subject)
{
    if (subject.size() <= maxSubject)
        return subject;
    return subject.left(maxSubject - 1).trimmed() + QChar(0x2026);
}

// Recurses through the children in order, so the device gets the same tree, with text, page and y
// passed through unchanged.
Pdf::OutlineEntry outlineEntry(const OutlineItem &item)
{
    Pdf::OutlineEntry e{item.text, item.page, item.y, {}};
    for (const OutlineItem &c : item.children)
        e.children.append(outlineEntry(c));
    return e;
}

} // namespace

// Two ways to PDF: the engine's own paint device (streamed to the file page
// by page, text runs as TJ arrays, HarfBuzz subsets) and, kept for
// comparison runs only (ZEMV_PDF_ENGINE=qt), Qt's QPdfWriter built in memory.
struct PdfPageWriter::Private {
    // Used in error messages and, on the Qt path, as the target of the single final write.
    QString path;
    PdfOptions options;
    PagePainter pagePainter;
    std::unique_ptr<QPainter> painter;
    // Size of each page in the order added; the Qt path hands these to PdfInfoUpdate as
    // pageHeights for bookmark positions.
    QList<QSizeF> pageSizes;
    int pages = 0;
    QString error;
    // Own engine.
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<Pdf::PaintDevice> device;
    // Qt's writer.
    bool useQt = false;
    // Holds the whole PDF made by Qt; buffer writes into it, so it has to outlive buffer and
    // writer.
    QByteArray data;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfWriter> writer;
    // Size of the previous Qt page, so the page size and margins are set again only when a page
    // differs.
    QSizeF lastSize;

    bool addPageQt(const PreparedPage &page);
    bool finishQt(const QList<OutlineItem> &outline);
};

PdfPageWriter::PdfPageWriter() : d(std::make_unique<Private>()) {}
PdfPageWriter::~PdfPageWriter()
{
    // Members are destroyed in reverse order, so device and writer would go before painter; ending
    // the painter here first keeps its end from reaching a device that is already gone.
    if (d->painter && d->painter->isActive())
        d->painter->end();
    if (d->file)
        d->file->cancelWriting(); // an unfinished file never replaces the old one
}

QString PdfPageWriter::errorString() const { return d->error; }

bool PdfPageWriter::begin(const QString &path, const PdfOptions &options)
{
    d->path = path;
    d->options = options;
    // The subject is capped once in the stored copy, and both paths read their document
    // information from d->options later.
    d->options.subject = cappedSubject(options.subject);
    d->pages = 0;
    // Read again at each begin; only the exact value qt selects QPdfWriter.
    d->useQt = qgetenv("ZEMV_PDF_ENGINE") == "qt";
    if (d->useQt) {
        // The PDF is built in memory so that the document information and the
        // outline can be added before it is saved (QSaveFile: complete or nothing).
        d->data.clear();
        d->buffer = std::make_unique<QBuffer>(&d->data);
        d->buffer->open(QIODevice::WriteOnly);
        d->writer = std::make_unique<QPdfWriter>(d->buffer.get());
        // At 96 dpi one device pixel is one layout unit, the same scale renderPage paints at.
        d->writer->setResolution(96);
        d->writer->setCreator(options.creator);
        d->writer->setTitle(options.title);
        d->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        return true;
    }
    // The own-engine path checks the target and opens the file before any page is written; the Qt
    // path checks only in finishQt.
    if (const Status allowed = OutputTarget::check(path); !allowed) {
        d->error = allowed.errorString();
        return false;
    }
    StaleTemporaries::remove(path);
    d->file = std::make_unique<QSaveFile>(path);
    // Unbuffered, so each page the device streams goes to the file without sitting in a QFile
    // buffer.
    if (!d->file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        d->error = QStringLiteral("Cannot write %1: %2").arg(path, d->file->errorString());
        d->file.reset();
        return false;
    }
    StaleTemporaries::hold(d->file->handle());
    return true;
}

bool PdfPageWriter::addPage(const PreparedPage &page)
{
    if (d->useQt)
        return d->addPageQt(page);
    if (!d->file) {
        d->error = QStringLiteral("The PDF writer was not started");
        return false;
    }
    // Device and painter are created at the first page because the device is opened with that
    // page's size; every later page only starts a new page of its own size.
    if (!d->device) {
        d->device = std::make_unique<Pdf::PaintDevice>();
        d->device->open(d->file.get(), page.size());
        d->painter = std::make_unique<QPainter>();
        if (!d->painter->begin(d->device.get())) {
            d->error = QStringLiteral("Cannot start the PDF writer");
            return false;
        }
    } else if (!d->device->newPage(page.size())) {
        d->error = QStringLiteral("Cannot write %1: %2").arg(d->path, d->device->errorString());
        return false;
    }
    d->pageSizes.append(page.size());
    d->pagePainter.paint(page, *d->painter);
    ++d->pages;
    return true;
}

bool PdfPageWriter::finish(const QList<OutlineItem> &outline)
{
    if (d->useQt)
        return d->finishQt(outline);
    if (!d->file) {
        d->error = QStringLiteral("The PDF writer was not started");
        return false;
    }
    // finish with no pages still produces a valid file. A Letter page of 816 by 1056 layout units
    // (8.5 by 11 inches at 96) goes through addPage, which also creates the device and painter.
    if (!d->device) {
        // No page at all: one empty Letter page keeps the file valid.
        PreparedReport empty;
        PreparedPage *p = empty.addPage(QSizeF(816, 1056));
        if (!addPage(*p))
            return false;
    }
    // The painter ends before the device finishes, so the last page is complete before the closing
    // objects are written.
    d->painter->end();
    d->painter.reset();
    Pdf::DocumentInfo info;
    info.title = d->options.title;
    info.author = d->options.author;
    info.subject = d->options.subject;
    info.creator = d->options.creator;
    QList<Pdf::OutlineEntry> entries;
    // Without options.outline the outline passed in is ignored and the device gets an empty list.
    if (d->options.outline)
        for (const OutlineItem &it : outline)
            entries.append(outlineEntry(it));
    const bool ok = d->device->finish(info, entries);
    // commit runs only after the device has finished. The message takes the device's reason when
    // finishing failed, and the file's reason when only commit failed. Resetting the uncommitted
    // QSaveFile discards it and leaves the old target in place.
    if (!ok || !d->file->commit()) {
        d->error = QStringLiteral("Cannot write %1: %2")
                       .arg(d->path, ok ? d->file->errorString() : d->device->errorString());
        d->file.reset();
        return false;
    }
    d->file.reset();
    d->device.reset();
    return true;
}

bool PdfPageWriter::Private::addPageQt(const PreparedPage &page)
{
    // Size converted to millimetres for QPageSize; ExactMatch keeps that size instead of snapping
    // it to a nearby standard size.
    const QSizeF mm = page.size() / unitsPerMm;
    const QPageSize ps(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (!painter) {
        writer->setPageSize(ps);
        writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        painter = std::make_unique<QPainter>();
        if (!painter->begin(writer.get())) {
            error = QStringLiteral("Cannot start the PDF writer");
            return false;
        }
    } else {
        if (page.size() != lastSize) {
            writer->setPageSize(ps);
            writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        }
        writer->newPage();
    }
    lastSize = page.size();
    pageSizes.append(page.size());
    pagePainter.paint(page, *painter);
    ++pages;
    return true;
}

bool PdfPageWriter::Private::finishQt(const QList<OutlineItem> &outline)
{
    // Same fallback Letter page as finish uses.
    if (!painter) {
        PreparedReport empty;
        PreparedPage *p = empty.addPage(QSizeF(816, 1056));
        addPageQt(*p);
    }
    painter->end();
    painter.reset();
    // painter->end has already completed the document into data; writer and buffer are released
    // before data is amended.
    writer.reset();
    buffer.reset();
    PdfInfoUpdate upd;
    upd.author = options.author;
    upd.subject = options.subject;
    upd.title = options.title;
    upd.creator = options.creator;
    if (options.outline)
        upd.outline = outline;
    upd.pageHeights = pageSizes;
    // apply adds author, subject and bookmarks to data in place, as an incremental update.
    if (const Status updated = upd.apply(&data); !updated) {
        error = updated.errorString();
        return false;
    }
    // The target is checked only now, once the whole PDF is in memory; writeWholeFile then writes
    // it in one go.
    if (const Status allowed = OutputTarget::check(path); !allowed) {
        error = allowed.errorString();
        return false;
    }
    if (const Status written = writeWholeFile(path, data); !written) {
        error = written.errorString();
        return false;
    }
    data.clear();
    return true;
}

namespace ReportWriters {

// Empty option fields fall back to the report's own title, author and subject, and begin then caps
// the subject. The first step that fails skips all later ones, and its error string is returned.
Status writePdf(const PreparedReport &report, const QString &path, const PdfOptions &options)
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
    if (!ok)
        return Failure(w.errorString());
    return {};
}

// An out-of-range page gives a null image. An 816 by 1056 page at 300 dpi has scale 3.125 and
// gives a 2550 by 3300 image; each side is at least one pixel.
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
    // After painting, the resolution is set to the requested dpi so the file records the page's
    // physical size: 300 dpi gives 11811 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

// The suffix and its dot are cut from the whole path, then "-n" and the suffix are appended:
// report.jpeg with 3 gives report-3.jpeg, and a path with no suffix gets png, so out gives
// out-3.png.
QString imagePathForPage(const QString &path, int n)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    QString base = path;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix.isEmpty() ? QStringLiteral("png") : suffix);
}

void removeImagePagesAfter(const QString &path, int pages)
{
    // The pages of an earlier, longer run would read as part of this one.
    for (int n = pages + 1;; ++n) {
        const QString stale = imagePathForPage(path, n);
        const QFileInfo info(stale);
        // Stops at the first number that is missing, is not a regular file, is a symbolic link, or
        // cannot be removed, so any gap ends the cleanup.
        if (!info.isFile() || info.isSymLink() || !QFile::remove(stale))
            break;
    }
}

Result<QStringList> writeImages(const PreparedReport &report, const QString &path, double dpi)
{
    // The format comes from the lower-cased suffix, with jpeg treated as jpg; any other suffix, an
    // empty one included, is refused before any file is touched.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpeg")
        format = "jpg";
    if (format != "png" && format != "jpg")
        return Failure(QStringLiteral("Unknown image format \"%1\" (png, jpg)").arg(QString::fromLatin1(format)));
    // Every page is written to a temporary beside its target first and moved
    // into place only once all of them are whole: a run that fails on the way
    // (a full disk) leaves the earlier set of pages as it was.
    std::vector<std::unique_ptr<QTemporaryFile>> staged;
    QStringList targets;
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString out = imagePathForPage(path, i + 1);
        // A refused target ends the run before any rename; the temporaries already staged are
        // removed when staged goes out of scope.
        if (const Status allowed = OutputTarget::check(out); !allowed)
            return Failure(allowed.errorString());
        const QFileInfo target(out);
        StaleTemporaries::remove(out);
        // The temporary is hidden: a dot, the target's name and six random characters, in the
        // target's own directory, so the later rename stays on one file system.
        auto file = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                                     + QStringLiteral(".XXXXXX"));
        if (!file->open())
            return Failure(QStringLiteral("Cannot write %1: %2").arg(out, file->errorString()));
        StaleTemporaries::hold(file->handle());
        // An existing target's permissions carry over to its replacement; a new file gets read and
        // write for the owner and read for group and others.
        file->setPermissions(target.exists() ? target.permissions()
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QImageWriter w(file.get(), format);
        if (format == "jpg")
            w.setQuality(90);
        if (!w.write(renderPage(report, i, dpi))) {
            // The file's own reason ("No space left on device") says more than the writer's.
            const QString reason = file->error() != QFileDevice::NoError ? file->errorString() : w.errorString();
            return Failure(QStringLiteral("Cannot write %1: %2").arg(out, reason));
        }
        // A failed write (a full disk) surfaces here with its reason.
        if (!file->flush() || file->error() != QFileDevice::NoError)
            return Failure(QStringLiteral("Cannot write %1: %2").arg(out, file->errorString()));
        staged.push_back(std::move(file));
        targets.append(out);
    }
    // Temporaries are renamed onto their targets in page order; ::rename replaces an existing
    // target.
    for (size_t i = 0; i < staged.size(); ++i) {
        QTemporaryFile &file = *staged[i];
        if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(targets.at(int(i))).constData())
            != 0)
            return Failure(QStringLiteral("Cannot write %1: %2").arg(targets.at(int(i)), qt_error_string(errno)));
        // Once renamed, the temporary's name no longer exists, so its auto-removal is turned off.
        file.setAutoRemove(false);
    }
    // Higher-numbered pages of a longer earlier run are removed only after every page of this run
    // is in place.
    removeImagePagesAfter(path, report.pageCount());
    return targets;
}

} // namespace ReportWriters
} // namespace Zemv

/*
 * Drives the document side of the PDF paint device. open() reserves the catalog, page tree and
 * shared resource objects up front. Each newPage() flushes the finished page's content stream and
 * page object. finish() writes the fonts, the single resource dictionary every page refers to, the
 * page tree, the outline, the info dictionary and the trailer. Images and their soft masks are
 * written as soon as they are met, cached by QImage cache key, and metric() describes the page as
 * 96 dpi so layout units map one to one onto device pixels.
 */
#include "pdfpaintdevice_p.h"

namespace Zemv::Pdf {

QByteArray PaintDevice::Private::image(const QImage &source)
{
    // Images that share a cacheKey get back the first name, so a repeated picture is written once.
    const qint64 key = source.cacheKey();
    auto it = images.find(key);
    if (it != images.end())
        return it->second;
    // Names follow the cache size, so the third new image is "Im3".
    const QByteArray name = "Im" + QByteArray::number(qulonglong(images.size() + 1));
    const int obj = writer->reserve();
    const QByteArray size = "/Width " + QByteArray::number(source.width()) + " /Height "
                            + QByteArray::number(source.height()) + " /BitsPerComponent 8";
    // Without that text entry the decoded bytes are empty, jpegComponents returns 0, and the image
    // takes the re-encoding path.
    const QByteArray jpeg = QByteArray::fromBase64(source.text(PaintDevice::jpegSourceKey()).toLatin1());
    const int components = jpegComponents(jpeg);
    if (components == 1 || components == 3) {
        // The JPEG file itself: no second lossy pass, no growth. (CMYK files
        // are re-encoded: readers disagree on their inverted Adobe form.)
        const bool gray = components == 1;
        writer->writeStream(obj,
                            "/Type /XObject /Subtype /Image " + size + " /ColorSpace "
                                + (gray ? "/DeviceGray" : "/DeviceRGB") + " /Filter /DCTDecode",
                            jpeg, false);
    } else {
        const bool gray = source.isGrayscale();
        const bool alpha = source.hasAlphaChannel();
        int smask = 0;
        if (alpha) {
            const QImage a = source.convertToFormat(QImage::Format_ARGB32);
            QByteArray mask;
            mask.reserve(qsizetype(a.width()) * a.height());
            bool opaque = true;
            for (int y = 0; y < a.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(a.constScanLine(y));
                for (int x = 0; x < a.width(); ++x) {
                    mask += char(qAlpha(line[x]));
                    opaque = opaque && qAlpha(line[x]) == 255;
                }
            }
            // A soft mask is written only when some pixel is below 255; with a fully opaque alpha
            // channel smask stays 0 and no /SMask entry is added.
            if (!opaque) {
                smask = writer->reserve();
                writer->writeStream(smask,
                                    "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray", mask);
            }
        }
        const QImage px = source.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        // QImage pads scan lines to 4 bytes, so only the pixel bytes are copied: a 5-pixel RGB
        // line copies 15 of its 16 bytes.
        const int bpl = px.width() * (gray ? 1 : 3);
        QByteArray data;
        data.reserve(qsizetype(bpl) * px.height());
        for (int y = 0; y < px.height(); ++y)
            data.append(reinterpret_cast<const char *>(px.constScanLine(y)), bpl);
        writer->writeStream(obj,
                            "/Type /XObject /Subtype /Image " + size + " /ColorSpace "
                                + (gray ? "/DeviceGray" : "/DeviceRGB")
                                + (smask ? " /SMask " + ObjectWriter::ref(smask) : QByteArray()),
                            data);
    }
    // These entries go into the shared /XObject dictionary that finish() writes.
    imageResources += '/' + name + ' ' + ObjectWriter::ref(obj) + ' ';
    images.emplace(key, name);
    return name;
}

void PaintDevice::Private::writeOutline(const QList<OutlineEntry> &items, int parent, int *count, int *first,
                                        int *last)
{
    // Every sibling's number is reserved first, so each entry can name its /Prev and /Next before
    // those are written.
    std::vector<int> ids;
    for (int i = 0; i < items.size(); ++i)
        ids.push_back(writer->reserve());
    *first = ids.empty() ? 0 : ids.front();
    *last = ids.empty() ? 0 : ids.back();
    *count = int(ids.size());
    for (int i = 0; i < items.size(); ++i) {
        const OutlineEntry &e = items[i];
        QByteArray o = "<< /Title " + ObjectWriter::textString(e.title) + " /Parent " + ObjectWriter::ref(parent);
        if (i > 0)
            o += " /Prev " + ObjectWriter::ref(ids[size_t(i - 1)]);
        if (i + 1 < items.size())
            o += " /Next " + ObjectWriter::ref(ids[size_t(i + 1)]);
        if (!e.children.isEmpty()) {
            int c = 0, f = 0, l = 0;
            // The children are written first, and they return this entry's /First, /Last and
            // count.
            writeOutline(e.children, ids[size_t(i)], &c, &f, &l);
            // Closed entries: a negative count.
            o += " /First " + ObjectWriter::ref(f) + " /Last " + ObjectWriter::ref(l) + " /Count -"
                 + QByteArray::number(c);
        }
        // An entry whose page was never written gets no /Dest.
        if (e.page >= 0 && size_t(e.page) < pageObjects.size()) {
            // The top-based layout y becomes points from the bottom: on a 1056-unit page (792 pt),
            // y 96 lands at 792 - 72 = 720.
            const double y = mediaBox(pageHeights[size_t(e.page)]) - e.y * ptPerUnit;
            o += " /Dest [" + ObjectWriter::ref(pageObjects[size_t(e.page)]) + " /XYZ 0 " + ObjectWriter::number(y)
                 + " 0]";
        }
        o += " >>";
        writer->writeObject(ids[size_t(i)], o);
    }
}

// The engine gets the Private pointer so its drawing lands in this document's content and
// resources.
PaintDevice::PaintDevice() : d(std::make_unique<Private>()) { d->engine = std::make_unique<PaintEngine>(d.get()); }
PaintDevice::~PaintDevice() = default;

QPaintEngine *PaintDevice::paintEngine() const { return d->engine.get(); }

// The open page is not in pageObjects yet, so it is counted on its own.
int PaintDevice::pageCount() const { return int(d->pageObjects.size()) + (d->pageOpen ? 1 : 0); }
// A font error stored in d->error comes first; otherwise the writer's device error is reported.
QString PaintDevice::errorString() const { return d->error.isEmpty() && d->writer ? d->writer->errorString() : d->error; }

bool PaintDevice::open(QIODevice *out, const QSizeF &firstPageSize)
{
    d->writer = std::make_unique<ObjectWriter>(out);
    // These are reserved before any page so that pages and the catalog can refer to them; they get
    // numbers 1, 2 and 3.
    d->catalog = d->writer->reserve();
    d->pages = d->writer->reserve();
    d->resources = d->writer->reserve();
    d->startPage(firstPageSize);
    return d->writer->ok();
}

bool PaintDevice::newPage(const QSizeF &size)
{
    if (!d->writer)
        return false;
    d->endPage();
    d->startPage(size);
    return d->writer->ok();
}

bool PaintDevice::finish(const DocumentInfo &info, const QList<OutlineEntry> &outline)
{
    if (!d->writer)
        return false;
    d->endPage();
    ObjectWriter &w = *d->writer;
    // Fonts are written only after the last page, once their glyph sets are complete. A font that
    // fails stops finish before the trailer.
    for (EmbeddedFont *f : d->fontOrder) {
        if (const Status written = f->write(w); !written) {
            d->error = written.errorString();
            return false;
        }
    }
    QByteArray fonts;
    for (EmbeddedFont *f : d->fontOrder)
        fonts += '/' + f->resourceName() + ' ' + ObjectWriter::ref(f->objectNumber()) + ' ';
    QByteArray res = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!fonts.isEmpty())
        res += " /Font << " + fonts + ">>";
    if (!d->imageResources.isEmpty())
        res += " /XObject << " + d->imageResources + ">>";
    if (!d->alphaResources.isEmpty())
        res += " /ExtGState << " + d->alphaResources + ">>";
    // One dictionary serves every page, listing all fonts, images and opacity states of the whole
    // document.
    w.writeObject(d->resources, res + " >>");
    // The page tree: one level (readers handle large /Kids arrays well).
    QByteArray kids;
    kids.reserve(qsizetype(d->pageObjects.size()) * 10);
    for (int p : d->pageObjects)
        kids += QByteArray::number(p) + " 0 R ";
    w.writeObject(d->pages, "<< /Type /Pages /Kids [" + kids + "] /Count "
                                + QByteArray::number(qulonglong(d->pageObjects.size())) + " >>");
    QByteArray catalog = "<< /Type /Catalog /Pages " + ObjectWriter::ref(d->pages);
    if (!outline.isEmpty()) {
        // The outline root is reserved before its entries so they can name it as /Parent.
        const int root = w.reserve();
        int count = 0, first = 0, last = 0;
        d->writeOutline(outline, root, &count, &first, &last);
        w.writeObject(root, "<< /Type /Outlines /First " + ObjectWriter::ref(first) + " /Last "
                                + ObjectWriter::ref(last) + " /Count " + QByteArray::number(count) + " >>");
        catalog += " /Outlines " + ObjectWriter::ref(root) + " /PageMode /UseOutlines";
    }
    w.writeObject(d->catalog, catalog + " >>");
    const int infoObj = w.reserve();
    QByteArray infoDict = "<<";
    auto add = [&](const char *key, const QString &v) {
        if (!v.isEmpty())
            infoDict += QByteArray(" /") + key + ' ' + ObjectWriter::textString(v);
    };
    add("Title", info.title);
    add("Author", info.author);
    add("Subject", info.subject);
    add("Keywords", info.keywords);
    add("Creator", info.creator);
    add("Producer", info.producer.isEmpty() ? QStringLiteral("Zemvora report engine") : info.producer);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    infoDict += " /CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>";
    w.writeObject(infoObj, infoDict);
    // The ID hashes the title, a millisecond timestamp and the byte count, so two runs of the same
    // report get different IDs.
    const QByteArray id = QCryptographicHash::hash(
        (info.title + now.toString(Qt::ISODateWithMs) + QString::number(w.bytesWritten())).toUtf8(),
        QCryptographicHash::Md5);
    w.finish(d->catalog, infoObj, id);
    return w.ok();
}

int PaintDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return qRound(d->pageSize.width());
    case PdmHeight: return qRound(d->pageSize.height());
    // Converts 96-dpi units to millimetres: 816 units gives 215.9, rounded to 216.
    case PdmWidthMM: return qRound(d->pageSize.width() * 25.4 / 96);
    case PdmHeightMM: return qRound(d->pageSize.height() * 25.4 / 96);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

} // namespace Zemv::Pdf

#pragma once

// A PDF file as a paint device: QPainter draws into it like into any other
// device (the page painter, the preview and the printer share one path), and
// every page goes to the file as soon as the next one starts, so memory does
// not grow with the number of pages.
//
// Coordinates are layout units (1/96 inch), origin at the top-left corner of
// the page. Text is written as text: one TJ array per run, fonts embedded as
// subsets (HarfBuzz), ToUnicode maps so readers extract the characters drawn.
// Pictures are Flate-compressed, or passed through unchanged when they carry
// their JPEG file (jpegSourceKey). Lines, fills, paths, clipping, rotation and
// opacity are written as PDF operators.

#include <QList>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

namespace Zemv::Pdf {

class PaintEngine;

// A bookmark of the outline: its page (0-based), its place from the top of
// that page (layout units) and its children.
struct OutlineEntry {
    QString title;
    int page = 0;
    double y = 0;
    QList<OutlineEntry> children;
};

struct DocumentInfo {
    QString title, author, subject, keywords, creator, producer;
};

class PaintDevice : public QPaintDevice
{
public:
    PaintDevice();
    ~PaintDevice() override;

    // Starts the file on `out` (kept open by the caller) with the first page's size.
    bool open(QIODevice *out, const QSizeF &firstPageSize);
    // Ends the current page and starts the next one, which may have another
    // size and orientation (layout units).
    bool newPage(const QSizeF &size);
    // Ends the last page and writes fonts, resources, outline, document
    // information and the cross-reference table. The painter must have ended.
    bool finish(const DocumentInfo &info, const QList<OutlineEntry> &outline);

    int pageCount() const;
    QString errorString() const;

    // A QImage whose text under this key holds the JPEG file it was decoded
    // from (base64) is written as that JPEG, not re-encoded.
    static QString jpegSourceKey() { return QStringLiteral("ZemvJpegSource"); }

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class PaintEngine;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zemv::Pdf

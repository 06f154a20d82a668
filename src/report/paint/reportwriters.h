#pragma once

#include "core/result.h"
#include "report/preparation/preparedreport.h"

#include <QString>

#include <memory>

class QIODevice;

namespace Zemv {

// PDF of prepared pages through the engine's own PDF paint device
// (pdf/pdfpaintdevice.h): text as text in embedded subset fonts with ToUnicode
// maps, title/author/subject (the subject cut at 255 characters) and, when
// `outline` is set, the report outline as bookmarks. Pages go to the file as
// they are added; the file appears complete or not at all.
struct PdfOptions {
    QString title;   // empty: the report's title
    QString author;  // empty: the report's author
    QString subject; // empty: the report's subject (cut to maxSubject characters)
    static constexpr int maxSubject = 255;
    QString creator = QStringLiteral("Zemvora");
    bool outline = false;
};

// Writes page after page (streaming: a page can be released once written).
class PdfPageWriter
{
public:
    PdfPageWriter();
    ~PdfPageWriter();
    // Writes through QSaveFile: the target appears complete or not at all.
    bool begin(const QString &path, const PdfOptions &options);
    bool addPage(const PreparedPage &page);
    // Finishes the file; outline is used when the options ask for it.
    bool finish(const QList<OutlineItem> &outline = {});
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

namespace ReportWriters {

Status writePdf(const PreparedReport &report, const QString &path, const PdfOptions &options = {});

// Page n as an image at `dpi` (white background).
QImage renderPage(const PreparedReport &report, int n, double dpi = 96);
// One file per page: for "out.png" -> out-1.png, out-2.png, ...; format from the
// suffix (png, jpg/jpeg). The written paths, in page order.
Result<QStringList> writeImages(const PreparedReport &report, const QString &path, double dpi = 96);
QString imagePathForPage(const QString &path, int n); // n 1-based
// Removes the page images numbered after `pages` (pages of an earlier, longer
// run into the same name), stopping at the first number that is not there.
void removeImagePagesAfter(const QString &path, int pages);

} // namespace ReportWriters
} // namespace Zemv

#pragma once

// The prepared report: the pages that preparation produced, ready to paint and
// to export. This is the model the preview, the printer, PDF, page images and
// the text exporters (HTML, CSV, TXT, RTF, spreadsheet XML) read.
//
// Units: every rectangle is in layout units (1/96 inch) relative to the top-left
// corner of the paper (margins included). Fonts carry point sizes.
//
// Storage is compact: a prepared object is a 32-byte record on its page
// (PreparedPage::Item) plus its text as UTF-8 in the page's text pool; fonts,
// colours, frames and alignment are shared style records of the report, and
// the layout object an item came from (name, band, data set) is a shared
// source record. PreparedObject is a light read-only view made on demand.

#include "report/model/reporttypes.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QHash>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <shared_mutex>
#include <vector>

class QPainter;

namespace Zemv {

class PreparedReport;
class PreparedPage;

// Style of a prepared object, shared by every object that looks the same.
struct PreparedStyle {
    enum Flag : quint16 {
        WordWrap = 1,     // text wraps at the object's width
        Html = 2,         // <b> <i> <u> <s> <font color> interpreted (htmltext.h)
        Clipped = 4,      // text cut at the object's rect
        PictureStretch = 8,
        PictureKeepAspect = 16,
        PictureCenter = 32,
        LineDiagonal = 64
    };
    QFont font;             // point size set; family as the layout named it
    QColor textColor = Qt::black;
    QColor fillColor;       // invalid: no fill
    Frame frame;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    ShapeKind shape = ShapeKind::Rectangle;
    quint16 flags = WordWrap | Clipped;
    qint16 rotation = 0;    // degrees
    float gapX = 2, gapY = 1, lineSpacing = 2;

    bool wordWrap() const { return flags & WordWrap; }
    bool isHtml() const { return flags & Html; }
    bool isClipped() const { return flags & Clipped; }
    bool operator==(const PreparedStyle &o) const;
};

// The layout object a prepared object came from.
struct PreparedSource {
    ObjectKind kind = ObjectKind::Text; // Text, Picture, Line, Shape, or Foreign (an empty frame)
    QString name;        // layout object name ("Memo3", "CompanyLogo", "Img")
    QString bandName;    // its band ("MasterData")
    BandKind bandKind = BandKind::MasterData;
    QString dataSetName; // the band's data set name (empty outside data bands)
};

// One outline (bookmark) entry: text, target page and vertical position.
struct OutlineItem {
    QString text;
    int page = 0;    // 0-based page index
    double y = 0;    // layout units from the top of the paper
    QList<OutlineItem> children;
};

// Read-only view of one prepared object.
class PreparedObject
{
public:
    ObjectKind kind() const;
    QRectF rect() const;               // layout units, paper coordinates
    QString text() const;              // evaluated text (HTML tags kept when isHtml)
    QString tag() const;               // evaluated tag text (drill-down); empty when none
    const PreparedStyle &style() const;
    const PreparedSource &source() const;
    QString name() const { return source().name; }
    QString bandName() const { return source().bandName; }
    BandKind bandKind() const { return source().bandKind; }
    QString dataSetName() const { return source().dataSetName; }
    bool isInDataBand() const { return isDataBand(source().bandKind); }
    QImage picture() const;            // Picture kind; null otherwise
    int index() const { return m_index; }

private:
    friend class PreparedPage; // only pages make views
    PreparedObject(const PreparedPage *page, int index) : m_page(page), m_index(index) {}
    const PreparedPage *m_page;
    int m_index;
};

// One prepared page.
class PreparedPage
{
public:
    // The compact record of one object (32 bytes). For lines, x/y is the start
    // point and w/h the offset to the end point.
    struct Item {
        float x, y, w, h;
        quint32 text;    // offset of the text in the pool (length-prefixed UTF-8)
        quint32 tag;     // offset of the tag in the pool; noText when none
        quint16 style;   // index into PreparedReport::styles()
        quint16 source;  // index into PreparedReport::sources()
        quint32 picture; // index into PreparedReport::pictures(); noPicture when none
    };
    static constexpr quint32 noText = 0xffffffffu;
    static constexpr quint32 noPicture = 0xffffffffu;

    PreparedPage(const PreparedReport *report, const QSizeF &size);

    const PreparedReport *report() const { return m_report; }
    QSizeF size() const { return m_size; }          // layout units (Letter portrait: 816 x 1056)
    QMarginsF marginsMm() const { return m_margins; }
    void setMarginsMm(const QMarginsF &m) { m_margins = m; }
    int paperSize() const { return m_paperSize; }   // paper code, 256 custom
    void setPaperSize(int code) { m_paperSize = code; }
    bool isLandscape() const { return m_size.width() > m_size.height(); }

    int objectCount() const { return int(m_items.size()); }
    PreparedObject object(int i) const { return PreparedObject(this, i); }
    const Item &item(int i) const { return m_items[size_t(i)]; }
    // Topmost object containing the point (last painted wins); -1 when none.
    int objectAt(const QPointF &pos) const;
    // Text of a pool entry.
    QString poolText(quint32 offset) const;
    QByteArray poolUtf8(quint32 offset) const;
    // The UTF-8 bytes of a pool entry where they lie (valid until the page
    // changes); empty for noText. Exporters write them without decoding.
    QByteArrayView poolView(quint32 offset) const;

    // --- Building (preparation). Appends return the new object's index.
    quint32 addPoolText(const QString &text);
    quint32 addPoolUtf8(const char *data, int size);
    int addItem(const Item &item);
    void removeItemsFrom(int index); // drops objects (a band moved to the next page)
    void moveItems(int from, double dy); // shifts objects from index on vertically
    void reserve(int objects, int textBytes);
    // Frees the objects and texts (a streamed page already written).
    void releaseContent();
    // The objects and the text pool as stored, and their restoration: a page
    // set aside on disk while the rest of the report is prepared comes back whole.
    const std::vector<Item> &items() const { return m_items; }
    const QByteArray &pool() const { return m_pool; }
    void setContent(std::vector<Item> items, QByteArray pool);
    // Bytes held by the page's objects and texts.
    qint64 memoryUsage() const;
    int poolSize() const;

private:
    const PreparedReport *m_report;
    QSizeF m_size;
    QMarginsF m_margins;
    int m_paperSize = 256;
    std::vector<Item> m_items;
    QByteArray m_pool;
};

// All prepared pages, shared style and source tables, pictures and the outline.
class PreparedReport
{
public:
    PreparedReport();
    ~PreparedReport();
    PreparedReport(const PreparedReport &) = delete;
    PreparedReport &operator=(const PreparedReport &) = delete;

    void clear();

    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage &page(int n) const { return *m_pages[size_t(n)]; }
    PreparedPage &page(int n) { return *m_pages[size_t(n)]; }
    PreparedPage *addPage(const QSizeF &size);
    void removeLastPage();

    const std::vector<PreparedStyle> &styles() const { return m_styles; }
    const std::vector<PreparedSource> &sources() const { return m_sources; }
    const std::vector<QImage> &pictures() const { return m_pictures; }
    quint16 addStyle(const PreparedStyle &style);   // shared: equal styles give one index
    quint16 addSource(const PreparedSource &source);
    quint32 addPicture(const QImage &image);        // shared by cacheKey()
    // Preparation may run in another thread while finished pages are painted:
    // the add functions above take this lock exclusively, the painter shared.
    std::shared_mutex &tableLock() const { return m_tableLock; }

    const QList<OutlineItem> &outline() const { return m_outline; }
    QList<OutlineItem> &outline() { return m_outline; }

    // Document information (PDF title, author, subject). Each is a line or
    // two that viewers show in a properties box: longer texts (a report's
    // description can be any size) are cut to MaxInfoLength characters.
    static constexpr qsizetype MaxInfoLength = 2000;
    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t.left(MaxInfoLength); }
    QString author() const { return m_author; }
    void setAuthor(const QString &a) { m_author = a.left(MaxInfoLength); }
    QString subject() const { return m_subject; }
    void setSubject(const QString &s) { m_subject = s.left(MaxInfoLength); }

    // Paints page n (0-based) in layout units with its top-left corner at the
    // painter's origin; the caller scales the painter to its device
    // (pagepainter.h). The one painting path of preview, printer, PDF and images.
    void paintPage(int n, QPainter &painter) const;

    // Texts of the whole report in page and object order (find, tests).
    QStringList pageTexts(int n) const;
    // Bytes held by pages (objects and texts), for the memory note and tests.
    qint64 memoryUsage() const;

private:
    std::vector<std::unique_ptr<PreparedPage>> m_pages;
    std::vector<PreparedStyle> m_styles;
    std::vector<PreparedSource> m_sources;
    QHash<QString, quint16> m_sourceIndex; // sourceKey() -> index in m_sources
    std::vector<QImage> m_pictures;
    QList<OutlineItem> m_outline;
    QString m_title, m_author, m_subject;
    mutable std::unique_ptr<class PagePainter> m_painter; // caches fonts between pages
    mutable std::shared_mutex m_tableLock;
};

} // namespace Zemv

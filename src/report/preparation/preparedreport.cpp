/*
 * Holds a prepared report: its pages and the style, source and picture tables they share. Each
 * page keeps a vector of items and a byte pool of length-prefixed UTF-8 texts; an item names its
 * texts by pool offset and its style, source and picture by index into the report's tables.
 * PreparedObject is a view of one item (page and index) that reads through those. addStyle,
 * addSource and addPicture return an existing entry's index when one matches, and these additions
 * and clear take m_tableLock.
 */
#include "preparedreport.h"

#include "pagepainter.h"

#include <QPainter>

#include <mutex>

namespace Zemv {

bool PreparedStyle::operator==(const PreparedStyle &o) const
{
    return font == o.font && textColor == o.textColor && fillColor == o.fillColor && frame == o.frame
           && hAlign == o.hAlign && vAlign == o.vAlign && shape == o.shape && flags == o.flags
           && rotation == o.rotation && gapX == o.gapX && gapY == o.gapY && lineSpacing == o.lineSpacing;
}

// ---------------------------------------------------------------- object view

ObjectKind PreparedObject::kind() const { return source().kind; }

QRectF PreparedObject::rect() const
{
    const PreparedPage::Item &it = m_page->item(m_index);
    return QRectF(it.x, it.y, it.w, it.h);
}

QString PreparedObject::text() const { return m_page->poolText(m_page->item(m_index).text); }
QString PreparedObject::tag() const { return m_page->poolText(m_page->item(m_index).tag); }

const PreparedStyle &PreparedObject::style() const
{
    return m_page->report()->styles()[m_page->item(m_index).style];
}

const PreparedSource &PreparedObject::source() const
{
    return m_page->report()->sources()[m_page->item(m_index).source];
}

QImage PreparedObject::picture() const
{
    const quint32 p = m_page->item(m_index).picture;
    return p == PreparedPage::noPicture ? QImage() : m_page->report()->pictures()[p];
}

// ---------------------------------------------------------------- page

PreparedPage::PreparedPage(const PreparedReport *report, const QSizeF &size) : m_report(report), m_size(size) {}

// Searches from the last item back, so the one added last wins where items overlap; each rectangle
// is normalized and grown by 1 on every side so that thin lines can be hit. Returns -1 when none
// contains pos.
int PreparedPage::objectAt(const QPointF &pos) const
{
    for (int i = objectCount() - 1; i >= 0; --i) {
        const Item &it = m_items[size_t(i)];
        QRectF r(it.x, it.y, it.w, it.h);
        if (r.normalized().adjusted(-1, -1, 1, 1).contains(pos))
            return i;
    }
    return -1;
}

// Seven bits per byte, lowest first; a set high bit means another byte follows. Bytes 0xAC 0x02
// give 0x2C + (2 << 7) = 300 and len 2.
static inline quint32 readVarint(const char *p, int *len)
{
    quint32 v = 0;
    int shift = 0, k = 0;
    for (;;) {
        const quint8 b = quint8(p[k++]);
        v |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    *len = k;
    return v;
}

QByteArrayView PreparedPage::poolView(quint32 offset) const
{
    // noText or an offset past the pool gives an empty view, which the callers turn into an empty
    // string or array.
    if (offset == noText || offset >= quint32(m_pool.size()))
        return {};
    int hl = 0;
    const quint32 n = readVarint(m_pool.constData() + offset, &hl);
    return QByteArrayView(m_pool.constData() + offset + hl, qsizetype(n));
}

QByteArray PreparedPage::poolUtf8(quint32 offset) const
{
    return poolView(offset).toByteArray();
}

QString PreparedPage::poolText(quint32 offset) const
{
    return QString::fromUtf8(poolView(offset));
}

static inline void appendVarint(QByteArray &pool, quint32 v)
{
    // Same encoding readVarint reads: 300 is written as 0xAC 0x02, and any length below 128 takes
    // one byte.
    while (v >= 0x80) {
        pool.append(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    pool.append(char(v));
}

// The returned offset is that of the length prefix, which is what poolView expects.
quint32 PreparedPage::addPoolUtf8(const char *data, int size)
{
    const quint32 off = quint32(m_pool.size());
    appendVarint(m_pool, quint32(size));
    m_pool.append(data, size);
    return off;
}

// When every UTF-16 unit is below 0x80 each one is already its UTF-8 byte, so the text is narrowed
// in place without a conversion; otherwise it goes through toUtf8 and the prefix counts bytes.
quint32 PreparedPage::addPoolText(const QString &text)
{
    const qsizetype n = text.size();
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i)
        if (u[i] >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        const QByteArray b = text.toUtf8();
        return addPoolUtf8(b.constData(), int(b.size()));
    }
    const quint32 off = quint32(m_pool.size());
    appendVarint(m_pool, quint32(n));
    const qsizetype start = m_pool.size();
    m_pool.resize(start + n);
    char *dst = m_pool.data() + start;
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = char(u[i]);
    return off;
}

int PreparedPage::addItem(const Item &item)
{
    m_items.push_back(item);
    return int(m_items.size() - 1);
}

// Drops the item at index and all after it; an index out of range leaves the page as it is.
void PreparedPage::removeItemsFrom(int index)
{
    if (index >= 0 && size_t(index) < m_items.size())
        m_items.resize(size_t(index));
}

// Moves every item from `from` to the end; a negative from starts at the first item.
void PreparedPage::moveItems(int from, double dy)
{
    for (size_t i = size_t(std::max(0, from)); i < m_items.size(); ++i)
        m_items[i].y += float(dy);
}

void PreparedPage::reserve(int objects, int textBytes)
{
    m_items.reserve(size_t(objects));
    m_pool.reserve(textBytes);
}

// Swapping with an empty vector frees the capacity, which clear would keep.
void PreparedPage::releaseContent()
{
    std::vector<Item>().swap(m_items);
    m_pool = QByteArray();
}

void PreparedPage::setContent(std::vector<Item> items, QByteArray pool)
{
    m_items = std::move(items);
    m_pool = std::move(pool);
}

int PreparedPage::poolSize() const { return int(m_pool.size()); }

// Counts capacities, so space reserved but not yet filled is included.
qint64 PreparedPage::memoryUsage() const
{
    return qint64(m_items.capacity() * sizeof(Item)) + m_pool.capacity() + qint64(sizeof(*this));
}

// ---------------------------------------------------------------- report

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

void PreparedReport::clear()
{
    std::unique_lock lock(m_tableLock);
    m_pages.clear();
    m_styles.clear();
    m_sources.clear();
    m_sourceIndex.clear();
    m_pictures.clear();
    m_outline.clear();
}

PreparedPage *PreparedReport::addPage(const QSizeF &size)
{
    m_pages.push_back(std::make_unique<PreparedPage>(this, size));
    return m_pages.back().get();
}

void PreparedReport::removeLastPage()
{
    if (!m_pages.empty())
        m_pages.pop_back();
}

// Linear search for an equal style; indices are 16-bit.
quint16 PreparedReport::addStyle(const PreparedStyle &style)
{
    std::unique_lock lock(m_tableLock);
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] == style)
            return quint16(i);
    m_styles.push_back(style);
    return quint16(m_styles.size() - 1);
}

quint16 PreparedReport::addSource(const PreparedSource &source)
{
    // Looked up by key: a page of many thousand objects adds as many sources.
    QString key = source.name;
    key += QChar(0x1f);
    key += source.bandName;
    key += QChar(0x1f);
    key += source.dataSetName;
    key += QChar(0x1f);
    key += QChar(char16_t(0x100 + int(source.kind)));
    key += QChar(char16_t(0x100 + int(source.bandKind)));
    std::unique_lock lock(m_tableLock);
    const auto it = m_sourceIndex.constFind(key);
    if (it != m_sourceIndex.constEnd())
        return it.value();
    m_sources.push_back(source);
    const quint16 index = quint16(m_sources.size() - 1);
    m_sourceIndex.insert(key, index);
    return index;
}

quint32 PreparedReport::addPicture(const QImage &image)
{
    std::unique_lock lock(m_tableLock);
    // Matched by cacheKey: the same image or a shared copy of it is found again, equal pixels in a
    // separate image are not.
    for (size_t i = 0; i < m_pictures.size(); ++i)
        if (m_pictures[i].cacheKey() == image.cacheKey())
            return quint32(i);
    m_pictures.push_back(image);
    return quint32(m_pictures.size() - 1);
}

void PreparedReport::paintPage(int n, QPainter &painter) const
{
    if (n < 0 || n >= pageCount())
        return;
    // The painter is created on the first paint and kept for later pages.
    if (!m_painter)
        m_painter = std::make_unique<PagePainter>();
    m_painter->paint(page(n), painter);
}

QStringList PreparedReport::pageTexts(int n) const
{
    QStringList out;
    if (n < 0 || n >= pageCount())
        return out;
    const PreparedPage &p = page(n);
    // Objects without text are skipped, so the list can be shorter than the object count.
    for (int i = 0; i < p.objectCount(); ++i)
        if (p.item(i).text != PreparedPage::noText)
            out.append(p.poolText(p.item(i).text));
    return out;
}

qint64 PreparedReport::memoryUsage() const
{
    qint64 total = 0;
    for (const auto &p : m_pages)
        total += p->memoryUsage();
    return total;
}

} // namespace Zemv

/*
 * List model with one row per ready page of a prepared report. Each row shows the page number as
 * text and a rendered miniature as its icon. setReport resets everything. setReadyPages adds rows
 * with insert notifications, or resets the model and drops the cached icons when the count falls.
 * Icons are drawn on first request through PagePixmapCache::render at the thumbnail width and then
 * cached per page.
 */
#include "pagethumbnailmodel.h"

#include "pagepixmapcache.h"

#include "report/preparation/preparedreport.h"

#include <QPainter>

namespace Zemv {

PageThumbnailModel::PageThumbnailModel(QObject *parent) : QAbstractListModel(parent) {}

void PageThumbnailModel::setReport(const PreparedReport *report)
{
    beginResetModel();
    m_report = report;
    m_count = 0;
    m_cache.clear();
    endResetModel();
}

void PageThumbnailModel::setReadyPages(int count)
{
    // Without a report no rows are shown; otherwise the count is clamped to the report's pages, so
    // 12 ready of 10 gives 10.
    count = m_report ? qBound(0, count, m_report->pageCount()) : 0;
    if (count == m_count)
        return;
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else {
        // A falling count resets the whole model and empties the icon cache, so views ask again
        // for every row.
        beginResetModel();
        m_count = count;
        m_cache.clear();
        endResetModel();
    }
}

int PageThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant PageThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_report)
        return {};
    const int page = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(page + 1);
    case Qt::ToolTipRole:
        return tr("Page %1").arg(page + 1);
    case Qt::DecorationRole: {
        if (QIcon *icon = m_cache.object(page))
            return *icon;
        const QSizeF units = m_report->page(page).size();
        // The scale fits the page to the thumbnail width: a page 794 units wide at width 110 draws
        // at about 0.139. A page of zero width falls back to 0.1.
        const double scale = units.width() > 0 ? m_width / units.width() : 0.1;
        QImage img = PagePixmapCache::render(*m_report, page, scale, m_dpr);
        {
            // A hairline frame keeps white pages apart from a white list.
            QPainter p(&img);
            p.setPen(QColor(150, 150, 150));
            p.drawRect(QRectF(QPointF(0, 0), img.deviceIndependentSize()).adjusted(0, 0, -1, -1));
        }
        // The page keeps its look when it is the current one: only its number is highlighted.
        const QPixmap pix = QPixmap::fromImage(img);
        auto *icon = new QIcon;
        icon->addPixmap(pix, QIcon::Normal);
        icon->addPixmap(pix, QIcon::Selected);
        const QIcon copy = *icon;
        m_cache.insert(page, icon);
        return copy;
    }
    case Qt::SizeHintRole: {
        const QSizeF units = m_report->page(page).size();
        const double h = units.width() > 0 ? units.height() * m_width / units.width() : m_width;
        // Adds 16 pixels across and 28 down to the picture's size: a 794 by 1123 page at width 110
        // gives 126 by 183.
        return QSize(m_width + 16, int(h) + 28);
    }
    default:
        return {};
    }
}

} // namespace Zemv

#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QIcon>

namespace Zemv {

class PreparedReport;

// Small pictures of the ready pages for the thumbnail strip. Pictures are
// drawn when the view asks for them (only visible rows are asked) and kept in
// a bounded cache, so a report of thousands of pages costs what is on screen.
class PageThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PageThumbnailModel(QObject *parent = nullptr);

    void setReport(const PreparedReport *report);
    void setReadyPages(int count);
    void setThumbnailWidth(int px) { m_width = px; }
    int thumbnailWidth() const { return m_width; }
    void setDevicePixelRatio(double dpr) { m_dpr = dpr; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const PreparedReport *m_report = nullptr;
    int m_count = 0;
    int m_width = 110;
    double m_dpr = 1.0;
    mutable QCache<int, QIcon> m_cache{300};
};

} // namespace Zemv

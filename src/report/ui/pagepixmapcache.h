#pragma once

#include <QCache>
#include <QPixmap>

namespace Zemv {

class PreparedReport;

// Rendered pages of a prepared report for the screen, kept per page, scale and
// device pixel ratio, so turning back to a page or repainting costs nothing and
// every zoom gets pixels drawn for it (never a scaled bitmap).
//
// A page that would take more than maxPagePixels device pixels (a large page
// at a high zoom) is not cached: the caller paints it directly, clipped to
// what is visible (canCache()).
class PagePixmapCache
{
public:
    PagePixmapCache();

    void setReport(const PreparedReport *report);
    void clear();

    // Device-pixel budget of the whole cache and the largest cacheable page.
    void setBudget(qint64 devicePixels);
    static constexpr qint64 maxPagePixels = 12 * 1024 * 1024;

    bool canCache(int page, double scale, double dpr) const;
    // The page drawn at `scale` logical pixels per layout unit on a white
    // background, with its device pixel ratio set; null when out of range.
    QPixmap pixmap(int page, double scale, double dpr);
    int renderCount() const { return m_renders; } // pages rendered so far (tests, diagnostics)

    // Renders a page into a fresh image (also used for thumbnails).
    static QImage render(const PreparedReport &report, int page, double scale, double dpr);

private:
    struct Key {
        int page;
        qint64 scale; // scale in 1/10000
        int dpr;      // ratio in 1/100
        bool operator==(const Key &o) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed) { return qHashMulti(seed, k.page, k.scale, k.dpr); }

    const PreparedReport *m_report = nullptr;
    QCache<Key, QPixmap> m_cache;
    int m_renders = 0;
};

} // namespace Zemv

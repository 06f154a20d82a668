#pragma once

#include <QRectF>
#include <QString>

namespace Zemv {

class PreparedReport;

struct FindOptions {
    bool caseSensitive = false;
    bool wholeWord = false;
    bool backward = false;
};

// One found object: its page (0-based), its index on the page and its rect in
// layout units.
struct FindHit {
    int page = -1;
    int object = -1;
    QRectF rect;
    bool isValid() const { return page >= 0 && object >= 0; }
};

// Finds text in the objects of a prepared report, object by object in page
// and paint order (the order a reader meets them). A text object matches when
// its shown text (HTML tags removed) contains the text; whole-word matches need
// a non-word character or the text's end on both sides.
class ReportFinder
{
public:
    explicit ReportFinder(const PreparedReport *report = nullptr);
    void setReport(const PreparedReport *report) { m_report = report; }
    // Only pages below the limit are searched (pages still being prepared are
    // not); -1 searches every page.
    void setPageLimit(int pages) { m_limit = pages; }

    // Next match after `from` in the options' direction; an invalid `from`
    // starts at the first object (forward) or the last (backward) of
    // `startPage`. Returns an invalid hit when there is none.
    FindHit find(const QString &text, const FindOptions &options, const FindHit &from,
                 int startPage = 0) const;

    // The text an object shows, as searched.
    static QString searchableText(const PreparedReport &report, int page, int object);
    static bool matches(const QString &haystack, const QString &needle, const FindOptions &options);

private:
    int pageCount() const;
    const PreparedReport *m_report;
    int m_limit = -1;
};

} // namespace Zemv

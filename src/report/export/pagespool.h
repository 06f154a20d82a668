#pragma once

#include "core/result.h"

#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace Zemv {

class PreparedPage;

// Finished pages set aside on disk while the rest of a report is prepared,
// for formats whose file starts with what only the whole report tells (the
// styles used, the columns, the character grid). Pages go in one after the
// other and come back one at a time, so memory holds one page whatever the
// report's length. The file lives beside the export and is unlinked as soon
// as it is open: nothing is left behind, not even by a crash.
class PageSpool
{
public:
    PageSpool();
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    Status open(const QString &folder);
    // Appends the page's objects and texts (the page keeps them).
    Status store(const PreparedPage &page);
    int pageCount() const { return int(m_offsets.size()); }
    // Puts the content of stored page n back into `page`.
    Status load(int n, PreparedPage *page);

private:
    Status failed(const QString &what) const;
    std::unique_ptr<QFile> m_file;
    std::vector<qint64> m_offsets;
    qint64 m_end = 0;
    bool m_writing = true;
};

} // namespace Zemv

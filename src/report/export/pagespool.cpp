/*
 * Sets prepared pages aside in one unlinked temporary file and reads them back by number. Each
 * page is one record: a header with the item count and the pool byte count, the raw item array,
 * then the pool bytes. m_offsets holds each record's start and m_end the end of the last record.
 * The file switches between appending and reading: store seeks back to m_end after a read, and
 * load flushes after writes, with m_writing tracking which mode is current. open must succeed
 * before store or load.
 */
#include "pagespool.h"

#include "core/wholefile.h"
#include "report/preparation/preparedreport.h"

#include <QDir>
#include <QTemporaryFile>

namespace Zemv {

namespace {

// The two counts let load size the item vector and the pool, and check the record against the gap
// to the next offset.
struct PageHeader {
    quint64 items;
    quint64 poolBytes;
};

} // namespace

PageSpool::PageSpool() = default;
PageSpool::~PageSpool() = default;

// The file name and QFile error are empty when no file is open.
Status PageSpool::failed(const QString &what) const
{
    return Failure(QStringLiteral("Cannot %1 the pages set aside in \"%2\": %3")
                       .arg(what, QDir::toNativeSeparators(m_file ? m_file->fileName() : QString()),
                            m_file ? m_file->errorString() : QString()));
}

Status PageSpool::open(const QString &folder)
{
    // QTemporaryFile only picks a unique name in the folder; the file is reopened below as a plain
    // QFile and the name removed.
    QTemporaryFile named(QDir(folder).filePath(QStringLiteral(".zemv-pages-XXXXXX")));
    if (!named.open())
        return Failure(QStringLiteral("Cannot create a temporary file in \"%1\": %2")
                           .arg(QDir::toNativeSeparators(folder), named.errorString()));
    // Unbuffered, so that a full disk fails the write that meets it and
    // reports the system's reason; the open file stays usable when its name
    // goes, at once.
    auto file = std::make_unique<QFile>(named.fileName());
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return Failure(QStringLiteral("Cannot open the temporary file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(named.fileName()), file->errorString()));
    named.remove();
    m_file = std::move(file);
    // Reopening starts a fresh index; records from an earlier file are no longer reachable.
    m_offsets.clear();
    m_end = 0;
    m_writing = true;
    return {};
}

Status PageSpool::store(const PreparedPage &page)
{
    if (!m_file)
        return Failure(QStringLiteral("The page spool is not open."));
    if (!m_writing) {
        if (!m_file->seek(m_end))
            return failed(QStringLiteral("write"));
        m_writing = true;
    }
    const PageHeader header{quint64(page.items().size()), quint64(page.pool().size())};
    const qint64 itemBytes = qint64(header.items * sizeof(PreparedPage::Item));
    // writeAll carries on after a short write, so a full disk is reported
    // with the system's reason rather than "Unknown error".
    if (!writeAll(*m_file, reinterpret_cast<const char *>(&header), qint64(sizeof header))
        || (itemBytes && !writeAll(*m_file, reinterpret_cast<const char *>(page.items().data()), itemBytes))
        || !writeAll(*m_file, page.pool().constData(), page.pool().size()))
        return failed(QStringLiteral("write"));
    // The offset and m_end advance only after all three writes succeed, so a failed store adds no
    // page.
    m_offsets.push_back(m_end);
    m_end += qint64(sizeof header) + itemBytes + page.pool().size();
    return {};
}

Status PageSpool::load(int n, PreparedPage *page)
{
    // The message counts pages from 1.
    if (!m_file || n < 0 || n >= pageCount())
        return Failure(QStringLiteral("Page %1 was not set aside.").arg(n + 1));
    if (m_writing) {
        if (!m_file->flush())
            return failed(QStringLiteral("write"));
        m_writing = false;
    }
    PageHeader header;
    if (!m_file->seek(m_offsets[size_t(n)])
        || m_file->read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return failed(QStringLiteral("read"));
    const qint64 itemBytes = qint64(header.items * sizeof(PreparedPage::Item));
    // A record spans up to the next offset, or to m_end for the last page; e.g. a 16-byte header,
    // 3 items and a 40-byte pool must span exactly 16 + 3 * sizeof(Item) + 40.
    const qint64 next = size_t(n) + 1 < m_offsets.size() ? m_offsets[size_t(n) + 1] : m_end;
    if (qint64(sizeof header) + itemBytes + qint64(header.poolBytes) != next - m_offsets[size_t(n)])
        return Failure(QStringLiteral("Page %1 set aside on disk came back damaged.").arg(n + 1));
    std::vector<PreparedPage::Item> items(size_t(header.items));
    QByteArray pool(qsizetype(header.poolBytes), Qt::Uninitialized);
    if ((itemBytes && m_file->read(reinterpret_cast<char *>(items.data()), itemBytes) != itemBytes)
        || m_file->read(pool.data(), pool.size()) != pool.size())
        return failed(QStringLiteral("read"));
    // The page takes the read items and pool by move.
    page->setContent(std::move(items), std::move(pool));
    return {};
}

} // namespace Zemv

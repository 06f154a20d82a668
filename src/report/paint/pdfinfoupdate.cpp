/*
 * Appends an incremental update to a finished PDF held in memory, leaving its existing bytes
 * untouched. It reads the last classic xref table and trailer to find the catalog (/Root) and the
 * next free object number (/Size), then writes a new document-information object and, when an
 * outline is given, one object per outline item, an outline root and a new version of the catalog
 * pointing to it. A new xref section lists only the appended objects, and its trailer links back
 * to the old table through /Prev. Page indexes in the outline become page objects through the
 * /Kids array of the catalog's /Pages object.
 */
#include "pdfinfoupdate_p.h"

#include <QRegularExpression>

namespace Zemv {

namespace {

// Produces a hex string of UTF-16BE code units behind a byte order mark. Example: "Ab" gives
// <FEFF00410062>; characters beyond the BMP come out as their two surrogates.
QByteArray pdfString(const QString &s)
{
    QByteArray out = "<FEFF";
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

struct Xref {
    QHash<int, qint64> offsets;
};

// Offsets of the objects from the (classic) xref table at `pos`.
bool readXref(const QByteArray &pdf, qint64 pos, Xref *x)
{
    if (pdf.mid(pos, 4) != "xref")
        return false;
    qint64 p = pos + 4;
    auto skipWs = [&]() { while (p < pdf.size() && (pdf[p] == '\n' || pdf[p] == '\r' || pdf[p] == ' ')) ++p; };
    for (;;) {
        skipWs();
        if (pdf.mid(p, 7) == "trailer")
            return true;
        qint64 e = p;
        while (e < pdf.size() && pdf[e] != '\n' && pdf[e] != '\r') ++e;
        // Each subsection starts with a "first count" header line.
        const QList<QByteArray> head = pdf.mid(p, e - p).trimmed().split(' ');
        if (head.size() != 2)
            return false;
        const int first = head[0].toInt(), count = head[1].toInt();
        p = e;
        for (int i = 0; i < count; ++i) {
            skipWs();
            const QByteArray entry = pdf.mid(p, 18);
            if (entry.size() < 18)
                return false;
            // Only the first 18 bytes of an entry are read, after skipping whitespace. Example:
            // "0000000015 00000 n" gives offset 15 for object first + i; entries marked 'f' (free)
            // are skipped.
            if (entry[17] == 'n')
                x->offsets.insert(first + i, entry.left(10).toLongLong());
            p += 18;
        }
    }
}

QByteArray objectBody(const QByteArray &pdf, qint64 off)
{
    // The body is what lies between the first "obj" at or after off and the following "endobj",
    // trimmed; empty when either is not found.
    const qint64 s = pdf.indexOf("obj", off);
    const qint64 e = pdf.indexOf("endobj", s);
    if (s < 0 || e < 0)
        return {};
    return pdf.mid(s + 3, e - s - 3).trimmed();
}

int refIn(const QByteArray &dict, const char *key)
{
    // Matches "/Key N 0 R" and returns N; -1 when the key is absent or has a generation other than
    // 0.
    QRegularExpression re(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct Flat {
    const OutlineItem *item;
    int id, parent, prev = -1, next = -1, first = -1, last = -1, count = 0;
};

// Numbers items depth-first in pre-order. Example: [A [A1, A2], B] starting at 10 gives A = 10, A1
// = 11, A2 = 12, B = 13, with A.first 11, A.last 12, A.count 2 and A.next 13.
void flatten(const QList<OutlineItem> &items, int parentId, int *nextId, std::vector<Flat> *out)
{
    int prevIndex = -1;
    for (const OutlineItem &it : items) {
        Flat f{&it, (*nextId)++, parentId};
        out->push_back(f);
        const int myIndex = int(out->size() - 1);
        if (prevIndex >= 0) {
            (*out)[size_t(prevIndex)].next = f.id;
            (*out)[size_t(myIndex)].prev = (*out)[size_t(prevIndex)].id;
        }
        prevIndex = myIndex;
        if (!it.children.isEmpty()) {
            const size_t before = out->size();
            flatten(it.children, f.id, nextId, out);
            (*out)[size_t(myIndex)].first = (*out)[before].id;
            // The last child is the last entry whose parent is this item, found by scanning,
            // because grandchildren are interleaved among the children.
            int lastId = -1;
            for (size_t k = before; k < out->size(); ++k)
                if ((*out)[k].parent == f.id)
                    lastId = (*out)[k].id;
            (*out)[size_t(myIndex)].last = lastId;
            (*out)[size_t(myIndex)].count = int(it.children.size());
        }
    }
}

} // namespace

Status PdfInfoUpdate::apply(QByteArray *pdfp) const
{
    QByteArray &pdf = *pdfp;
    // Nothing is appended when author, subject and outline are all empty, whatever title and
    // creator hold.
    if (author.isEmpty() && subject.isEmpty() && outline.isEmpty())
        return {};
    const qint64 sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return Failure(QStringLiteral("PDF without startxref"));
    // The old xref offset is the first line after "startxref".
    const qint64 oldXref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
    Xref x;
    if (!readXref(pdf, oldXref, &x))
        return Failure(QStringLiteral("PDF xref not readable"));
    const qint64 tpos = pdf.indexOf("trailer", oldXref);
    const QByteArray trailer = pdf.mid(tpos, sx - tpos);
    const int rootId = refIn(trailer, "Root");
    int size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(trailer)).captured(1).toInt();
    if (rootId < 0 || size <= 0)
        return Failure(QStringLiteral("PDF trailer not readable"));
    QByteArray add;
    QList<QPair<int, qint64>> entries;
    const qint64 base = pdf.size();
    // Each object's offset is the old file length plus what has been appended so far, which the
    // new xref records.
    auto writeObj = [&](int id, const QByteArray &body) {
        entries.append({id, base + add.size()});
        add += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    };
    add += '\n';
    // Document information.
    const int infoId = size++;
    QByteArray info = "<<";
    if (!title.isEmpty()) info += "\n/Title " + pdfString(title);
    if (!author.isEmpty()) info += "\n/Author " + pdfString(author);
    if (!subject.isEmpty()) info += "\n/Subject " + pdfString(subject);
    if (!creator.isEmpty()) info += "\n/Creator " + pdfString(creator);
    info += "\n/Producer " + pdfString(QStringLiteral("Zemvora report engine (Qt)"));
    info += "\n>>";
    writeObj(infoId, info);
    // Bookmarks.
    if (!outline.isEmpty()) {
        QByteArray root = objectBody(pdf, x.offsets.value(rootId, -1));
        const int pagesId = refIn(root, "Pages");
        const QByteArray pages = objectBody(pdf, x.offsets.value(pagesId, -1));
        QList<int> kids;
        const qint64 k0 = pages.indexOf("/Kids");
        if (k0 >= 0) {
            const qint64 a = pages.indexOf('[', k0), b = pages.indexOf(']', a);
            QRegularExpression re(QStringLiteral("(\\d+)\\s+0\\s+R"));
            auto it = re.globalMatch(QString::fromLatin1(pages.mid(a, b - a)));
            while (it.hasNext())
                kids.append(it.next().captured(1).toInt());
        }
        const int outlinesId = size++;
        std::vector<Flat> flat;
        int nextId = size;
        flatten(outline, outlinesId, &nextId, &flat);
        size = nextId;
        for (const Flat &f : flat) {
            QByteArray o = "<< /Title " + pdfString(f.item->text) + " /Parent " + QByteArray::number(f.parent) + " 0 R";
            if (f.prev >= 0) o += " /Prev " + QByteArray::number(f.prev) + " 0 R";
            if (f.next >= 0) o += " /Next " + QByteArray::number(f.next) + " 0 R";
            if (f.first >= 0) o += " /First " + QByteArray::number(f.first) + " 0 R /Last " + QByteArray::number(f.last)
                                   + " 0 R /Count -" + QByteArray::number(f.count);
            const int pg = f.item->page;
            if (pg >= 0 && pg < kids.size()) {
                const double h = pg < pageHeights.size() ? pageHeights[pg].height() : 1056;
                // PDF measures y upward from the page bottom in points. Example: height 1056 and
                // item y 96 give (1056 − 96) × 72 / 96 = 720.
                const double y = (h - f.item->y) * 72.0 / 96.0;
                o += " /Dest [" + QByteArray::number(kids[pg]) + " 0 R /XYZ 0 " + QByteArray::number(y, 'f', 2) + " 0]";
            }
            o += " >>";
            writeObj(f.id, o);
        }
        int firstTop = -1, lastTop = -1, topCount = 0;
        for (const Flat &f : flat)
            if (f.parent == outlinesId) {
                if (firstTop < 0) firstTop = f.id;
                lastTop = f.id;
                ++topCount;
            }
        writeObj(outlinesId, "<< /Type /Outlines /First " + QByteArray::number(firstTop) + " 0 R /Last "
                                 + QByteArray::number(lastTop) + " 0 R /Count " + QByteArray::number(topCount) + " >>");
        // The catalog again, now with its outline.
        if (root.startsWith("<<") && root.endsWith(">>")) {
            root.chop(2);
            root += " /Outlines " + QByteArray::number(outlinesId) + " 0 R /PageMode /UseOutlines >>";
            writeObj(rootId, root);
        }
    }
    const qint64 xrefPos = base + add.size();
    // Sorted by object number, each entry forms its own one-object subsection.
    std::sort(entries.begin(), entries.end());
    // Object 0 heads the free list, as every xref section's first entry.
    add += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto &e : entries) {
        add += QByteArray::number(e.first) + " 1\n";
        add += QByteArray::number(e.second).rightJustified(10, '0') + " 00000 n \n";
    }
    add += "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + QByteArray::number(rootId) + " 0 R /Info "
           + QByteArray::number(infoId) + " 0 R /Prev " + QByteArray::number(oldXref) + " >>\nstartxref\n"
           + QByteArray::number(xrefPos) + "\n%%EOF\n";
    pdf += add;
    return {};
}

} // namespace Zemv

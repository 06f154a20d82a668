/*
 * Embeds one TrueType or CFF-based font in a PDF as a subset Type 0 font with Identity-H encoding.
 * The constructor reads the metrics the PDF needs from the face's raw tables and builds a HarfBuzz
 * face that fetches tables through tableOf. markUsed then records each glyph the content shows and
 * the text it stands for. write, called after all content, subsets the face to those glyphs and
 * writes, through ObjectWriter, the Type 0 font, its descendant CID font, the descriptor, the
 * program stream and the ToUnicode map.
 */
#include "pdffont.h"

#include "pdfobjectwriter.h"

#include <hb-subset.h>
#include <hb.h>

#include <QCryptographicHash>

#include <cstdio>

namespace Zemv::Pdf {

namespace {

// Reads a big-endian 16-bit value, the byte order font tables use. An offset past the end reads 0,
// so a short table yields zero metrics.
quint16 u16(const QByteArray &t, int at)
{
    if (at + 2 > t.size())
        return 0;
    return quint16((uchar(t[at]) << 8) | uchar(t[at + 1]));
}
qint16 s16(const QByteArray &t, int at) { return qint16(u16(t, at)); }

// HarfBuzz reads the face table by table from Qt's font (no file needed: a
// face of a collection or of memory works the same). Each table is read once
// and kept by the font for the life of the face: the subsetter of the
// HarfBuzz we build on may still read a table's bytes after releasing its
// blob, so the bytes must not go with the blob.
hb_blob_t *tableOf(hb_face_t *, hb_tag_t tag, void *user)
{
    // Tag 0 is HarfBuzz's request for the whole font file; this face answers only table by table.
    if (tag == 0)
        return nullptr;
    auto *tables = static_cast<FaceTables *>(user);
    auto it = tables->read.find(tag);
    if (it == tables->read.end()) {
        char name[5];
        hb_tag_to_string(tag, name);
        name[4] = 0;
        // The bytes read are stored even when empty, so Qt is asked for a table missing from the
        // face only once.
        it = tables->read.emplace(tag, tables->raw.fontTable(name)).first;
    }
    const QByteArray &data = it->second;
    if (data.isEmpty())
        return nullptr;
    // The blob points into the stored bytes without copying and has no destroy callback, so those
    // bytes must live as long as the face, which FaceTables ensures.
    return hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

// Four uppercase hex digits of the low 16 bits, the form CMap codes are written in: glyph 300
// gives 012C.
QByteArray hex16(quint32 v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xffff);
    return QByteArray(b, 4);
}

} // namespace

EmbeddedFont::EmbeddedFont(const QRawFont &raw, int objectNumber, const QByteArray &resourceName)
    : m_raw(raw), m_object(objectNumber), m_resource(resourceName)
{
    const QByteArray head = m_raw.fontTable("head");
    const QByteArray hhea = m_raw.fontTable("hhea");
    const QByteArray hmtx = m_raw.fontTable("hmtx");
    const QByteArray maxp = m_raw.fontTable("maxp");
    // A head, hhea or maxp that is too short returns before any metric is read and before the
    // HarfBuzz face is made.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
        return;
    // Offsets follow the table layouts: unitsPerEm at 18 in head, the bounding box from 36,
    // ascender and descender at 4 and 6 in hhea.
    m_unitsPerEm = u16(head, 18);
    for (int i = 0; i < 4; ++i)
        m_bbox[i] = s16(head, 36 + 2 * i);
    m_ascent = s16(hhea, 4);
    m_descent = s16(hhea, 6);
    m_capHeight = m_ascent;
    const QByteArray os2 = m_raw.fontTable("OS/2");
    // sCapHeight exists only from OS/2 version 2 on; with older tables the cap height stays equal
    // to the ascent.
    if (os2.size() >= 90 && u16(os2, 0) >= 2)
        m_capHeight = s16(os2, 88);
    if (os2.size() >= 32)
        m_serif = ((uchar(os2[30]) >= 2 && uchar(os2[30]) <= 5)); // sFamilyClass: serif classes
    const QByteArray post = m_raw.fontTable("post");
    if (post.size() >= 16) {
        m_italicAngle = s16(post, 4);
        // isFixedPitch is a 32-bit field at offset 12, so either half being non-zero counts as
        // fixed pitch.
        m_fixedPitch = u16(post, 12) || u16(post, 14);
    }
    // hmtx holds numberOfHMetrics advances, and glyphs after them repeat the last one: 500 glyphs
    // with 3 metrics give glyphs 3 to 499 the advance of glyph 2.
    const int glyphs = u16(maxp, 4);
    const int metrics = u16(hhea, 34);
    m_advances.resize(size_t(glyphs), 0);
    quint16 last = 0;
    for (int g = 0; g < glyphs; ++g) {
        if (g < metrics)
            last = u16(hmtx, 4 * g);
        m_advances[size_t(g)] = last;
    }
    m_tables = std::make_unique<FaceTables>(FaceTables{m_raw, {}});
    m_face = hb_face_create_for_tables(tableOf, m_tables.get(), nullptr);
    hb_face_set_upem(m_face, unsigned(m_unitsPerEm));
    hb_face_set_glyph_count(m_face, unsigned(glyphs));
    m_hbFont = hb_font_create(m_face);
    // A scale equal to units per em makes HarfBuzz report positions in font units.
    hb_font_set_scale(m_hbFont, m_unitsPerEm, m_unitsPerEm);
}

EmbeddedFont::~EmbeddedFont()
{
    if (m_hbFont)
        hb_font_destroy(m_hbFont);
    if (m_face)
        hb_face_destroy(m_face);
}

// Converts the advance to thousandths of an em: 1229 at 2048 units per em gives 600. An unknown
// glyph, or a font with no unitsPerEm, gives 0.
int EmbeddedFont::widthUnits(quint32 glyph) const
{
    if (glyph >= m_advances.size() || m_unitsPerEm <= 0)
        return 0;
    return qRound(m_advances[glyph] * 1000.0 / m_unitsPerEm);
}

// m_used grows to the glyph count on first use. emplace keeps the first text recorded for a glyph;
// later texts for the same glyph do not replace it.
void EmbeddedFont::markUsed(quint32 glyph, const QString &text)
{
    if (glyph >= m_advances.size())
        return;
    if (m_used.size() < m_advances.size())
        m_used.resize(m_advances.size(), false);
    m_used[glyph] = true;
    if (!text.isEmpty())
        m_text.emplace(glyph, text);
}

Result<QByteArray> EmbeddedFont::subsetProgram(bool *openType) const
{
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    if (!input)
        return Failure(QStringLiteral("Out of memory subsetting a font"));
    hb_set_t *glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0, the notdef glyph, is kept in every subset.
    hb_set_add(glyphs, 0);
    for (size_t g = 0; g < m_used.size(); ++g)
        if (m_used[g])
            hb_set_add(glyphs, hb_codepoint_t(g));
    // Content refers to glyphs by their index in the full face: keep indexes.
    // Hinting and layout tables serve no PDF reader.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t *drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char *t : {"GSUB", "GPOS", "GDEF", "kern", "DSIG", "BASE", "JSTF", "MATH", "morx", "kerx"})
        hb_set_add(drop, hb_tag_from_string(t, 4));
    hb_face_t *sub = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!sub)
        return Failure(QStringLiteral("Cannot subset the font %1").arg(m_raw.familyName()));
    // The subset's bytes are copied into out before the blob and the subset face are destroyed.
    hb_blob_t *blob = hb_face_reference_blob(sub);
    unsigned len = 0;
    const char *data = hb_blob_get_data(blob, &len);
    QByteArray out(data, qsizetype(len));
    hb_blob_destroy(blob);
    hb_face_destroy(sub);
    *openType = !m_raw.fontTable("CFF ").isEmpty();
    if (out.isEmpty())
        return Failure(QStringLiteral("Cannot subset the font %1").arg(m_raw.familyName()));
    return out;
}

Status EmbeddedFont::write(ObjectWriter &out)
{
    bool openType = false;
    const Result<QByteArray> subset = subsetProgram(&openType);
    if (!subset)
        return Failure(subset.errorString());
    const QByteArray &program = subset.value();
    // Subset tag: six letters from the glyph set, as readers expect of a subset.
    const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Md5);
    QByteArray tag;
    // Each of the first six digest bytes, taken modulo 26, picks one letter, so the same program
    // always gets the same tag.
    for (int i = 0; i < 6; ++i)
        tag += char('A' + uchar(digest[i]) % 26);
    // Family and style joined by a hyphen, with spaces removed.
    QByteArray ps = m_raw.familyName().toLatin1() + '-' + m_raw.styleName().toLatin1();
    ps.replace(' ', "");
    const QByteArray baseFont = ObjectWriter::name(tag + '+' + ps);

    // The other four object numbers are reserved first so the Type 0 font can refer to them before
    // they are written.
    const int descendant = out.reserve();
    const int descriptor = out.reserve();
    const int file = out.reserve();
    const int toUnicode = out.reserve();
    // k scales font units to thousandths of an em; at 2048 units per em it is about 0.488.
    const double k = 1000.0 / m_unitsPerEm;
    auto scaled = [k](int v) { return QByteArray::number(qRound(v * k)); };

    out.writeObject(m_object, "<< /Type /Font /Subtype /Type0 /BaseFont " + baseFont
                                  + " /Encoding /Identity-H /DescendantFonts [" + ObjectWriter::ref(descendant)
                                  + "] /ToUnicode " + ObjectWriter::ref(toUnicode) + " >>");
    // Widths of the used glyphs, runs of consecutive glyphs in one array.
    QByteArray w = "[";
    // Used glyphs are grouped into runs of consecutive indexes: glyphs 3, 4 and 9 give [3 [w3 w4]
    // 9 [w9] ].
    for (size_t g = 0; g < m_used.size();) {
        if (!m_used[g]) {
            ++g;
            continue;
        }
        w += QByteArray::number(qulonglong(g)) + " [";
        bool first = true;
        while (g < m_used.size() && m_used[g]) {
            if (!first)
                w += ' ';
            first = false;
            w += QByteArray::number(widthUnits(quint32(g)));
            ++g;
        }
        w += "] ";
    }
    w += ']';
    // A face with a CFF table becomes CIDFontType0; any other becomes CIDFontType2 with an
    // identity CID-to-glyph map, so each CID is the glyph index that RETAIN_GIDS preserved. /DW is
    // the width of glyph 0.
    out.writeObject(descendant, QByteArray("<< /Type /Font /Subtype ") + (openType ? "/CIDFontType0" : "/CIDFontType2")
                                    + " /BaseFont " + baseFont
                                    + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                    + " /FontDescriptor " + ObjectWriter::ref(descriptor) + " /DW "
                                    + QByteArray::number(widthUnits(0)) + " /W " + w
                                    + (openType ? "" : " /CIDToGIDMap /Identity") + " >>");
    // Bits: 1 fixed pitch, 2 serif, 4 symbolic, 64 italic. A fixed-pitch font with a non-zero
    // italic angle gets 69.
    int flags = 4; // symbolic: glyphs are addressed by index, not by a standard encoding
    if (m_fixedPitch)
        flags |= 1;
    if (m_serif)
        flags |= 2;
    if (m_italicAngle != 0)
        flags |= 64;
    out.writeObject(descriptor, "<< /Type /FontDescriptor /FontName " + baseFont + " /Flags " + QByteArray::number(flags)
                                    + " /FontBBox [" + scaled(m_bbox[0]) + ' ' + scaled(m_bbox[1]) + ' '
                                    + scaled(m_bbox[2]) + ' ' + scaled(m_bbox[3]) + "] /ItalicAngle "
                                    + QByteArray::number(m_italicAngle) + " /Ascent " + scaled(m_ascent)
                                    + " /Descent " + scaled(m_descent) + " /CapHeight " + scaled(m_capHeight)
                                    + " /StemV 80 " + (openType ? "/FontFile3 " : "/FontFile2 ")
                                    + ObjectWriter::ref(file) + " >>");
    // A TrueType program carries /Length1, its byte length; a CFF-based one carries /Subtype
    // /OpenType.
    out.writeStream(file,
                    openType ? QByteArray("/Subtype /OpenType")
                             : "/Length1 " + QByteArray::number(program.size()),
                    program);

    // The ToUnicode map covers the full range of two-byte codes and maps each used glyph to the
    // text it was marked with.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, QString>> entries(m_text.begin(), m_text.end());
    // Entries go in blocks of at most 100 per beginbfchar section: 250 entries give blocks of 100,
    // 100 and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        cmap += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t j = i; j < i + n; ++j) {
            cmap += '<' + hex16(entries[j].first) + "> <";
            // Each UTF-16 unit becomes four hex digits, so a character outside the Basic
            // Multilingual Plane is written as its surrogate pair.
            for (QChar c : entries[j].second)
                cmap += hex16(c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    out.writeStream(toUnicode, {}, cmap);
    // ObjectWriter collects write errors, so they are checked once here, after all of this font's
    // objects.
    if (!out.ok())
        return Failure(out.errorString());
    return {};
}

} // namespace Zemv::Pdf

#pragma once

// One face embedded in a PDF: the glyphs the pages used, their advances and
// the characters each stands for. Pages refer to glyphs by their index in the
// face (Identity-H, CID = glyph index), so content can be written before the
// glyph set is known; at the end the face is cut down to the used glyphs by
// HarfBuzz's subsetter (glyph indexes kept) and written with its widths and a
// ToUnicode map, so text extracts as the characters that were drawn.

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <map>
#include <memory>
#include <vector>

struct hb_face_t;
struct hb_font_t;

#include "core/result.h"

namespace Zemv::Pdf {

class ObjectWriter;

// A face's tables, read from Qt's font once each (tag -> bytes).
struct FaceTables {
    QRawFont raw;
    std::map<quint32, QByteArray> read;
};

class EmbeddedFont
{
public:
    EmbeddedFont(const QRawFont &raw, int objectNumber, const QByteArray &resourceName);
    ~EmbeddedFont();
    EmbeddedFont(const EmbeddedFont &) = delete;
    EmbeddedFont &operator=(const EmbeddedFont &) = delete;

    bool isValid() const { return m_face != nullptr && m_unitsPerEm > 0; }
    int objectNumber() const { return m_object; }
    const QByteArray &resourceName() const { return m_resource; }
    // Glyph advance in thousandths of an em, as the font's width array gives
    // it to a viewer (which places each glyph after the previous one's width).
    int widthUnits(quint32 glyph) const;
    // Records that `glyph` was drawn for `text` (the first text wins).
    void use(quint32 glyph, const QString &text)
    {
        if (glyph < m_used.size() && m_used[glyph])
            return;
        markUsed(glyph, text);
    }
    void use(quint32 glyph, char32_t ch)
    {
        if (glyph < m_used.size() && m_used[glyph])
            return;
        markUsed(glyph, QString::fromUcs4(&ch, 1));
    }
    // HarfBuzz shaping handle (design units = unitsPerEm()).
    hb_font_t *hbFont() const { return m_hbFont; }
    int unitsPerEm() const { return m_unitsPerEm; }
    // Writes the font, its descendant, descriptor, subset program and
    // ToUnicode map (the Type 0 font takes objectNumber()).
    Status write(ObjectWriter &out);

private:
    void markUsed(quint32 glyph, const QString &text);
    Result<QByteArray> subsetProgram(bool *openType) const;

    QRawFont m_raw;
    // The face's tables as HarfBuzz asked for them, kept while the face lives.
    std::unique_ptr<FaceTables> m_tables;
    int m_object;
    QByteArray m_resource;
    hb_face_t *m_face = nullptr;
    hb_font_t *m_hbFont = nullptr;
    int m_unitsPerEm = 0;
    std::vector<quint16> m_advances; // per glyph, design units
    std::vector<bool> m_used;
    std::map<quint32, QString> m_text; // glyph -> characters
    int m_ascent = 0, m_descent = 0, m_capHeight = 0;
    int m_bbox[4] = {0, 0, 0, 0};
    int m_italicAngle = 0;
    bool m_fixedPitch = false, m_serif = false;
};

} // namespace Zemv::Pdf

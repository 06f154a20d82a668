// The fill and frame of a band, printed under its objects: bands keep them
// among their foreign attributes ("FillType", "Fill.*", "Frame.*").

#include "bandprinter_p.h"
#include "bandtree_p.h"

#include "band.h"
#include "dataset.h"
#include "evaluationscope_p.h"
#include "fillstyle.h"
#include "fr3format_p.h"
#include "pagecursor_p.h"
#include "pictureobject.h"
#include "reportpage.h"

namespace Zemv {

namespace {

// Starts with no lines, so a component without a readable "Frame.Typ" gets no frame; an attribute
// that does not parse leaves the default, and when a name repeats, the later value wins.
Frame frameOf(const ReportComponent *c)
{
    Frame f;
    f.lines = 0;
    for (const auto &a : c->foreignAttributes()) {
        bool ok = false;
        double d = 0;
        if (a.first == QLatin1String("Frame.Typ")) {
            const int t = a.second.toInt(&ok);
            // Only the low four bits are kept as the line set: a Typ of 21 keeps 5.
            if (ok)
                f.lines = quint8(t & 15);
        } else if (a.first == QLatin1String("Frame.Color")) {
            const QColor c = FillStyle::delphiColor(a.second, &ok);
            if (ok)
                f.color = c;
        } else if (a.first == QLatin1String("Frame.Width")) {
            // A width outside 0 to 100 is ignored and the frame keeps its default width.
            if (Fr3Reader::parseNumber(a.second, &d) && d > 0 && d < 100)
                f.width = d;
        }
    }
    return f;
}

} // namespace

// Runs once per layout page and puts the backdrop style, the picture, the frame style and one
// shared source into the output's tables; addPageBackground only copies these indices onto each
// page it starts.
void BandTree::compilePageBackground(ReportPage *p)
{
    pageBackground = PageBackground();
    PreparedStyle backdrop;
    backdrop.flags = PreparedStyle::PictureStretch;
    backdrop.fillColor = FillStyle::colorOf(p);
    QImage picture;
    bool visible = true, printable = true;
    for (const auto &a : p->foreignAttributes()) {
        if (a.first == QLatin1String("BackPicture.PropData")) {
            QString hex = a.second;
            // The hex text may be wrapped with spaces and line breaks, which are stripped before
            // decoding.
            hex.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
            picture = PictureObject::decodePropData(QByteArray::fromHex(hex.toLatin1()));
            if (picture.isNull())
                m_warnings.append(QStringLiteral("%1: background picture cannot be read; not drawn").arg(p->name()));
        } else if (a.first == QLatin1String("BackPictureVisible"))
            visible = a.second.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
        else if (a.first == QLatin1String("BackPicturePrintable"))
            printable = a.second.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    }
    if (!picture.isNull() && (!visible || !printable)) {
        // Meant for the screen only (a scan of a pre-printed form): every
        // output here is a print, so it stays off.
        if (visible)
            m_warnings.append(QStringLiteral("%1: background picture is marked not printable; not drawn").arg(p->name()));
        picture = QImage();
    }
    PreparedSource src;
    src.kind = ObjectKind::Picture;
    src.name = p->name();
    src.bandKind = BandKind::Overlay;
    // A backdrop exists when the page has a valid fill colour, a picture that survived the checks
    // above, or both.
    if (backdrop.fillColor.isValid() || !picture.isNull()) {
        pageBackground.hasBackdrop = true;
        pageBackground.backdropStyle = m_out->addStyle(backdrop);
        if (!picture.isNull())
            pageBackground.picture = m_out->addPicture(picture);
    }
    PreparedStyle frame;
    frame.flags = 0;
    frame.frame = frameOf(p);
    // A frame is recorded only when at least one line bit is set.
    if (frame.frame.lines) {
        pageBackground.hasFrame = true;
        pageBackground.frameStyle = m_out->addStyle(frame);
    }
    // The source is added only when something refers to it.
    if (pageBackground.hasBackdrop || pageBackground.hasFrame)
        pageBackground.source = m_out->addSource(src);
}

// Called by startPage right after the page opens, so these items come before every band's items
// and lie under them; one Item is reused, covering the whole paper for the backdrop and only the
// printable rectangle for the frame.
void BandPrinter::addPageBackground()
{
    const BandTree::PageBackground &bg = m_tree.pageBackground;
    if (!bg.hasBackdrop && !bg.hasFrame)
        return;
    PreparedPage::Item it;
    it.text = PreparedPage::noText;
    it.tag = PreparedPage::noText;
    it.source = bg.source;
    it.picture = bg.picture;
    if (bg.hasBackdrop) {
        it.x = it.y = 0;
        it.w = float(m_tree.layoutPage->pageWidth());
        it.h = float(m_tree.layoutPage->pageHeight());
        it.style = bg.backdropStyle;
        m_cursor.page->addItem(it);
    }
    if (bg.hasFrame) {
        // A frame is drawn by the picture kind too (with no picture).
        const QRectF pr = m_tree.layoutPage->printableRect();
        it.x = float(pr.left());
        it.y = float(pr.top());
        it.w = float(pr.width());
        it.h = float(pr.height());
        it.style = bg.frameStyle;
        // Cleared so the frame item does not draw the backdrop's picture a second time.
        it.picture = PreparedPage::noPicture;
        m_cursor.page->addItem(it);
    }
}

// When the band has neither a fill colour nor frame lines, no style or source is made and
// hasBackground stays false, so emitBand never calls addBandBackground for it.
void BandTree::compileBackground(BandNode *bn)
{
    const Band *b = bn->band;
    PreparedStyle st;
    st.flags = 0;
    st.fillColor = FillStyle::colorOf(b);
    const Frame f = frameOf(b);
    st.frame = f;
    bn->hasBackground = st.fillColor.isValid() || f.lines;
    if (!bn->hasBackground)
        return;
    bn->backgroundStyle = m_out->addStyle(st);
    PreparedSource src;
    src.kind = ObjectKind::Text; // a text box without text: fill and frame
    src.name = b->name();
    src.bandName = b->name();
    src.bandKind = b->bandKind();
    // The dataset name is set only for a bound band.
    src.dataSetName = bn->binding >= 0 ? m_scope.bindings[size_t(bn->binding)].ds->name() : QString();
    bn->backgroundSource = m_out->addSource(src);
}

void BandPrinter::addBandBackground(BandNode *n, double y, double height)
{
    PreparedPage::Item it;
    it.x = float(m_cursor.left + n->band->left());
    it.y = float(y);
    // A band with no width of its own spans the printable width.
    it.w = float(n->band->width() > 0 ? n->band->width() : m_tree.layoutPage->printableRect().width());
    it.h = float(height);
    it.text = PreparedPage::noText;
    it.tag = PreparedPage::noText;
    it.style = n->backgroundStyle;
    it.source = n->backgroundSource;
    it.picture = PreparedPage::noPicture;
    m_cursor.page->addItem(it);
}

} // namespace Zemv

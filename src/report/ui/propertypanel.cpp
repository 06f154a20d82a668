/*
 * Shows and edits the properties of the designer document's selected components. On each selection
 * change, rebuild gathers the properties that every selected component has and groups them under
 * section headers. It then builds one editor per property through makeEditor. On every document
 * change, refresh loads the first selected component's values into those editors through
 * setEditorValue. Editor signals call commit, which hands the value to the document, and
 * m_refreshing keeps refresh's own editor updates from being committed back.
 */
#include "propertypanel.h"

#include "designerdocument.h"

#include "core/userdialogs.h"
#include "report/model/pictureobject.h"
#include "report/model/reportcomponent.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Zemv {

namespace {

QIcon swatch(const QColor &c)
{
    // The 15x15 rectangle fills the whole 16x16 pixmap because the 1-pixel pen also draws the
    // right and bottom edges.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    if (c.isValid()) {
        p.setBrush(c);
        p.drawRect(0, 0, 15, 15);
    } else {
        // "None": an empty box with a diagonal.
        p.setBrush(Qt::white);
        p.drawRect(0, 0, 15, 15);
        p.setPen(QColor(200, 40, 40));
        p.drawLine(1, 14, 14, 1);
    }
    return QIcon(pm);
}

QString colorText(const QColor &c)
{
    // An invalid colour stands for None, matching the crossed swatch; valid colours show as
    // upper-case #RRGGBB.
    return c.isValid() ? c.name().toUpper() : QCoreApplication::translate("Zemv::PropertyPanel", "None");
}

} // namespace

PropertyPanel::PropertyPanel(DesignerDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("PropertyTitle"));
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    m_title->setContentsMargins(6, 4, 6, 4);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_scroll, 1);
    // A new selection needs new editors, while any other document change only reloads the values.
    connect(m_doc, &DesignerDocument::selectionChanged, this, &PropertyPanel::rebuild);
    connect(m_doc, &DesignerDocument::changed, this, &PropertyPanel::refresh);
    // Builds the "No selection" state before anything is selected.
    rebuild();
}

QStringList PropertyPanel::shownProperties() const
{
    QStringList names;
    for (const auto &p : m_props)
        names << p.name;
    return names;
}

QString PropertyPanel::fontText(const QFont &f)
{
    // For example, a bold 10-point Sans font reads "Sans, 10 pt, Bold".
    QStringList parts{f.family(), tr("%1 pt").arg(f.pointSizeF())};
    if (f.bold())
        parts << tr("Bold");
    if (f.italic())
        parts << tr("Italic");
    if (f.underline())
        parts << tr("Underline");
    if (f.strikeOut())
        parts << tr("Strike-out");
    return parts.join(QStringLiteral(", "));
}

void PropertyPanel::rebuild()
{
    const QList<ReportComponent *> sel = m_doc->selection();
    m_props.clear();
    // Cleared before the old body is deleted, so no editor pointer outlives its widget.
    m_editors.clear();
    if (!sel.isEmpty()) {
        // Only what every selected component has.
        for (const auto &p : ComponentProperties::properties(sel.first())) {
            bool common = true;
            for (ReportComponent *c : sel)
                common = common && ComponentProperties::hasProperty(c, p.name);
            // Candidates come from the first component, and one survives only if every other
            // selected component has it too. Name is dropped when more than one component is
            // selected.
            if (common && !(sel.size() > 1 && p.name == QLatin1String("Name")))
                m_props.append(p);
        }
    }
    // Sections in the order they first appear, each holding all its properties.
    QStringList groups;
    for (const auto &p : m_props)
        if (!groups.contains(p.group))
            groups << p.group;
    // Sorting by the index of each group's first appearance keeps the original order inside each
    // group. Groups A,B with properties A1,B1,A2 become A1,A2,B1, so each header below is added
    // once.
    std::stable_sort(m_props.begin(), m_props.end(), [&groups](const auto &a, const auto &b) {
        return groups.indexOf(a.group) < groups.indexOf(b.group);
    });
    if (sel.isEmpty())
        m_title->setText(tr("No selection"));
    else if (sel.size() == 1)
        m_title->setText(ComponentProperties::kindName(sel.first()) + QStringLiteral(": ") + sel.first()->name());
    else
        m_title->setText(tr("%n objects", nullptr, int(sel.size())));

    // makeEditor parents the editors to m_body, so m_body must exist before the loop.
    m_body = new QWidget;
    auto *form = new QFormLayout(m_body);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setContentsMargins(6, 2, 6, 6);
    QString group;
    for (const auto &p : m_props) {
        if (p.group != group) {
            group = p.group;
            auto *header = new QLabel(group, m_body);
            QFont f = header->font();
            f.setBold(true);
            header->setFont(f);
            header->setContentsMargins(0, 8, 0, 2);
            form->addRow(header);
        }
        // The object name "Property_<name>" lets an editor be found by its property.
        QWidget *ed = makeEditor(p);
        ed->setObjectName(QStringLiteral("Property_") + p.name);
        m_editors.insert(p.name, ed);
        form->addRow(p.label, ed);
    }
    m_scroll->setWidget(m_body); // deletes the previous body
    // Fills the new editors with the current values.
    refresh();
}

void PropertyPanel::refresh()
{
    const QList<ReportComponent *> sel = m_doc->selection();
    // With no selection rebuild made no editors, so there is nothing to fill.
    if (sel.isEmpty())
        return;
    if (sel.size() == 1)
        m_title->setText(ComponentProperties::kindName(sel.first()) + QStringLiteral(": ") + sel.first()->name());
    // Setting the values below emits toggled and valueChanged; while this flag is set, commit
    // ignores them, so loading a value never writes it back.
    m_refreshing = true;
    for (const auto &p : m_props) {
        QWidget *ed = m_editors.value(p.name);
        if (!ed)
            continue;
        // Every editor shows the first component's value; only text editors compare it with the
        // others.
        const QVariant v = ComponentProperties::value(sel.first(), p.name);
        setEditorValue(ed, p, v);
        // Texts that differ between the selected objects show as such, not as the first one's.
        const bool textual = p.type == ComponentProperties::String || p.type == ComponentProperties::Text
                             || p.type == ComponentProperties::Expression;
        // Text editors are composite widgets, so the line edit is looked up as a child. A
        // differing value empties it and shows a placeholder instead.
        if (auto *edit = textual ? ed->findChild<QLineEdit *>() : nullptr) {
            bool same = true;
            for (ReportComponent *c : sel)
                same = same && ComponentProperties::value(c, p.name) == v;
            if (!same) {
                edit->clear();
                edit->setPlaceholderText(tr("(different values)"));
            } else {
                edit->setPlaceholderText(QString());
            }
        }
    }
    m_refreshing = false;
}

void PropertyPanel::commit(const QString &property, const QVariant &value)
{
    // Ignores signals raised while refresh loads values.
    if (m_refreshing)
        return;
    // Only a failed Name change that has an error text shows a warning. refresh then puts the
    // component's current name back into the editor.
    if (!m_doc->setProperty(property, value) && !m_doc->errorString().isEmpty() && property == QLatin1String("Name")) {
        UserDialogs::instance()->message(m_doc->errorString(), UserDialogs::Warning, window());
        refresh();
    }
}

QWidget *PropertyPanel::makeEditor(const ComponentProperties::Property &p)
{
    // The name is copied because p refers into m_props, and the handlers below keep only the copy.
    const QString name = p.name;
    switch (p.type) {
    case ComponentProperties::Bool: {
        auto *cb = new QCheckBox(m_body);
        connect(cb, &QCheckBox::toggled, this, [this, name](bool on) { commit(name, on); });
        return cb;
    }
    case ComponentProperties::Number: {
        auto *sb = new QDoubleSpinBox(m_body);
        sb->setRange(-100000, 100000);
        sb->setDecimals(2);
        // Without keyboard tracking, valueChanged fires once the typing is finished, not for each
        // keystroke.
        sb->setKeyboardTracking(false);
        connect(sb, &QDoubleSpinBox::valueChanged, this, [this, name](double v) { commit(name, v); });
        return sb;
    }
    case ComponentProperties::Integer: {
        auto *sb = new QSpinBox(m_body);
        sb->setRange(-100000, 100000);
        sb->setKeyboardTracking(false);
        connect(sb, &QSpinBox::valueChanged, this, [this, name](int v) { commit(name, v); });
        return sb;
    }
    case ComponentProperties::Enum: {
        auto *combo = new QComboBox(m_body);
        combo->addItems(p.choices);
        // activated fires only for user choices, not for setCurrentIndex. The value committed is
        // the choice's index.
        connect(combo, &QComboBox::activated, this, [this, name](int i) { commit(name, i); });
        return combo;
    }
    case ComponentProperties::Color: {
        auto *b = new QToolButton(m_body);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *menu = new QMenu(b);
        menu->addAction(tr("Choose..."), this, [this, name, b] {
            // The colour last stored by setEditorValue; the dialog starts there, or at white when
            // the property is None.
            const QColor current = b->property("zemvColor").value<QColor>();
            const QColor c = QColorDialog::getColor(current.isValid() ? current : QColor(Qt::white), window(),
                                                    tr("Colour"));
            if (c.isValid())
                commit(name, c);
        });
        menu->addAction(tr("None"), this, [this, name] { commit(name, QColor()); });
        // Eight fixed colours, each a menu entry with its swatch and hex name that commits that
        // colour.
        for (const QColor &c : {QColor(Qt::black), QColor(Qt::white), QColor(128, 128, 128), QColor(192, 192, 192),
                                QColor(0, 128, 128), QColor(128, 0, 0), QColor(0, 0, 128), QColor(255, 255, 204)})
            menu->addAction(swatch(c), colorText(c), this, [this, name, c] { commit(name, c); });
        b->setMenu(menu);
        return b;
    }
    case ComponentProperties::Font: {
        auto *b = new QToolButton(m_body);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, name, b] {
            bool ok = false;
            // Starts from the font stored by setEditorValue. A cancelled dialog leaves ok false
            // and commits nothing.
            const QFont f = QFontDialog::getFont(&ok, b->property("zemvFont").value<QFont>(), window(), tr("Font"));
            if (ok)
                commit(name, f);
        });
        return b;
    }
    case ComponentProperties::FrameLines: {
        auto *w = new QWidget(m_body);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        // QT_TR_NOOP only marks these texts for translation; tr translates them when the buttons
        // are created.
        const struct { int bit; const char *text; const char *tip; } lines[] = {
            {FrameLeft, QT_TR_NOOP("L"), QT_TR_NOOP("Left line")}, {FrameTop, QT_TR_NOOP("T"), QT_TR_NOOP("Top line")},
            {FrameRight, QT_TR_NOOP("R"), QT_TR_NOOP("Right line")},
            {FrameBottom, QT_TR_NOOP("B"), QT_TR_NOOP("Bottom line")}};
        for (const auto &line : lines) {
            auto *t = new QToolButton(w);
            t->setText(tr(line.text));
            t->setToolTip(tr(line.tip));
            t->setCheckable(true);
            t->setProperty("zemvBit", line.bit);
            l->addWidget(t);
            // Any toggle rebuilds the whole mask from every button's zemvBit. With L and B
            // checked, the value committed is FrameLeft | FrameBottom.
            connect(t, &QToolButton::toggled, this, [this, name, w] {
                int bits = 0;
                for (auto *b : w->findChildren<QToolButton *>())
                    if (b->isChecked())
                        bits |= b->property("zemvBit").toInt();
                commit(name, bits);
            });
        }
        l->addStretch();
        return w;
    }
    case ComponentProperties::Picture: {
        // The picture's description on a line of its own above the buttons:
        // beside them, a long one pushed Load and Clear out of the panel.
        auto *w = new QWidget(m_body);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        auto *info = new QLabel(w);
        info->setObjectName(QStringLiteral("PictureInfo"));
        info->setWordWrap(true);
        // An ignored horizontal size lets the wrapped label follow the panel's width instead of
        // widening it.
        info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *buttons = new QHBoxLayout;
        auto *load = new QToolButton(w);
        load->setObjectName(QStringLiteral("PictureLoad"));
        load->setText(tr("Load..."));
        auto *clear = new QToolButton(w);
        clear->setObjectName(QStringLiteral("PictureClear"));
        clear->setText(tr("Clear"));
        buttons->addWidget(load);
        buttons->addWidget(clear);
        buttons->addStretch();
        l->addWidget(info);
        l->addLayout(buttons);
        // Load only emits pictureLoadRequested and commits nothing itself; Clear commits an empty
        // byte array.
        connect(load, &QToolButton::clicked, this, &PropertyPanel::pictureLoadRequested);
        connect(clear, &QToolButton::clicked, this, [this, name] { commit(name, QByteArray()); });
        return w;
    }
    case ComponentProperties::Text:
    case ComponentProperties::Expression:
    case ComponentProperties::String: {
        auto *w = new QWidget(m_body);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        auto *edit = new QLineEdit(w);
        l->addWidget(edit, 1);
        // editingFinished also fires on focus loss without a change; the modified check commits
        // only real edits and skips read-only multi-line text. Resetting the flag first stops a
        // second editingFinished from committing the same text again.
        connect(edit, &QLineEdit::editingFinished, this, [this, name, edit] {
            if (!edit->isReadOnly() && edit->isModified()) {
                edit->setModified(false);
                commit(name, edit->text());
            }
        });
        // Text and Expression get a "..." button that asks for the expression editor; String does
        // not.
        if (p.type != ComponentProperties::String) {
            auto *more = new QToolButton(w);
            more->setText(QStringLiteral("..."));
            more->setToolTip(tr("Edit in the expression editor"));
            l->addWidget(more);
            connect(more, &QToolButton::clicked, this, [this, name] { Q_EMIT expressionEditRequested(name); });
        }
        return w;
    }
    }
    // Types without a case get an empty widget, so rebuild always has something to add to the
    // form.
    return new QWidget(m_body);
}

void PropertyPanel::setEditorValue(QWidget *ed, const ComponentProperties::Property &p, const QVariant &v)
{
    // Each static_cast relies on makeEditor having built that widget class for the same property
    // type.
    switch (p.type) {
    case ComponentProperties::Bool:
        static_cast<QCheckBox *>(ed)->setChecked(v.toBool());
        break;
    case ComponentProperties::Number:
        static_cast<QDoubleSpinBox *>(ed)->setValue(v.toDouble());
        break;
    case ComponentProperties::Integer:
        static_cast<QSpinBox *>(ed)->setValue(v.toInt());
        break;
    case ComponentProperties::Enum:
        static_cast<QComboBox *>(ed)->setCurrentIndex(v.toInt());
        break;
    case ComponentProperties::Color: {
        auto *b = static_cast<QToolButton *>(ed);
        const QColor c = v.value<QColor>();
        b->setProperty("zemvColor", c);
        b->setIcon(swatch(c));
        b->setText(colorText(c));
        break;
    }
    case ComponentProperties::Font: {
        auto *b = static_cast<QToolButton *>(ed);
        const QFont f = v.value<QFont>();
        b->setProperty("zemvFont", f);
        b->setText(fontText(f));
        break;
    }
    case ComponentProperties::Picture: {
        const QImage img = PictureObject::decodePropData(v.toByteArray());
        ed->findChild<QLabel *>(QStringLiteral("PictureInfo"))
            ->setText(img.isNull() ? tr("(none)") : tr("%1 x %2 pixels").arg(img.width()).arg(img.height()));
        break;
    }
    case ComponentProperties::FrameLines:
        for (auto *b : ed->findChildren<QToolButton *>())
            b->setChecked(v.toInt() & b->property("zemvBit").toInt());
        break;
    default: {
        auto *edit = ed->findChild<QLineEdit *>();
        const QString text = v.toString();
        // Texts of several lines are edited in the expression editor.
        const bool multiLine = text.contains(QLatin1Char('\n'));
        // A multi-line text is shown on one line with ↵ marks and made read-only, so this shown
        // form is never committed over the real text.
        edit->setReadOnly(multiLine);
        edit->setText(multiLine ? QString(text).replace(QLatin1Char('\n'), QStringLiteral(" \u21b5 ")) : text);
        // Cleared so the loaded text does not count as a user edit at the next editingFinished.
        edit->setModified(false);
        // Shows the start of a long text rather than its end.
        edit->setCursorPosition(0);
        break;
    }
    }
}

} // namespace Zemv

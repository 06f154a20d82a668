/*
 * Maps font family names from layouts to installed faces for drawing and to CSS font stacks. A
 * fixed lower-case table gives each known name a replacement face and a generic kind, and the kind
 * picks a fallback list and style hint. Unknown names fall back to Liberation Sans and are logged
 * once each into a shared, mutex-guarded list that warnings() returns. useOwnFontConfig points
 * fontconfig at a bundled configuration file when none is set.
 */
#include "fontsubstitution.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <mutex>

// Unknown-font warnings go to this category, so Qt logging rules can show or silence them.
Q_LOGGING_CATEGORY(lcFonts, "zemv.fonts")

namespace Zemv::FontSubstitution {

namespace {

// The kind chooses the fallback faces and the style hint.
enum class Generic { Sans, Serif, Mono };

struct Entry {
    QString family;
    Generic generic = Generic::Sans;
};

const QString liberationSans = QStringLiteral("Liberation Sans");
const QString liberationSerif = QStringLiteral("Liberation Serif");
const QString liberationMono = QStringLiteral("Liberation Mono");
const QString dejaVuSans = QStringLiteral("DejaVu Sans");
const QString dejaVuSerif = QStringLiteral("DejaVu Serif");
const QString dejaVuMono = QStringLiteral("DejaVu Sans Mono");
const QString cjkSans = QStringLiteral("WenQuanYi Micro Hei");
const QString cjkMono = QStringLiteral("WenQuanYi Micro Hei Mono");

// Layout names (lower case) and the faces that replace them. The Windows
// core fonts have metric-compatible twins (same advance widths); the other
// common names get the DejaVu face of their kind, Far East names the CJK face.
const QHash<QString, Entry> &table()
{
    // The table is built once on first use; the static initialiser runs exactly once even across
    // threads, and the table is only read afterwards.
    static const QHash<QString, Entry> t = [] {
        QHash<QString, Entry> h;
        // Keys are lower-cased so lookups ignore case; names without case, such as the CJK ones,
        // stay as written.
        auto add = [&h](std::initializer_list<const char *> names, const QString &family, Generic g) {
            for (const char *n : names)
                h.insert(QString::fromUtf8(n).toLower(), Entry{family, g});
        };
        add({"Arial", "Helvetica", "Arimo", "Liberation Sans", "Nimbus Sans", "Nimbus Sans L",
             "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial Unicode MS",
             "sans-serif", "sans serif", "sans"},
            liberationSans, Generic::Sans);
        add({"Times New Roman", "Times", "Tinos", "Liberation Serif", "Nimbus Roman", "Nimbus Roman No9 L",
             "MS Serif", "Tms Rmn", "serif"},
            liberationSerif, Generic::Serif);
        add({"Courier New", "Courier", "Cousine", "Liberation Mono", "Nimbus Mono PS", "Nimbus Mono L",
             "monospace", "mono"},
            liberationMono, Generic::Mono);
        // Carlito and Caladea map to themselves, so naming either one keeps it.
        add({"Calibri", "Carlito"}, QStringLiteral("Carlito"), Generic::Sans);
        add({"Cambria", "Caladea"}, QStringLiteral("Caladea"), Generic::Serif);
        add({"DejaVu Sans", "Verdana", "Tahoma", "Segoe UI", "Trebuchet MS", "Lucida Sans", "Lucida Sans Unicode",
             "Lucida Grande", "Century Gothic", "Franklin Gothic Medium", "Bitstream Vera Sans"},
            dejaVuSans, Generic::Sans);
        add({"DejaVu Serif", "Georgia", "Book Antiqua", "Palatino Linotype", "Palatino", "Garamond",
             "Century Schoolbook", "Bookman Old Style", "Bitstream Vera Serif"},
            dejaVuSerif, Generic::Serif);
        add({"DejaVu Sans Mono", "Consolas", "Lucida Console", "Lucida Sans Typewriter", "Fixedsys",
             "Terminal", "Bitstream Vera Sans Mono"},
            dejaVuMono, Generic::Mono);
        add({"WenQuanYi Micro Hei", "SimSun", "NSimSun", "SimHei", "Microsoft YaHei", "Microsoft JhengHei",
             "MingLiU", "PMingLiU", "KaiTi", "FangSong", "MS Gothic", "MS PGothic", "MS UI Gothic", "MS Mincho",
             "MS PMincho", "Meiryo", "Yu Gothic", "Malgun Gothic", "Gulim", "Dotum", "Batang", "Gungsuh",
             "宋体", "新宋体", "黑体", "微软雅黑", "楷体", "仿宋", "細明體", "新細明體",
             "ＭＳ ゴシック", "ＭＳ 明朝", "굴림", "돋움", "바탕"},
            cjkSans, Generic::Sans);
        add({"WenQuanYi Micro Hei Mono"}, cjkMono, Generic::Mono);
        return h;
    }();
    return t;
}

// This state is shared by all callers, and the lock guards both containers. warned holds each
// unknown name already reported, so every name warns once per process. messages only grows,
// because nothing here clears it.
struct Warnings {
    std::mutex lock;
    QSet<QString> warned; // lower-case names
    QStringList messages;
};

Warnings &warningState()
{
    static Warnings w;
    return w;
}

Entry lookup(const QString &layoutFamily)
{
    // For example, " ARIAL " becomes "arial" and finds Liberation Sans, while "Foo" misses, warns
    // once and also gets Liberation Sans.
    const QString key = layoutFamily.trimmed().toLower();
    const auto &t = table();
    const auto it = t.constFind(key);
    // No lock is needed for the table, since it is fixed after construction.
    if (it != t.constEnd())
        return *it;
    if (key.isEmpty()) // no name given: the default face is what was asked for
        return Entry{liberationSans, Generic::Sans};
    Warnings &w = warningState();
    std::lock_guard guard(w.lock);
    if (!w.warned.contains(key)) {
        w.warned.insert(key);
        const QString message = QStringLiteral("Font \"%1\" is not available; using \"%2\" instead").arg(layoutFamily.simplified(), liberationSans);
        w.messages.append(message);
        qCWarning(lcFonts).noquote() << message;
    }
    return Entry{liberationSans, Generic::Sans};
}

QStringList fallbacksFor(Generic g)
{
    switch (g) {
    // The table has no serif CJK face, so serif falls back to the sans CJK face.
    case Generic::Serif: return {dejaVuSerif, cjkSans};
    case Generic::Mono: return {dejaVuMono, cjkMono};
    // Sans leaves the switch and shares the final return.
    case Generic::Sans: break;
    }
    return {dejaVuSans, cjkSans};
}

// Quotes a family name for CSS; layout names are outside text and must not
// end the declaration or the style element.
QString cssQuoted(const QString &family)
{
    // For example, Foo";} becomes 'Foo'. A name made only of stripped characters or spaces returns
    // an empty string, which cssFontStack drops.
    QString f = family;
    f.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char(';')).remove(QLatin1Char('<'))
        .remove(QLatin1Char('>')).remove(QLatin1Char('\\')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    f = f.simplified();
    return f.isEmpty() ? QString() : QLatin1Char('\'') + f + QLatin1Char('\'');
}

} // namespace

// Uses the same key normalisation as lookup, but logs no warning.
bool isKnown(const QString &layoutFamily) { return table().contains(layoutFamily.trimmed().toLower()); }

int pixelSize(const QFont &layoutFont)
{
    if (layoutFont.pixelSize() > 0)
        return layoutFont.pixelSize();
    // A font sized in pixels keeps that size. Otherwise points convert at 96 per inch, with 10 pt
    // when unset: 10 pt gives 13.33, rounded to 13, and 7.5 pt gives 10. The result is at least 1.
    const double points = layoutFont.pointSizeF() > 0 ? layoutFont.pointSizeF() : 10.0;
    return std::max(1, qRound(points * 96.0 / 72.0));
}

QFont drawingFont(const QFont &layoutFont)
{
    const Entry e = lookup(layoutFont.family());
    // Copying keeps weight, italic, underline and strike-out; only size, families and rendering
    // settings change.
    QFont f = layoutFont;
    f.setPixelSize(pixelSize(layoutFont));
    // For example, Times New Roman gives Liberation Serif, then DejaVu Serif, then WenQuanYi Micro
    // Hei, with a serif style hint.
    f.setFamilies(QStringList{e.family} + fallbacksFor(e.generic));
    f.setStyleHint(e.generic == Generic::Serif ? QFont::Serif : e.generic == Generic::Mono ? QFont::Monospace : QFont::SansSerif,
                   QFont::PreferOutline);
    // Widths as the layout's author measured them: plain advances.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing keeps the text shaper from joining "fi", "ffl" ...
    // into ligature glyphs (which a PDF reader extracts as U+FB01 ...); 100 %
    // leaves every advance as it is. Scripts that need shaping keep it.
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    return f;
}

QString cssFontStack(const QFont &layoutFont)
{
    const QString name = layoutFont.family();
    const Entry e = lookup(name);
    QStringList stack;
    auto append = [&stack](const QString &family) {
        const QString q = cssQuoted(family);
        // Duplicates are compared on the quoted form, ignoring case, so Arial yields
        // 'Arial','Liberation Sans','DejaVu Sans','WenQuanYi Micro Hei',sans-serif.
        if (!q.isEmpty() && !stack.contains(q, Qt::CaseInsensitive))
            stack.append(q);
    };
    const QString key = name.trimmed().toLower();
    // The CSS generic keywords must stay unquoted, so they are not added as names; the kind's
    // keyword goes last, unquoted.
    if (key != QLatin1String("sans-serif") && key != QLatin1String("serif") && key != QLatin1String("monospace"))
        append(name);
    append(e.family);
    for (const QString &f : fallbacksFor(e.generic))
        append(f);
    stack.append(e.generic == Generic::Serif ? QStringLiteral("serif")
                 : e.generic == Generic::Mono ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
    return stack.join(QLatin1Char(','));
}

QStringList warnings()
{
    Warnings &w = warningState();
    std::lock_guard guard(w.lock);
    // Returns a copy taken under the lock.
    return w.messages;
}

bool useOwnFontConfig()
{
    // A FONTCONFIG_FILE that is already set is never replaced; the result only says whether that
    // file exists.
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        return QFile::exists(qEnvironmentVariable("FONTCONFIG_FILE"));
    static const char *const candidates[] = {
        // A build tree uses its checkout's file, an installed copy its own.
        ZEMV_FONTCONFIG_SOURCE,
        ZEMV_FONTCONFIG_INSTALLED,
    };
    // The source-tree path is tried before the installed one, and the first existing file is
    // exported. fontconfig reads this variable when it initialises, so the call matters only
    // before the first font use.
    for (const char *path : candidates) {
        if (QFile::exists(QString::fromLocal8Bit(path))) {
            qputenv("FONTCONFIG_FILE", path);
            return true;
        }
    }
    return false;
}

} // namespace Zemv::FontSubstitution

#include "reportdefinition.h"

#include "core/commatext.h"
#include "core/initext.h"

#include <QFileInfo>

namespace Zemv {

namespace {
const QString search = QStringLiteral("Search");
const QString view = QStringLiteral("View");
const QString window = QStringLiteral("Window");
// The subject field of the shared defaults block: 512 bytes with the zero.
constexpr int subjectBytes = 511;

// The statement's lines as one comma text. A bare empty last item does not
// read back, so a last empty line is written "" (which every reader of the
// form reads as an empty item): what is saved loads unchanged.
QString statementText(const QStringList &lines)
{
    QString text = CommaText::join(lines);
    if (lines.size() > 1 && lines.last().isEmpty())
        text += QStringLiteral("\"\"");
    return text;
}
} // namespace

ReportDefinition::ReportDefinition(const TableList &tables) : m_links(tables)
{
}

Status ReportDefinition::load(const QString &path)
{
    IniText ini;
    if (!ini.load(path))
        return Failure(ini.errorString());
    // Read without its search, the report would run on every row.
    if (!ini.hasSection(search) && ini.hasHiddenHeader(search))
        return Failure(QStringLiteral("The report definition %1 has stray characters before its [%2] header")
                           .arg(path, search));
    read(ini);
    return {};
}

void ReportDefinition::read(const IniText &ini)
{
    m_tableNumber = ini.intValue(search, QStringLiteral("TableNumber"), 0);
    m_conditions = ini.value(search, QStringLiteral("Conditions"));
    m_order = ini.value(search, QStringLiteral("Order"));
    m_sqlInfo.setStatement(CommaText::split(ini.value(search, QStringLiteral("CustSQL"))));
    // A parameter text the model refuses (more parameters than it holds)
    // leaves the report without parameters rather than half of them.
    if (!m_sqlInfo.readParamText(ini.value(search, QStringLiteral("Params"))))
        (void)m_sqlInfo.readParamText(QString()); // an empty text always reads

    m_viewName = ini.value(view, QStringLiteral("ReportName"), m_viewName);
    // Zoom is written for the record but never read back: a reopened report
    // starts at 100 %.
    m_onTop = ini.flagValue(view, QStringLiteral("OnTop"), m_onTop);
    m_dockable = ini.flagValue(view, QStringLiteral("Dockable"), m_dockable);
    m_outlineVisible = ini.flagValue(view, QStringLiteral("OutlineVisible"), m_outlineVisible);
    m_wheelZoom = ini.flagValue(view, QStringLiteral("wheelZoom"), m_wheelZoom);

    m_windowState = ini.intValue(window, QStringLiteral("State"), m_windowState);
    m_startDocked = ini.flagValue(window, QStringLiteral("StartDocked"), false);
    m_width = ini.intValue(window, QStringLiteral("Width"), m_width);
    m_height = ini.intValue(window, QStringLiteral("Height"), m_height);

    m_links.load(ini);
}

void ReportDefinition::write(IniText &ini) const
{
    ini.setIntValue(search, QStringLiteral("TableNumber"), m_tableNumber);
    ini.setValue(search, QStringLiteral("Conditions"), m_conditions);
    ini.setValue(search, QStringLiteral("Order"), m_order);
    ini.setValue(search, QStringLiteral("CustSQL"), statementText(m_sqlInfo.statement()));
    ini.setValue(search, QStringLiteral("Params"), m_sqlInfo.paramText());

    ini.setValue(view, QStringLiteral("ReportName"), m_viewName);
    ini.setNumberValue(view, QStringLiteral("Zoom"), m_zoom);
    ini.setFlagValue(view, QStringLiteral("OnTop"), m_onTop);
    ini.setFlagValue(view, QStringLiteral("Dockable"), m_dockable);
    ini.setFlagValue(view, QStringLiteral("OutlineVisible"), m_outlineVisible);
    ini.setFlagValue(view, QStringLiteral("wheelZoom"), m_wheelZoom);

    ini.setIntValue(window, QStringLiteral("State"), m_windowState);
    ini.setFlagValue(window, QStringLiteral("StartDocked"), m_startDocked);
    ini.setIntValue(window, QStringLiteral("Width"), m_width);
    ini.setIntValue(window, QStringLiteral("Height"), m_height);
}

Status ReportDefinition::save(const QString &path)
{
    // Read the file again: link sections the table link window wrote since
    // the report was loaded, and anything foreign, must survive this save.
    IniText ini;
    if (!ini.load(path))
        return Failure(ini.errorString());
    write(ini);
    if (!ini.save(path))
        return Failure(ini.errorString());
    m_modified = false;
    return {};
}

QString ReportDefinition::mailSubject(const QString &viewName)
{
    QString name = viewName;
    const int slash = int(name.lastIndexOf(QLatin1Char('\\')));
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot > slash)
        name.truncate(dot);
    QString subject = QStringLiteral("ZemvReport: ") + name;
    while (subject.toUtf8().size() > subjectBytes) {
        subject.chop(1);
        // never leave half a surrogate pair behind
        if (!subject.isEmpty() && subject.back().isHighSurrogate())
            subject.chop(1);
    }
    return subject;
}

QString ReportDefinition::defaultViewName(const QString &reportFileName)
{
    QString name = reportFileName;
    const int slash = int(name.lastIndexOf(QLatin1Char('\\')));
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot > slash)
        name.truncate(dot);
    name += QStringLiteral(".fr3");
    while (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

} // namespace Zemv

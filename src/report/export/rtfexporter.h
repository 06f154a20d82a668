#pragma once

#include "exportoptions.h"
#include "reportexporter.h"

namespace Zemv {

// Rich text laid out as the page looks: every page a section of the paper's
// size and margins; every row of objects (PageRows) a table row of exact
// height whose cells sit at the objects' horizontal positions (empty cells
// fill the space between them), with the objects' fonts, colours, frames and
// pictures; vertical space between rows as empty rows of exact height. Page
// headers and footers are ordinary rows where they stand on the page.
class RtfExporter : public ReportExporter
{
public:
    QString name() const override { return QStringLiteral("RTF"); }
    QString fileExtension() const override { return QStringLiteral("rtf"); }
    QString description() const override { return QStringLiteral("Rich text"); }
    bool hasOptionsDialog() const override { return true; }
    void resetOptions() override { m_options = {}; }

    RtfExportOptions options() const { return m_options; }
    void setOptions(const RtfExportOptions &options) { m_options = options; }

protected:
    bool write(const PreparedReport &report, const QString &path) override;

private:
    RtfExportOptions m_options;
};

} // namespace Zemv

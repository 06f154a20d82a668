#pragma once

#include "exportoptions.h"
#include "reportexporter.h"

#include <vector>

namespace Zemv {

// Plain text: the rows of every page on a character grid (TextGrid) whose
// character width is that of the report's most used font, so that columns of
// figures line up. Blank lines are dropped unless asked for; a form feed
// separates pages; lines end with CR LF.
class TextExporter : public ReportExporter
{
public:
    QString name() const override { return QStringLiteral("Txt"); }
    QString fileExtension() const override { return QStringLiteral("txt"); }
    QString description() const override { return QStringLiteral("Plain text"); }
    bool hasOptionsDialog() const override { return true; }
    void resetOptions() override { m_options = {}; }

    TextExportOptions options() const { return m_options; }
    void setOptions(const TextExportOptions &options) { m_options = options; }

protected:
    bool write(const PreparedReport &report, const QString &path) override;
    void pageSpooled(const PreparedPage &page, int index) override;

private:
    TextExportOptions m_options;
    // What the character grid is measured from, gathered while a streamed
    // export sets its pages aside: uses of each style, the leftmost edge.
    struct Usage {
        const PreparedReport *report = nullptr; // the report being spooled; null when none
        int pages = 0;
        std::vector<qint64> uses;
        double left = 0;
    };
    Usage m_spooled;
};

} // namespace Zemv

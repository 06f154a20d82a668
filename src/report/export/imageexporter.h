#pragma once

#include "reportexporter.h"
#include "stagedfiles.h"

#include <memory>

namespace Zemv {

// Page images through the engine's painter: one file per page, "out.png" ->
// out-1.png, out-2.png, ... All pages appear together or none does.
class ImageExporter : public ReportExporter
{
public:
    enum Format { Png, Jpeg };
    explicit ImageExporter(Format format) : m_format(format) {}

    QString name() const override { return m_format == Png ? QStringLiteral("PNG") : QStringLiteral("JPEG"); }
    QString fileExtension() const override { return m_format == Png ? QStringLiteral("png") : QStringLiteral("jpg"); }
    QStringList otherExtensions() const override;
    QString description() const override;
    void resetOptions() override;

    double dpi() const { return m_dpi; }
    void setDpi(double dpi) { m_dpi = dpi; }
    int quality() const { return m_quality; } // JPEG: 0..100
    void setQuality(int quality) { m_quality = quality; }

protected:
    // Each page is drawn and encoded as soon as it is there.
    bool streamsPages() const override { return true; }
    bool paintsPages() const override { return true; }
    bool beginPages(const PreparedReport &report, const QString &path) override;
    bool writePage(const PreparedPage &page, int index, bool last) override;
    bool endPages(const PreparedReport &report, const QString &path, bool ok) override;

private:
    Format m_format;
    std::unique_ptr<StagedFiles> m_files; // while pages are written
    QString m_path;
    int m_pages = 0;
    double m_dpi = 96;
    int m_quality = 90;
};

} // namespace Zemv

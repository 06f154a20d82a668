#pragma once

#include "reportexporter.h"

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
    bool write(const PreparedReport &report, const QString &path) override;

private:
    Format m_format;
    double m_dpi = 96;
    int m_quality = 90;
};

} // namespace Zemv

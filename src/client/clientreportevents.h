#pragma once

#include "report/datasets/reportevents.h"

#include <QString>

namespace Zemv {

class SQLInfo;

// What the report window supplies to a layout while it is prepared:
// - the picture object "CompanyLogo" gets base folder + "\CompanyLogo.jpg"
//   when that file exists (once per View; resetLogo() starts a new one);
// - the variables ZemvParam0, ZemvParam1, ... are the value texts of the
//   custom SQL parameters at those positions; any other unknown variable
//   gets nothing.
class ClientReportEvents : public ReportEvents
{
public:
    ClientReportEvents() = default;

    QString baseFolder() const { return m_baseFolder; }
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    // The custom SQL whose parameters the layout may print (not owned; may be null).
    void setSqlInfo(const SQLInfo *info) { m_sqlInfo = info; }

    bool logoLoaded() const { return m_logoLoaded; }
    void resetLogo() { m_logoLoaded = false; }

    void beforePrint(ReportComponent *object) override;
    bool unknownVariable(const QString &name, QVariant *value) override;

    // The parameter position a variable name stands for; -1 when the name
    // is not "ZemvParam" followed by a decimal number.
    static int parameterIndex(const QString &variableName);
    QString logoPath() const;

private:
    QString m_baseFolder;
    const SQLInfo *m_sqlInfo = nullptr;
    bool m_logoLoaded = false;
};

} // namespace Zemv

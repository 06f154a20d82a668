#pragma once

#include <QString>

namespace Zemv {

// The folders of one base folder, worked out in this one place: the reports
// folder (definitions and views) lies in it as "Reports". An empty base
// folder (before start-up) gives empty folders.
class BaseFolders
{
public:
    BaseFolders() = default;
    explicit BaseFolders(const QString &baseFolder) : m_base(baseFolder) {}

    QString baseFolder() const { return m_base; }
    QString reportsFolder() const;
    bool isEmpty() const { return m_base.isEmpty(); }

private:
    QString m_base;
};

} // namespace Zemv

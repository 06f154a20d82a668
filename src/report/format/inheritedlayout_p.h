#pragma once

// Loading a layout file, following <inherited ParentReport="Base.fr3">: the
// parent is loaded first (found beside the layout that names it, never
// outside the folder of the layout being opened), then the child's changes
// are applied over it by object name. Chains are followed to a fixed depth;
// a cycle or a missing parent is an error. Internal to the engine.

#include <QString>
#include <QStringList>

class QByteArray;

namespace Zemv {

class Report;

class InheritedLayout
{
public:
    static constexpr int MaxDepth = 8;

    // Replaces `report` with the layout at `path`. On failure the report is
    // empty and errorString() says why (file, line and column where known).
    bool load(const QString &path, Report *report);
    QString errorString() const { return m_error; }
    // Oddities of every file in the chain.
    QStringList warnings() const { return m_warnings; }

    // The ParentReport of layout bytes whose root is <inherited>; empty for
    // any other layout.
    static QString parentOf(const QByteArray &bytes);

private:
    bool loadInto(const QString &path, Report *report, int depth);

    QString m_root;         // folder of the layout being opened (canonical)
    QStringList m_chain;    // canonical paths being loaded, child first
    QString m_error;
    QStringList m_warnings;
};

} // namespace Zemv

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "core/result.h"

namespace Zemv {

// Several files that must appear together or not at all (page images, the
// pictures of an HTML page): each is written to a temporary file beside its
// target and renamed over it by publish(). Until then the targets are
// untouched; whatever was not published is removed on destruction.
class StagedFiles
{
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // A new temporary file for target, created empty, or why it cannot be.
    Result<QString> stage(const QString &target);
    // Renames every staged file over its target. On failure the files already
    // renamed are removed again and the rest discarded.
    Status publish();
    // Removes the published targets (the document they belong to failed after all).
    void unpublish();
    void discard();
    QStringList targets() const;

private:
    struct File {
        QString temp;
        QString target;
    };
    std::vector<File> m_files;
    QStringList m_published;
};

} // namespace Zemv

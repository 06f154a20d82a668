#include "filterfile.h"

#include "conditionlist.h"
#include "core/initext.h"

#include <QFileInfo>

namespace Zemv::FilterFile {

namespace {
const QString section = QStringLiteral("Conditions");
const QString key = QStringLiteral("List");
} // namespace

Status save(const QString &path, const ConditionList &list)
{
    const QString text = list.toText();
    // An ini value ends at the line break; a value holding one would be cut
    // in two and the file would no longer read back.
    if (text.contains(u'\n') || text.contains(u'\r'))
        return Failure(QStringLiteral("A condition value holds a line break, which a filter file cannot store."));
    IniText ini;
    // Keep whatever else an existing file holds; but never overwrite a file
    // we could not read, or its content would be lost.
    if (!ini.load(path))
        return Failure(ini.errorString());
    ini.setValue(section, key, text);
    if (!ini.save(path))
        return Failure(ini.errorString());
    return {};
}

Status load(const QString &path, ConditionList *list)
{
    if (!QFileInfo(path).isFile())
        return Failure(QStringLiteral("The filter file %1 does not exist.").arg(path));
    IniText ini;
    if (!ini.load(path))
        return Failure(ini.errorString());
    return list->fromText(ini.value(section, key));
}

QString withExtension(const QString &fileName)
{
    return fileName.contains(QStringLiteral(".flt")) ? fileName : fileName + QStringLiteral(".flt");
}

} // namespace Zemv::FilterFile

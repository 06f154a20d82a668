#include "filterfile.h"

#include "conditionlist.h"
#include "core/initext.h"

#include <QFileInfo>

namespace Zemv::FilterFile {

namespace {
const QString section = QStringLiteral("Conditions");
const QString key = QStringLiteral("List");
} // namespace

bool save(const QString &path, const ConditionList &list, QString *error)
{
    const QString text = list.toText();
    // An ini value ends at the line break; a value holding one would be cut
    // in two and the file would no longer read back.
    if (text.contains(u'\n') || text.contains(u'\r')) {
        if (error)
            *error = QStringLiteral("A condition value holds a line break, which a filter file cannot store.");
        return false;
    }
    IniText ini;
    // Keep whatever else an existing file holds; but never overwrite a file
    // we could not read, or its content would be lost.
    if (!ini.load(path)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    ini.setValue(section, key, text);
    if (!ini.save(path)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

bool load(const QString &path, ConditionList *list, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("The filter file %1 does not exist.").arg(path);
        return false;
    }
    IniText ini;
    if (!ini.load(path)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return list->fromText(ini.value(section, key), error);
}

QString withExtension(const QString &fileName)
{
    return fileName.contains(QStringLiteral(".flt")) ? fileName : fileName + QStringLiteral(".flt");
}

} // namespace Zemv::FilterFile

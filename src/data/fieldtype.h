#pragma once

#include <QString>
#include <QtGlobal>

#include "core/fieldtypecodes.h"

namespace Zemv {

// The codes themselves are in core/fieldtypecodes.h.
namespace FieldType {

// Field type code and size for a declared column type as the database
// reports it ("VARCHAR(40)", "int(10) unsigned", "character varying(40)",
// "timestamp without time zone", "numeric(10,2)"). The comparison ignores
// letter case. An empty or unrecognised declaration gives Unknown, size 0.
Code fromDeclaredType(const QString &declared, int *size = nullptr);

// Class helpers used by the condition translation.
inline bool isText(int code) { return code == String || code == Memo; }
inline bool isDate(int code) { return code == Date; }
inline bool isDateTime(int code) { return code == DateTime; }
bool isNumeric(int code);

// A short English name for lists and diagnostics ("String", "Integer", ...).
QString name(int code);

} // namespace FieldType
} // namespace Zemv

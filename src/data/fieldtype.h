#pragma once

#include <QString>
#include <QtGlobal>

namespace Zemv {

// The database layer's 8-bit field type codes (Overview, "Field type code").
// The numbering is fixed: codes are stored in report definitions, conditions
// and parameter texts.
namespace FieldType {

enum Code : quint8 {
    Unknown = 0,
    String = 1,     // CHAR(n), VARCHAR(n): size = declared length in characters
    Smallint = 2,   // SMALLINT, TINYINT
    Integer = 3,    // INTEGER, INT, MEDIUMINT
    Word = 4,       // SMALLINT UNSIGNED
    Boolean = 5,    // BOOLEAN, BOOL, BIT, TINYINT(1)
    Float = 6,      // REAL, FLOAT, DOUBLE [PRECISION]
    Currency = 7,   // MONEY
    BCD = 8,        // DECIMAL(p,s), NUMERIC(p,s): size = scale
    Date = 9,       // DATE
    Time = 10,      // TIME
    DateTime = 11,  // DATETIME, TIMESTAMP, SMALLDATETIME
    Bytes = 12,     // BINARY(n)
    VarBytes = 13,  // VARBINARY(n)
    AutoInc = 14,   // auto-increment / identity / serial integer
    Blob = 15,      // BLOB, BYTEA
    Memo = 16,      // TEXT, CLOB, unbounded character types
    Largeint = 25   // BIGINT, INT8
};

// Field type code and size for a declared column type as the database
// reports it ("VARCHAR(40)", "int(10) unsigned", "character varying(40)",
// "timestamp without time zone", "numeric(10,2)"). The comparison ignores
// letter case. An empty or unrecognised declaration gives Unknown, size 0.
Code fromDeclaredType(const QString &declared, int *size = nullptr);

// Class helpers used by the condition translation (Part 3.2).
inline bool isText(int code) { return code == String || code == Memo; }
inline bool isDate(int code) { return code == Date; }
inline bool isDateTime(int code) { return code == DateTime; }
bool isNumeric(int code);

// A short English name for lists and diagnostics ("String", "Integer", ...).
QString name(int code);

} // namespace FieldType
} // namespace Zemv

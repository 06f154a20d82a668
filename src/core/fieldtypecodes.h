#pragma once

#include <QtGlobal>

namespace Zemv {

// The database layer's 8-bit field type codes.
// The numbering is fixed: codes are stored in report definitions, conditions
// and parameter texts. The data layer and the report engine's data sets both
// use them, so they are defined once here; a file that sees rows and report
// data sets at the same time (the adapters of the report window) needs one
// definition, not two.
namespace FieldType {
enum Code : quint8 {
    Unknown = 0,
    String = 1,     // CHAR(n), VARCHAR(n): size = declared length in characters
    Smallint = 2,   // SMALLINT, TINYINT
    SmallInt = Smallint,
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
    Largeint = 25,  // BIGINT, INT8
    LargeInt = Largeint
};
} // namespace FieldType

} // namespace Zemv

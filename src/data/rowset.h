#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

#include "columncells.h"
#include "fieldtype.h"

namespace Zemv {

// The compact in-memory result of a query, kept by column: each column's
// cells packed in a ColumnCells (numbers in as few bytes as the column needs,
// texts once per column in one block), nothing kept per cell or per row.
// Random access by (row, column) for the grid. Linked-table filtering looks
// rows up through a hash index on the join columns built on first use.
class RowSet
{
public:
    struct Column {
        QString name;           // as the database returns it
        quint8 fieldType = FieldType::Unknown;
        int size = 0;
        QString declaredType;   // as declared, when the database tells
        bool required = false;  // an updatable insert refuses a row that leaves it NULL
    };

    // What a cell holds. Dates, times and date-times are always Date/Time/
    // DateTime, whatever form the driver delivered them in (SQLite: text).
    using Kind = CellKind;

    RowSet();
    ~RowSet();
    RowSet(RowSet &&other) noexcept;
    RowSet &operator=(RowSet &&other) noexcept;
    RowSet(const RowSet &) = delete;
    RowSet &operator=(const RowSet &) = delete;

    void clear();                       // rows and columns
    void clearRows();
    void setColumns(const QList<Column> &columns);
    int columnCount() const { return int(m_columns.size()); }
    const Column &column(int i) const { return m_columns.at(i); }
    const QList<Column> &columns() const { return m_columns; }
    // Index of the first column whose name equals `name` without regard to case; -1.
    int columnIndex(const QString &name) const;
    void setRequired(int column, bool required);
    // Replaces the column descriptions keeping the rows (same column count).
    void updateColumnTypes(const QList<Column> &columns);

    int rowCount() const { return int(m_rowCount); }

    Kind kind(int row, int column) const;
    bool isNull(int row, int column) const { return kind(row, column) == Kind::Null; }
    // qlonglong, double, QString, QByteArray, QDate, QTime, QDateTime (local
    // time), bool; an invalid QVariant for NULL.
    QVariant value(int row, int column) const;
    // The field's text (BDE's AsString): integers in decimal, doubles with up
    // to 15 significant digits, dates yyyy-MM-dd, times hh:mm:ss, date-times
    // yyyy-MM-dd hh:mm:ss, Booleans True/False, NULL as the empty text.
    QString text(int row, int column) const;
    qint64 intValue(int row, int column, bool *ok = nullptr) const;
    double doubleValue(int row, int column, bool *ok = nullptr) const;
    QDate dateValue(int row, int column) const;
    QDateTime dateTimeValue(int row, int column) const;

    // --- building (fetchers; the updatable insert) ---------------------------
    // Cells are appended left to right between beginRow() and endRow(); a row
    // with fewer cells is padded with NULLs.
    void beginRow();
    void appendNull();
    void appendInt(qint64 v);
    void appendDouble(double v);
    void appendText(const char *utf8, qint64 length);
    void appendText(QStringView text);
    void appendBytes(const char *data, qint64 length);
    void appendJulianDay(qint64 jd);
    void appendTimeMs(int msecsOfDay);
    void appendDateTime(qint64 jd, int msecsOfDay);
    void appendBool(bool v);
    // By the QVariant's type; a QString goes through the column's field type
    // (date, time and date-time columns parse ISO text into dates).
    void appendVariant(const QVariant &v);
    void endRow();
    // Gives back the room kept for further rows (after the last one is in).
    void squeeze();

    // Parses ISO 8601 text as SQLite stores it ("YYYY-MM-DD", "YYYY-MM-DD hh:mm[:ss[.fff]]",
    // with " " or "T", "hh:mm[:ss[.fff]]"). False when the text is not of that form.
    static bool parseIsoDate(const char *s, qint64 n, qint64 *jd);
    static bool parseIsoTime(const char *s, qint64 n, int *msecs);
    static bool parseIsoDateTime(const char *s, qint64 n, qint64 *jd, int *msecs);

    // --- linked-table filtering ---------------------------------------------
    // The rows (ascending) whose cells in `columns` have texts equal to
    // `values` pair by pair, both sides trimmed. The index for a set of
    // columns is built on first use and kept until the rows change.
    QList<int> findRows(const QList<int> &columns, const QStringList &values) const;

    // Bytes held by the cells of every column (for the benchmark).
    qint64 byteSize() const;

private:
    struct Index;
    // The column's cells when (row, column) names a cell; null otherwise.
    const ColumnCells *cellsAt(int row, int column) const
    {
        if (row < 0 || row >= m_rowCount || column < 0 || size_t(column) >= m_cells.size())
            return nullptr;
        return &m_cells[size_t(column)];
    }
    // The column the next appended cell goes to; null past the last one.
    ColumnCells *nextCell();

    QList<Column> m_columns;
    std::vector<ColumnCells> m_cells;   // one per column
    qint64 m_rowCount = 0;
    int m_cellsInRow = 0;
    bool m_inRow = false;
    mutable QList<std::shared_ptr<Index>> m_indexes;
};

} // namespace Zemv

/*
 * Exercises RowSet, a table of typed cells that is filled one row at a time and read back by row
 * and column. setColumns fixes the layout first. Each row is then built by beginRow, one append
 * call per cell in column order, and endRow. Cells are read through value, text, kind, isNull and
 * the typed getters. The cases cover round trips for each kind of cell, integers of every width,
 * rows ended early, columns whose contents change width and kind as they fill, text converted by
 * appendVariant, the ISO date-time parser, keyed lookup with findRows, and reuse of an object
 * after it has been moved from.
 */
#include "zemvtest.h"

#include "data/rowset.h"

using namespace Zemv;

class TestRowSet : public QObject
{
    Q_OBJECT
private slots:
    void cells();
    void integersOfEverySize();
    void paddingAndRandomAccess();
    void columnChangingAsItFills_data();
    void columnChangingAsItFills();
    void variants();
    void isoParsing_data();
    void isoParsing();
    void findRows();
    void moveLeavesUsableObject();
};

// Builds a column list from pairs of name and field-type code. Each code is cast to quint8, so
// only 0 to 255 pass unchanged. Every other member of each Column is left as a default-constructed
// Column has it.
static QList<RowSet::Column> columns(std::initializer_list<std::pair<const char *, int>> layout)
{
    QList<RowSet::Column> out;
    for (const auto &s : layout) {
        RowSet::Column c;
        c.name = QString::fromLatin1(s.first);
        c.fieldType = quint8(s.second);
        out.append(c);
    }
    return out;
}

void TestRowSet::cells()
{
    RowSet r;
    // There are eight columns, one for each append call below and in the same order, because each
    // append fills the next column of the open row.
    r.setColumns(columns({{"I", 3}, {"D", 6}, {"S", 1}, {"Dt", 9}, {"Ts", 11}, {"Tm", 10}, {"B", 5}, {"X", 15}}));
    r.beginRow();
    r.appendInt(1234567);
    r.appendDouble(0.5);
    // The non-ASCII letters and embedded double quotes must come back unchanged through
    // value().toString().
    r.appendText(QStringView(u"Grüße, \"Welt\""));
    r.appendJulianDay(QDate(2026, 1, 2).toJulianDay());
    // A date-time is passed as a Julian day plus milliseconds since midnight: 08:07:00 is
    // 8*3600000 + 7*60000 = 29220000 ms.
    r.appendDateTime(QDate(2026, 1, 2).toJulianDay(), QTime(8, 7, 0).msecsSinceStartOfDay());
    // 23:59:58.005 is 86398005 ms, and text must print it with the leading zeros of .005 kept.
    r.appendTimeMs(QTime(23, 59, 58, 5).msecsSinceStartOfDay());
    r.appendBool(true);
    // The literal starts with a NUL byte, so only the explicit length 3 keeps all three bytes.
    r.appendBytes("\0\1\2", 3);
    r.endRow();
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value(0, 0), QVariant(qlonglong(1234567)));
    QCOMPARE(r.kind(0, 0), RowSet::Kind::Integer);
    QCOMPARE(r.value(0, 1), QVariant(0.5));
    // The double is printed in its shortest form, 0.5, not with a fixed count of decimals.
    QCOMPARE(r.text(0, 1), QStringLiteral("0.5"));
    QCOMPARE(r.value(0, 2).toString(), QString::fromUtf8("Grüße, \"Welt\""));
    QCOMPARE(r.value(0, 3), QVariant(QDate(2026, 1, 2)));
    QCOMPARE(r.text(0, 3), QStringLiteral("2026-01-02"));
    QCOMPARE(r.value(0, 4), QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 7))));
    QCOMPARE(r.text(0, 4), QStringLiteral("2026-01-02 08:07:00"));
    // dateValue on a date-time cell gives just its date part.
    QCOMPARE(r.dateValue(0, 4), QDate(2026, 1, 2));
    QCOMPARE(r.text(0, 5), QStringLiteral("23:59:58.005"));
    QCOMPARE(r.value(0, 6), QVariant(true));
    QCOMPARE(r.text(0, 6), QStringLiteral("True"));
    QCOMPARE(r.value(0, 7).toByteArray(), QByteArray("\0\1\2", 3));
    // out of range reads NULL, never crashes
    QVERIFY(r.isNull(1, 0));
    // Column 8 is one past the last of the eight columns.
    QVERIFY(r.isNull(0, 8));
    QVERIFY(r.isNull(-1, -1));
    // Text of a cell outside the table is a null QString.
    QCOMPARE(r.text(5, 5), QString());
}

void TestRowSet::integersOfEverySize()
{
    RowSet r;
    r.setColumns(columns({{"I", 25}}));
    // The values straddle every signed boundary of 8, 16, 32 and 64 bits, such as 127/128 and
    // -129/-128. Whatever width the column has reached, each earlier value must still read back
    // exactly after a wider one arrives.
    const QList<qint64> values{0, -1, 127, -128, 128, -129, 32767, -32768, 32768, 2147483647, -2147483648LL,
                               2147483648LL, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 v : values) {
        r.beginRow();
        r.appendInt(v);
        r.endRow();
    }
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(r.intValue(i, 0), values.at(i));
        // text must equal QString::number, so it carries no separators and no plus sign.
        QCOMPARE(r.text(i, 0), QString::number(values.at(i)));
    }
}

void TestRowSet::paddingAndRandomAccess()
{
    RowSet r;
    r.setColumns(columns({{"A", 3}, {"B", 1}, {"C", 1}}));
    for (int i = 0; i < 1000; ++i) {
        r.beginRow();
        r.appendInt(i);
        // Only odd rows get a text in column B, of length i % 50, which for odd i is an odd length
        // from 1 to 49.
        if (i % 2)
            r.appendText(QStringView(QString(i % 50, QLatin1Char('x'))));
        // No row ever appends column C, so C must be NULL on every row.
        r.endRow(); // missing cells become NULL
    }
    QCOMPARE(r.rowCount(), 1000);
    // Reading backwards in steps of 7 (999, 992, 985, ...) visits both odd and even rows out of
    // insertion order, so cells must be reachable by row index.
    for (int i = 999; i >= 0; i -= 7) {
        QCOMPARE(r.intValue(i, 0), qint64(i));
        // Even rows never appended column B, so endRow must have filled it with NULL.
        QCOMPARE(r.isNull(i, 1), i % 2 == 0);
        QVERIFY(r.isNull(i, 2));
        if (i % 2)
            QCOMPARE(r.text(i, 1).size(), i % 50);
    }
    // Name lookup ignores letter case, so "b" finds column B, and an unknown name gives -1.
    QCOMPARE(r.columnIndex(QStringLiteral("b")), 1);
    QCOMPARE(r.columnIndex(QStringLiteral("none")), -1);
    // clearRows drops the rows but keeps the three columns.
    r.clearRows();
    QCOMPARE(r.rowCount(), 0);
    QCOMPARE(r.columnCount(), 3);
}

// Cells are packed by column, the column's width and kind set by what came
// before: later cells that are wider, of another kind or NULL must leave the
// earlier ones as they were.
void TestRowSet::columnChangingAsItFills_data()
{
    QTest::addColumn<QVariantList>("cells");
    QVariantList smallThenWide;
    for (int i = 0; i < 300; ++i)
        smallThenWide.append(qlonglong(i % 2 ? -i : i));
    smallThenWide << std::numeric_limits<qint64>::min() << qlonglong(-1) << std::numeric_limits<qint64>::max();
    QTest::newRow("many small integers, then the widest") << smallThenWide;
    QTest::newRow("NULLs before and between values")
        << QVariantList{QVariant(), QVariant(), qlonglong(5), QVariant(), qlonglong(70000), QVariant()};
    // The same short text appears first and last, so an early text must survive the mixed kinds
    // that follow.
    QTest::newRow("kinds mixed down the column")
        << QVariantList{qlonglong(1), QStringLiteral("a b"), 2.5, QVariant(), QDate(2026, 3, 4), true,
                        QString(200, QLatin1Char('y')), QByteArray("\0z", 2), QStringLiteral("a b")};
    // 5e-324 is the smallest subnormal double and 1e300 lies near the top of the range. The
    // comparison is exact, so no digit may be lost.
    QTest::newRow("doubles short and long")
        << QVariantList{10.0, 0.5, 0.1, -2.5, 1e300, -1e-300, 5e-324, 123456.789, 0.0, 59.0};
    // Midnight, 1 ms past midnight and 1 ms before the next midnight cover both ends of the
    // millisecond range.
    QTest::newRow("date-times around midnight and far back")
        << QVariantList{QDateTime(QDate(2026, 1, 2), QTime(0, 0)), QDateTime(QDate(1, 1, 1), QTime(0, 0, 0, 1)),
                        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), QVariant()};
    QTest::newRow("times and Booleans")
        << QVariantList{QTime(0, 0), QTime(23, 59, 58, 5), QVariant(), true, QTime(12, 0), false};
}

void TestRowSet::columnChangingAsItFills()
{
    QFETCH(QVariantList, cells);
    RowSet r;
    // Column V gets field-type code 0 and takes whatever kind each row's variant has, while Id
    // shows that the neighbouring cell of each row is undisturbed.
    r.setColumns(columns({{"Id", 3}, {"V", 0}}));
    for (int i = 0; i < cells.size(); ++i) {
        r.beginRow();
        r.appendInt(i);
        r.appendVariant(cells.at(i));
        r.endRow();
    }
    QCOMPARE(r.rowCount(), int(cells.size()));
    for (int i = 0; i < cells.size(); ++i) {
        const QVariant &want = cells.at(i);
        const QVariant got = r.value(i, 1);
        // The type id is checked separately because QVariant equality alone could accept a value
        // of another numeric type. A NULL cell must read back as an invalid QVariant.
        QCOMPARE(got.typeId(), want.isValid() ? want.typeId() : QMetaType::UnknownType);
        QCOMPARE(got, want);
        QCOMPARE(r.isNull(i, 1), !want.isValid());
        QCOMPARE(r.intValue(i, 0), qint64(i));
    }
}

void TestRowSet::variants()
{
    RowSet r;
    // Each variant is converted to suit its column. The assertions expect a date kind in column 0,
    // a QDateTime in column 1, numbers parsed from text in columns 2 and 3, text kept in column 4,
    // the integer 1 stored as true, and an invalid variant stored as NULL.
    r.setColumns(columns({{"D", 9}, {"T", 11}, {"N", 8}, {"I", 3}, {"S", 1}, {"B", 5}, {"Z", 1}}));
    r.beginRow();
    r.appendVariant(QStringLiteral("2024-02-29"));
    r.appendVariant(QStringLiteral("2024-02-29T23:01:02.250"));
    // "12.50" reads back as the double 12.5, so the trailing zero is not kept.
    r.appendVariant(QStringLiteral("12.50"));
    r.appendVariant(QStringLiteral("17"));
    r.appendVariant(QStringLiteral("2024-02-29"));
    r.appendVariant(qlonglong(1));
    r.appendVariant(QVariant());
    r.endRow();
    QCOMPARE(r.kind(0, 0), RowSet::Kind::Date);
    QCOMPARE(r.value(0, 1), QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 1, 2, 250))));
    QCOMPARE(r.value(0, 2), QVariant(12.5));
    QCOMPARE(r.value(0, 3), QVariant(qlonglong(17)));
    QCOMPARE(r.kind(0, 4), RowSet::Kind::Text); // a text column keeps its text
    QCOMPARE(r.value(0, 5), QVariant(true));
    QVERIFY(r.isNull(0, 6));

    r.beginRow();
    r.appendVariant(QStringLiteral("not a date")); // kept as text, not lost
    r.endRow();
    // The unparsable text reads back as that same QString, even though the column's first cell was
    // a date.
    QCOMPARE(r.value(1, 0), QVariant(QStringLiteral("not a date")));
}

void TestRowSet::isoParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("date") << "2026-01-02" << true << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("minutes") << "2026-01-02 08:07" << true << QDateTime(QDate(2026, 1, 2), QTime(8, 7));
    QTest::newRow("seconds T") << "2026-01-02T08:07:09" << true << QDateTime(QDate(2026, 1, 2), QTime(8, 7, 9));
    // .123456 gives 123 ms, because only millisecond precision is kept.
    QTest::newRow("fraction") << "2026-01-02 08:07:09.123456" << true
                              << QDateTime(QDate(2026, 1, 2), QTime(8, 7, 9, 123));
    // A trailing Z is accepted, and the time stays as written.
    QTest::newRow("utc marker") << "2026-01-02T08:07:09Z" << true << QDateTime(QDate(2026, 1, 2), QTime(8, 7, 9));
    QTest::newRow("leap day") << "2024-02-29" << true << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    // 2023 is not a leap year, so the calendar check must refuse the 29th even though the digit
    // pattern is fine.
    QTest::newRow("no leap day") << "2023-02-29" << false << QDateTime();
    QTest::newRow("month 13") << "2023-13-01" << false << QDateTime();
    // Hour 24 is refused, even as 24:00.
    QTest::newRow("hour 24") << "2023-01-01 24:00" << false << QDateTime();
    QTest::newRow("us form") << "01/02/2026" << false << QDateTime();
    // A one-digit month or day is refused, so each field must be zero-padded.
    QTest::newRow("short") << "2026-1-2" << false << QDateTime();
    QTest::newRow("empty") << "" << false << QDateTime();
}

void TestRowSet::isoParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QDateTime, expected);
    // The parser takes a Latin-1 byte pointer and a length, and on success writes a Julian day and
    // milliseconds since midnight through the two pointers.
    const QByteArray b = text.toLatin1();
    qint64 jd = 0;
    int ms = 0;
    QCOMPARE(RowSet::parseIsoDateTime(b.constData(), b.size(), &jd, &ms), ok);
    // On failure nothing is asserted about jd and ms.
    if (ok)
        QCOMPARE(QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms)), expected);
}

void TestRowSet::findRows()
{
    RowSet r;
    r.setColumns(columns({{"SchedID", 3}, {"Kind", 1}, {"Descr", 1}}));
    // The kind values differ only in surrounding blanks, so "A ", "A" and " A" are all A once
    // trimmed.
    const struct { int id; const char *kind; const char *descr; } rows[] = {
        {1, "A ", "one"}, {2, "A", "two"}, {1, " A", "three"}, {1, "B", "four"}, {3, "A", "five"}};
    for (const auto &row : rows) {
        r.beginRow();
        r.appendInt(row.id);
        r.appendText(row.kind, qstrlen(row.kind));
        r.appendText(row.descr, qstrlen(row.descr));
        r.endRow();
    }
    // The integer column is matched against the text "1", which gives rows 0, 2 and 3 in table
    // order.
    QCOMPARE(r.findRows({0}, {QStringLiteral("1")}), (QList<int>{0, 2, 3}));
    // both sides trimmed
    QCOMPARE(r.findRows({0, 1}, {QStringLiteral(" 1 "), QStringLiteral("A")}), (QList<int>{0, 2}));
    QCOMPARE(r.findRows({0}, {QStringLiteral("9")}), QList<int>{});
    // the index is rebuilt when rows are added
    r.beginRow();
    r.appendInt(9);
    r.endRow();
    // Row 5 was appended after the earlier lookups and must still be found.
    QCOMPARE(r.findRows({0}, {QStringLiteral("9")}), QList<int>{5});
    // bad input gives nothing
    QCOMPARE(r.findRows({7}, {QStringLiteral("1")}), QList<int>{});
    // Two key columns with one value is a length mismatch, so the result is empty.
    QCOMPARE(r.findRows({0, 1}, {QStringLiteral("1")}), QList<int>{});
}

void TestRowSet::moveLeavesUsableObject()
{
    RowSet a;
    a.setColumns(columns({{"A", 3}}));
    a.beginRow();
    a.appendInt(5);
    a.endRow();
    // b takes over a's row.
    RowSet b(std::move(a));
    QCOMPARE(b.intValue(0, 0), qint64(5));
    // a is in whatever state the move left it in, so clear and setColumns must bring it back into
    // use.
    a.clear();
    a.setColumns(columns({{"A", 3}}));
    a.beginRow();
    a.appendInt(6);
    a.endRow();
    QCOMPARE(a.intValue(0, 0), qint64(6));
}

ZEMV_TEST_MAIN(TestRowSet)
#include "tst_rowset.moc"

#pragma once

#include "layoutchoices.h"
#include "layoutsources.h"

#include "report/datasets/dataset.h"
#include "report/model/reporttypes.h"

#include <QString>
#include <QStringList>

namespace Zemv {

class Band;
class Report;
class ReportComponent;
class ReportPage;
class TextObject;

// Builds a complete view layout from a choices record and the report's data
// sets: one page with its paper and margins; a report title band (title, and
// the company logo when wanted); a page header with the print date/time, the
// page number and, in tabular mode, the column captions; a page footer; one
// group header/footer pair per group level (GH1/GF1, ...); the master band
// "MasterData" with one text per field (tabular) or a bold-valued label per
// field (form, one page per record); and a detail band "Linked_<table>" per
// linked table with fields, coloured by its position.
//
// Names, expressions and tags are those layouts written by earlier versions
// use: data fields as [DS."Field"], group conditions DS."Field", outline texts
// <DS."Field">, drill-down tags as the key fields' references joined by ",".
//
// Columns are laid out left to right and continue on a new line when the
// next one, at the width it is really given, would pass the printable width
// (paper width less both margins); a column wider than a whole line is
// narrowed to fit, so nothing prints past the right margin.
//
// Never shows anything: errorString() says why build() failed, warnings()
// what was left out (a missing logo, a field the data set lacks).
class LayoutGenerator
{
public:
    LayoutGenerator() = default;

    // The folder CompanyLogo.jpg is read from.
    QString baseFolder() const { return m_baseFolder; }
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }

    // Replaces the whole content of report (layout and data sets) with the
    // new layout. False (report cleared) when choices or sources cannot
    // make a layout: no main data set, a font size, paper or margins out of range.
    bool build(const LayoutChoices &choices, const LayoutSources &sources, Report *report);

    QString errorString() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

    // --- the rules, for callers and tests ------------------------------------
    // Pixel height of a font size at 96 dpi (8 pt: 11), and the line height
    // built on it (+4; 8 pt: 15).
    static int fontPixelHeight(double points);
    static int lineHeight(double points) { return fontPixelHeight(points) + 4; }
    // Width of a field's column in the master or a detail band.
    static int fieldWidth(const DataField &field, bool detailBand);
    // The text after the first full stop (Sched.ItemID -> ItemID).
    static QString plainName(const QString &entry);
    static QString fieldReference(const QString &dataSet, const QString &field); // [DS."F"]
    static QString groupCondition(const QString &dataSet, const QString &field);  // DS."F"
    static QString outlineText(const QString &dataSet, const QString &field);     // <DS."F">
    static QString formLabel(const QString &label, const QString &dataSet, const QString &field);
    static QString keyFieldTag(const QString &dataSet, const QStringList &keyFields);
    static QString dateTimeText(bool date, bool time);
    // Fixed texts and colours of the frame and the detail bands.
    static inline const QString footerText = QStringLiteral("Zemvora Reporting Tool");
    static inline const QString logoFileName = QStringLiteral("CompanyLogo.jpg");
    static inline const QString logoObjectName = QStringLiteral("CompanyLogo");
    static QColor detailTextColor(int linkPosition);
    static QColor detailFillColor(int linkPosition);

private:
    struct Context;
    int buildPageFrame(Context &cx, int y);
    void buildGroups(Context &cx, int &y);
    void buildMaster(Context &cx, int &y);
    void buildDetails(Context &cx, int &y);
    TextObject *addText(Context &cx, ReportComponent *parent);
    Band *addBand(Context &cx, BandKind kind);
    // Fields of a list by position in the data set; unknown names are warned about.
    QList<int> resolveFields(const QStringList &entries, const DataSet &set, bool defaults);
    bool fail(const QString &error);

    QString m_baseFolder;
    QString m_error;
    QStringList m_warnings;
};

} // namespace Zemv

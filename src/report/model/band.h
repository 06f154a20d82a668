#pragma once

#include "reportcomponent.h"

namespace Zemv {

// A band of a report page (TfrxMasterData, TfrxGroupHeader, ...). Bands are
// ordered by Top on their page; data bands nest by kind (master, detail,
// subdetail), group headers belong to the data band below them and group
// footers to the data band above them (the innermost group first).
class Band : public ReportComponent
{
public:
    explicit Band(BandKind kind);
    // Element name of a band kind and back ("TfrxMasterData" <-> MasterData).
    static QString classNameOf(BandKind kind);
    static bool kindFromClassName(const QString &className, BandKind *kind);

    BandKind bandKind() const { return m_bandKind; }

    // Data set by alias ("DataSetName") and by component name ("DataSet"); the
    // engine looks the alias up first.
    QString dataSetName() const { return m_dataSetName; }
    void setDataSetName(const QString &name);
    QString dataSetComponent() const { return m_dataSetComponent; }
    void setDataSetComponent(const QString &name);

    bool isStretched() const { return m_stretched; }
    void setStretched(bool on);
    bool startNewPage() const { return m_startNewPage; }
    void setStartNewPage(bool on);
    bool printIfDetailEmpty() const { return m_printIfDetailEmpty; }
    void setPrintIfDetailEmpty(bool on);
    // Text of the outline entry made for every print of the band (an expression
    // text such as <Sched."ItemID">; empty: no entry).
    QString outlineText() const { return m_outlineText; }
    void setOutlineText(const QString &text);
    // Group header: the expression whose change starts a new group (Sched."ItemID").
    QString condition() const { return m_condition; }
    void setCondition(const QString &condition);
    // Name of the child band printed right after this one (empty: none).
    QString childName() const { return m_childName; }
    void setChildName(const QString &name);

    bool printOnFirstPage() const { return m_printOnFirstPage; }
    void setPrintOnFirstPage(bool on);
    bool printOnLastPage() const { return m_printOnLastPage; }
    void setPrintOnLastPage(bool on);
    // Header and group header: printed again at the top of a new page.
    bool reprintOnNewPage() const { return m_reprintOnNewPage; }
    void setReprintOnNewPage(bool on);
    // Data band without a data set: printed this many times (0 = not at all).
    int rowCount() const { return m_rowCount; }
    void setRowCount(int n);

private:
    BandKind m_bandKind;
    QString m_dataSetName;
    QString m_dataSetComponent;
    QString m_outlineText;
    QString m_condition;
    QString m_childName;
    int m_rowCount = 0;
    bool m_stretched = false;
    bool m_startNewPage = false;
    bool m_printIfDetailEmpty = false;
    bool m_printOnFirstPage = true;
    bool m_printOnLastPage = true;
    bool m_reprintOnNewPage = false;
};

} // namespace Zemv

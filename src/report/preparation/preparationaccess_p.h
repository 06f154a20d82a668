#pragma once

// The preparation as a layout script sees it (Engine.ShowBand, FreeSpace,
// CurY, NewPage, PageNo, TotalPages, <expressions> and Set of variables),
// over the band printer, the cursor and the evaluation scope of one
// preparation. Internal to the engine.

#include "reportevents.h"

#include <QHash>

#include <memory>

namespace Zemv {

class BandPrinter;
class BandTree;
class EvaluationScope;
class Expression;
class PageCursor;
class ReportPage;

class PreparationAccess : public PreparationControl
{
public:
    PreparationAccess(BandPrinter &printer, BandTree &tree, EvaluationScope &scope, PageCursor &cursor)
        : m_printer(printer), m_tree(tree), m_scope(scope), m_cursor(cursor)
    {
    }
    ~PreparationAccess() override;

    bool showBand(const QString &bandName) override;
    double freeSpace() const override;
    double curY() const override;
    void setCurY(double y) override;
    void newPage() override;
    int pageNo() const override;
    int totalPages() const override;
    bool finalPass() const override;
    QVariant evaluate(const QString &expression, QString *error) override;
    bool fixVariable(const QString &name, const QVariant &value) override;

private:
    BandPrinter &m_printer;
    BandTree &m_tree;
    EvaluationScope &m_scope;
    PageCursor &m_cursor;
    // Compiled once per layout page: their data-set bindings belong to it.
    QHash<QString, std::shared_ptr<Expression>> m_expressions;
    ReportPage *m_expressionsPage = nullptr;
};

} // namespace Zemv

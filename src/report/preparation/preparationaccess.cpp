#include "preparationaccess_p.h"

#include "bandprinter_p.h"
#include "bandtree_p.h"
#include "evaluationscope_p.h"
#include "pagecursor_p.h"

namespace Zemv {

PreparationAccess::~PreparationAccess() = default;

bool PreparationAccess::showBand(const QString &bandName)
{
    // A failed handler of the band stops the preparation: the caller's loop
    // must not go on waiting for space that will never be used.
    return m_printer.showBand(bandName) && !m_printer.cancelled;
}

double PreparationAccess::freeSpace() const
{
    return m_cursor.page ? std::max(0.0, m_cursor.bodyBottom - m_cursor.curY) : 0.0;
}

double PreparationAccess::curY() const { return m_cursor.curY; }

void PreparationAccess::setCurY(double y)
{
    // Within the page's body: a script never moves the cursor off the paper.
    m_cursor.curY = std::clamp(y, m_cursor.bodyTop, std::max(m_cursor.bodyTop, m_cursor.bodyBottom));
}

void PreparationAccess::newPage()
{
    if (m_cursor.page)
        m_printer.breakPage();
}

int PreparationAccess::pageNo() const { return m_cursor.pageNo; }
int PreparationAccess::totalPages() const { return m_scope.totalPages; }
bool PreparationAccess::finalPass() const { return m_printer.finalPass; }

QVariant PreparationAccess::evaluate(const QString &expression, QString *error)
{
    if (m_expressionsPage != m_tree.layoutPage) {
        m_expressions.clear();
        m_expressionsPage = m_tree.layoutPage;
    }
    // Looked up first: a handler asks for the same few expressions on every row.
    if (const auto found = m_expressions.constFind(expression); found != m_expressions.constEnd() && found.value())
        return found.value()->evaluate(m_scope).toVariant();
    std::shared_ptr<Expression> &e = m_expressions[expression];
    if (!e) {
        auto compiled = std::make_shared<Expression>();
        BandNode *const compiling = m_scope.compilingBand;
        m_scope.compilingBand = nullptr;
        const Status status = compiled->compile(expression, m_scope);
        m_scope.compilingBand = compiling;
        if (!status) {
            m_expressions.remove(expression);
            if (error)
                *error = status.errorString();
            return {};
        }
        e = std::move(compiled);
    }
    return e->evaluate(m_scope).toVariant();
}

bool PreparationAccess::fixVariable(const QString &name, const QVariant &value)
{
    return m_scope.fixVariable(name, Value::fromVariant(value));
}

} // namespace Zemv

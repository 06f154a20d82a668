#pragma once

// Conditional formats of a text object as preparation applies them: the
// older single highlight ("Highlight.*" attributes) and the collection of
// highlights ("<Highlights>" items), each a condition and the style the
// object prints with while it holds. Internal to the engine.

#include "expression_p.h"
#include "preparedreport.h"

#include <QStringList>

#include <vector>

namespace Zemv {

class ExprScope;
class TextObject;

struct HighlightRule {
    Expression condition;
    quint16 style = 0;
    bool hide = false; // Visible="False": the object is not printed while it holds
};

class HighlightRules
{
public:
    // Compiles every highlight of `t` in order (the first that holds wins).
    // `base` is the object's own style; styles are added to `out`. Problems
    // go to `errs` without the object's name.
    static std::vector<HighlightRule> compile(const TextObject *t, const PreparedStyle &base, ExprScope &scope,
                                              PreparedReport *out, QStringList *errs);
};

} // namespace Zemv

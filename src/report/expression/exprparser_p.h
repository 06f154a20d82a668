#pragma once

// The expression grammar: precedence climbing from `or` down to factors, with
// names resolved through an ExprScope while parsing. Internal to the engine.

#include "expression_p.h"

namespace Zemv {

// The tree of `text`; null with *error (message and 1-based position) on a
// syntax error or an unknown name.
Result<std::unique_ptr<ExprNode>> parseExpression(const QString &text, ExprScope &scope);

} // namespace Zemv

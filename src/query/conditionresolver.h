#pragma once

namespace Zemv {

class Condition;
class ConditionList;
class TblDesc;

// Qualifies condition field names and takes their types from the database,
// so values are quoted for what the field really is.
namespace ConditionResolver {

// Qualifies fieldName as Table.Field (the table list's spelling of the table;
// the descriptor's table when the name has no ".") and sets fieldType from the
// table's description. False, leaving the condition unchanged, when the table
// or field is not found, or when the table part is not a plain name (it is
// never looked up then).
bool resolve(Condition *condition, const TblDesc &descriptor);

// resolve() for every condition; a condition that cannot be resolved (a link
// alias prefix, say) keeps its stored name and type. Always true.
bool resolveAll(ConditionList *list, const TblDesc &descriptor);

} // namespace ConditionResolver
} // namespace Zemv

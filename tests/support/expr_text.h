// Readable forms of compiled expressions for tests: the postfix code as text.
#pragma once

#include <string>

#include "character/script/expr.h"

// Elements separated by spaces: ints as written, floats with an "f" suffix,
// operators by their text (prefix minus "neg", fvar assignment ":=f",
// intervals "[,]" and so on), triggers as "T<code>". An inline constant reads
// like the one element it holds; an empty expression gives "".
std::string ExprPostfix(const Expr& expr);
// The trigger of the last element, or null when the last element is none.
Trigger* ExprLastTrigger(const Expr& expr);

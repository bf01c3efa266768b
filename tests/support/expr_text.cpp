/*
 * Writes a compiled expression as text by walking its words next to the kind bytes that tell how
 * to read each word.
 */
#include "tests/support/expr_text.h"

#include <cstdio>

#include "character/script/trigger.h"

namespace {

const char* OpText(int op) {
    // Indexed by operator code, so the order has to follow the operator numbering; codes outside 0
    // to 29 give "?".
    static const char* const kText[] = {"?",   "=",   "!=", ">", "<",  ">=", "<=", "(,)", "(,]", "[,)",
                                        "[,]", "&&",  "||", "!", "^^", "**", "&",  "|",   "^",   "neg",
                                        ":=",  ":=f", "~",  "+", "-",  "*",  "/",  "%",   "(",   ")"};
    if (op < 0 || op >= int(sizeof(kText) / sizeof(kText[0]))) return "?";
    return kText[op];
}

std::string FloatText(float f) {
    char buf[64];
    // %g drops trailing zeros and keeps six significant digits: 1.0 reads "1f", 0.5 reads "0.5f".
    std::snprintf(buf, sizeof buf, "%gf", double(f));
    return buf;
}

}  // namespace

std::string ExprPostfix(const Expr& expr) {
    if (expr.count == 0) return "";
    // A count of -1 marks a constant stored in code itself, with no words to walk, so it is
    // handled before the loop.
    if (expr.count == -1) {
        return ExprInlineKind(expr) == kExprFloat ? FloatText(expr.code.f) : std::to_string(expr.code.i);
    }
    std::string out;
    for (int32_t i = 0; i < expr.count; ++i) {
        if (i) out += ' ';
        const ExprWord& w = expr.code.words[i];
        switch (expr.kinds.bytes[i]) {
            case kExprInt:
                out += std::to_string(w.i);
                break;
            case kExprFloat:
                out += FloatText(w.f);
                break;
            case kExprOper:
                out += OpText(w.i);
                break;
            case kExprTrig:
                out += 'T';
                out += std::to_string(w.trig->code);
                break;
            default:
                out += "?";
                break;
        }
    }
    return out;
}

Trigger* ExprLastTrigger(const Expr& expr) {
    // The count test comes first because an empty expression (0) and an inline constant (-1) have
    // no last element to index.
    if (expr.count <= 0 || expr.kinds.bytes[expr.count - 1] != kExprTrig) return nullptr;
    return expr.code.words[expr.count - 1].trig;
}

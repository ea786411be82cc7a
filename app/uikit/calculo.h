#pragma once
// Arithmetic of the calculator: what counts as a valid expression, and how
// amounts are written in a display pattern such as "999,999,999,999.99".
#include <optional>
#include <string>
#include <string_view>

namespace tarvesk {

// Decimal numbers with "+", "-", "*", "/", the usual precedence and unary
// minus; blanks between tokens are allowed. Anything else, a division by zero
// or a result that is not finite is no value.
std::optional<double> evalua(std::string_view expresion);

// The amount written in the pattern: "9" positions for digits, "," thousands
// separators (dropped on the left where the digits do not reach), "." before
// the decimals, right-aligned to the pattern's width. An amount that does not
// fit shows the pattern with every "9" as "*".
std::string con_patron(double valor, std::string_view patron);

// A shown amount read back: every "." and "," removed, read as a number and
// divided by 100 (the two decimals). Unreadable text (an overflow) is 0.
double valor_de_patron(std::string_view texto);

}  // namespace tarvesk

// The numeric literals of the hand-off files: their form (sign, digits with a point, an E or D
// exponent) and their value, rounded once to single or to double precision as the C library's
// strtof and strtod round it.
#pragma once

#include <string_view>

namespace vork {

// Optional sign, digits with an optional point (at least one digit), optional exponent: E, e,
// D or d, an optional sign and at least one digit. Nothing before or after.
bool IsNumberLiteral(std::string_view token);

// The value of a literal IsNumberLiteral accepts, correctly rounded: what strtof (strtod) gives
// for it with a D exponent read as E. Beyond the range that is an infinity, below it the
// rounded subnormal or zero, as the C library gives them.
float LiteralToFloat(std::string_view literal);
double LiteralToDouble(std::string_view literal);

// Whether the token is a literal and, when it is, its value as LiteralToFloat (LiteralToDouble)
// gives it: the short form the menu program writes (a sign, digits and a point, at most 7
// digits for a float, 15 for a double) read in the one pass that checks it, any other token
// checked and converted as above.
bool ReadFloatLiteral(std::string_view token, float& value);
bool ReadDoubleLiteral(std::string_view token, double& value);

}  // namespace vork

// The literal form of the hand-off files' numbers, and their conversion against the C library's
// strtof and strtod (with a D exponent read as E), bit for bit, on a table of edge cases and on
// random literals: every sign and leading-zero form, points, E and D exponents, the exact
// halfway points between neighbouring floats and doubles and their near neighbours, overflow,
// subnormals and underflow to zero.
#include "common/number_literal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vork {
namespace {

struct FormCase {
  const char* token;
  bool number;
};
const FormCase kForms[] = {{"1", true},      {"+1", true},      {"-1", true},   {"1.", true},
                           {".5", true},     {"-.5", true},     {"007", true},  {"1E5", true},
                           {"1e+05", true},  {"2.5D-01", true}, {"1d5", true},  {"0.0", true},
                           {"", false},      {"+", false},      {"-", false},   {".", false},
                           {"-.", false},    {"E5", false},     {".E5", false}, {"1E", false},
                           {"1E+", false},   {"1.5.2", false},  {"+-1", false}, {"1 ", false},
                           {"1x", false},    {"inf", false},    {"nan", false}, {"0x10", false},
                           {"1E5.0", false}, {"1,5", false},    {"1F5", false}, {"--1", false}};

TEST(NumberLiteral, TakesSignDigitsPointAndExponentOnly) {
  for (const auto& c : kForms) {
    EXPECT_EQ(IsNumberLiteral(c.token), c.number) << '"' << c.token << '"';
  }
  EXPECT_FALSE(IsNumberLiteral(std::string_view("1\0", 2)));
}

std::string AsCLiteral(const std::string& literal) {
  std::string text = literal;
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  return text;
}

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

uint64_t DoubleBits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Compares both conversions with the C library's on every literal; reports the first few
// differences and the number of them.
void ExpectSameAsCLibrary(const std::vector<std::string>& literals, const std::string& what) {
  int differences = 0;
  for (const std::string& literal : literals) {
    ASSERT_TRUE(IsNumberLiteral(literal)) << literal;
    const std::string c_literal = AsCLiteral(literal);
    const float f = std::strtof(c_literal.c_str(), nullptr);
    const double d = std::strtod(c_literal.c_str(), nullptr);
    const bool same = FloatBits(LiteralToFloat(literal)) == FloatBits(f) &&
                      DoubleBits(LiteralToDouble(literal)) == DoubleBits(d);
    if (!same && ++differences <= 5) {
      ADD_FAILURE() << what << ": " << literal << " reads as " << LiteralToFloat(literal) << " / "
                    << LiteralToDouble(literal) << ", the C library gives " << f << " / " << d;
    }
  }
  EXPECT_EQ(differences, 0) << what << ", of " << literals.size() << " literals";
}

// The exact decimal expansion of a binary value, trailing zeros of its digits dropped.
std::string ExactDecimal(long double value) {
  std::vector<char> text(1400);
  std::snprintf(text.data(), text.size(), "%.1150Le", value);
  std::string s(text.data());
  const std::size_t e = s.find('e');
  std::string digits = s.substr(0, e);
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return digits + s.substr(e);
}

// The literal with its significant digits cut to `keep` (toward zero): just below a halfway
// point whose expansion is longer.
std::string Truncated(const std::string& exact, std::size_t keep) {
  const std::size_t e = exact.find('e');
  const std::string digits = exact.substr(0, e);
  if (digits.size() <= keep + 1) return exact;
  return digits.substr(0, keep + 1) + exact.substr(e);
}

// The literal with a 1 after its last significant digit: just above a halfway point.
std::string NudgedUp(const std::string& exact) {
  const std::size_t e = exact.find('e');
  std::string digits = exact.substr(0, e);
  if (digits.find('.') == std::string::npos) digits += '.';
  return digits + "0001" + exact.substr(e);
}

TEST(NumberLiteral, EdgesOfTheRangeReadAsTheCLibraryReadsThem) {
  const std::string float_max_half_up =
      ExactDecimal((static_cast<long double>(FLT_MAX) + 0x1p128L) / 2);
  const std::string float_tiny_half = ExactDecimal(0x1p-150L);
  const std::string double_max_half_up =
      ExactDecimal((static_cast<long double>(DBL_MAX) + 0x1p1024L) / 2);
  const std::string double_tiny_half = ExactDecimal(0x1p-1075L);
  std::vector<std::string> literals = {
      "0",
      "-0",
      "+0",
      "0.",
      "-.0",
      "000.000E+999",
      "0E-99999",
      "-0D0",
      "3.4028235E38",
      "3.40282347E+38",
      "3.4028236E38",
      "1E39",
      "-1E39",
      "1D39",
      "1E99999",
      "-1E99999",
      "1.7976931348623157E308",
      "1.8E308",
      "1E309",
      "1E-37",
      "1.17549435E-38",
      "1E-39",
      "1.4E-45",
      "1E-45",
      "7E-46",
      "7.1E-46",
      "1E-46",
      "-1E-46",
      "1E-99999",
      "4.9E-324",
      "2.5E-324",
      "2.4E-324",
      "1E-330",
      "2.2250738585072014E-308",
      "0.000000000000000000000000000000000000000000000000001E+50",
      "100000000000000000000000000000000000000000000000000E-50",
      "123456789012345678901234567890123456789012345678901234567890123456789D-60",
      "+1.00000005960464477539062500000000000000000000000000000000000000001d0",
      "1.000000059604644775390625",
      "1.0000000596046447753906249999",
      "16777217",
      "16777219",
      "9007199254740993",
      "9007199254740993.0000000000000000000001",
      "1E0000000000000000000000000000001",
      "32767",
      "32767.5",
      "-32768.5",
      "2.5",
      "3.5",
      ".5D0",
      "1e-0",
      "7d+0002",
      float_max_half_up,
      Truncated(float_max_half_up, 20),
      NudgedUp(float_max_half_up),
      float_tiny_half,
      Truncated(float_tiny_half, 20),
      NudgedUp(float_tiny_half),
      "-" + float_tiny_half,
      double_max_half_up,
      Truncated(double_max_half_up, 30),
      NudgedUp(double_max_half_up),
      double_tiny_half,
      Truncated(double_tiny_half, 30),
      NudgedUp(double_tiny_half)};
  ExpectSameAsCLibrary(literals, "edge table");
}

TEST(NumberLiteral, RandomLiteralsOfEveryFormReadAsTheCLibraryReadsThem) {
  std::mt19937_64 random(2026);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<std::string> literals;
  for (int n = 0; n < 1000000; ++n) {
    std::string s;
    const int sign = pick(0, 2);
    if (sign == 1) s += '+';
    if (sign == 2) s += '-';
    s.append(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 3) : 0), '0');
    const int whole = pick(0, 12), fraction = pick(0, 12);
    for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + pick(0, 9));
    const bool point = whole == 0 || pick(0, 1) == 1;
    if (point) {
      s += '.';
      for (int i = 0; i < fraction; ++i) s += static_cast<char>('0' + pick(0, 9));
    }
    if (whole == 0 && (!point || fraction == 0)) s += '1';
    if (pick(0, 3) != 0) {
      s += "EeDd"[pick(0, 3)];
      const int exponent = pick(0, 4) == 0 ? pick(-340, 320) : pick(-60, 50);
      if (exponent < 0) {
        s += '-';
      } else if (pick(0, 1) == 1) {
        s += '+';
      }
      if (pick(0, 4) == 0) s += '0';
      s += std::to_string(std::abs(exponent));
    }
    literals.push_back(s);
  }
  ExpectSameAsCLibrary(literals, "random literals");
  // The form the menu program writes: up to nine digits, a point anywhere or none, no exponent.
  literals.clear();
  for (int n = 0; n < 1000000; ++n) {
    std::string s = pick(0, 3) == 0 ? "-" : "";
    const int digits = pick(1, 9), point = pick(-1, digits);
    for (int i = 0; i < digits; ++i) {
      if (i == point) s += '.';
      s += static_cast<char>('0' + pick(0, 9));
    }
    if (point == digits) s += '.';
    literals.push_back(s);
  }
  ExpectSameAsCLibrary(literals, "short literals");
}

// The one-pass readings answer as the check and the conversions apart, bit for bit: on the
// form table and on random tokens of the bytes literals are made of, short and long, well
// formed or not.
TEST(NumberLiteral, OnePassReadingAnswersAsTheCheckAndTheConversion) {
  std::vector<std::string> tokens;
  for (const auto& c : kForms) tokens.emplace_back(c.token);
  std::mt19937_64 random(27);
  const std::string bytes = "0123456789012345678901234567890123456789..+-eEdD x";
  for (int n = 0; n < 300000; ++n) {
    std::string token;
    const int length = std::uniform_int_distribution<int>(0, n % 2 ? 9 : 24)(random);
    for (int i = 0; i < length; ++i) {
      token += bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
    }
    tokens.push_back(token);
  }
  int literals = 0;
  for (const std::string& token : tokens) {
    float value = 12345.0f;
    double wide = 12345.0;
    const bool read = ReadFloatLiteral(token, value);
    ASSERT_EQ(read, IsNumberLiteral(token)) << '"' << token << '"';
    ASSERT_EQ(ReadDoubleLiteral(token, wide), read) << '"' << token << '"';
    if (!read) continue;
    ++literals;
    ASSERT_EQ(FloatBits(value), FloatBits(LiteralToFloat(token))) << '"' << token << '"';
    ASSERT_EQ(DoubleBits(wide), DoubleBits(LiteralToDouble(token))) << '"' << token << '"';
  }
  // Enough of them well formed to cover both ways of reading.
  EXPECT_GT(literals, 20000);
}

// Halfway points are exact in the next wider type: a float's in double, a double's in the
// 64-bit long double. Each is read exactly, cut just below it and nudged just above it.
TEST(NumberLiteral, HalfwayPointsBetweenNeighboursReadAsTheCLibraryReadsThem) {
  std::mt19937_64 random(11);
  std::vector<std::string> literals;
  auto add_around = [&](long double halfway, std::size_t keep) {
    const std::string exact = ExactDecimal(halfway);
    literals.push_back(exact);
    literals.push_back("-" + exact);
    literals.push_back(Truncated(exact, keep));
    literals.push_back(NudgedUp(exact));
    std::string d_form = exact;
    d_form[d_form.find('e')] = 'D';
    literals.push_back(d_form);
  };
  for (int n = 0; n < 100000; ++n) {
    // Every finite float below the largest, subnormals included, weighted toward both ends.
    uint32_t bits = static_cast<uint32_t>(random()) & 0x7fffffffu;
    if (n % 4 == 1) bits &= 0x007fffffu;                        // subnormal
    if (n % 4 == 2) bits = 0x7f000000u | (bits & 0x00ffffffu);  // near the top
    if (bits >= 0x7f7fffffu) bits = 0x7f7ffffeu;
    float low, high;
    std::memcpy(&low, &bits, sizeof low);
    high = std::nextafter(low, INFINITY);
    add_around((static_cast<long double>(low) + high) / 2, 9 + static_cast<std::size_t>(n % 10));
  }
  for (int n = 0; n < 20000; ++n) {
    uint64_t bits = random() & 0x7fffffffffffffffull;
    if (n % 4 == 1) bits &= 0x000fffffffffffffull;
    if (n % 4 == 2) bits = 0x7fe0000000000000ull | (bits & 0x001fffffffffffffull);
    if (bits >= 0x7fefffffffffffffull) bits = 0x7feffffffffffffeull;
    double low;
    std::memcpy(&low, &bits, sizeof low);
    const double high = std::nextafter(low, INFINITY);
    add_around((static_cast<long double>(low) + high) / 2, 17 + static_cast<std::size_t>(n % 10));
  }
  ExpectSameAsCLibrary(literals, "halfway points");
}

}  // namespace
}  // namespace vork

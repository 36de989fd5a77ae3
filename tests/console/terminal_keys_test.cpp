// Terminal key sequences decoded into PC key codes.
#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

std::vector<int16_t> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  std::vector<int16_t> keys;
  while (auto key = decoder.Next(false)) keys.push_back(*key);
  return keys;
}

struct KeyCase {
  const char* bytes;
  std::vector<int16_t> keys;
};

TEST(KeyDecoder, GivesCharacterCodesAndScanCodesPlus256) {
  const KeyCase kCases[] = {
      {"D5\r", {68, 53, 13}},
      {"\n", {13}},
      {"\x7f\b", {127, 8}},
      {" ", {32}},
      {"\x1b", {27}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {328, 336, 333, 331}},
      {"\x1bOA", {328}},
      {"\x1b[1;5A", {328}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {315, 316, 317, 318}},
      {"\x1b[11~\x1b[15~\x1b[21~\x1b[24~", {315, 319, 324, 390}},
      {"\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {327, 335, 338, 339, 329, 337}},
      {"\x1bx\x1b"
       "1",
       {256 + 45, 256 + 120}},
      {"\x1b[99~\x1b[Z", {kUnknownExtendedKey, kUnknownExtendedKey}},
      {"\x1b[", {kUnknownExtendedKey}},
      {"\xe2\x95\x90", {205}},                  // the double rule, typed
      {"\xc3\xa9", {130}},                      // e acute
      {"\xe2\x82\xac", {kUnknownExtendedKey}},  // the euro sign has no code
  };
  for (const auto& c : kCases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes;
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceWhileMoreMayCome) {
  KeyDecoder decoder;
  decoder.Feed("x\x1b");
  EXPECT_EQ(decoder.Next(true), int16_t{'x'});
  EXPECT_EQ(decoder.Next(true), std::nullopt);
  decoder.Feed("[");
  EXPECT_EQ(decoder.Next(true), std::nullopt);
  decoder.Feed("A");
  EXPECT_EQ(decoder.Next(true), int16_t{328});
  EXPECT_TRUE(decoder.empty());

  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(true), std::nullopt);
  EXPECT_EQ(decoder.Next(false), int16_t{27}) << "no more came: Esc alone";
  EXPECT_EQ(decoder.Next(false), std::nullopt);
}

}  // namespace
}  // namespace vork

// The numeric field editor: limits per digit and on closing, corrections, ignored keys, and
// the row it leaves behind.
#include "console/edit_number.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/key_witness.h"
#include "console/print.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;
using testing::WitnessKeyboard;

constexpr const char* kPrompt = "NEW DAMPING FACTOR? ";
constexpr int16_t kF1 = 315, kUp = 328;

std::vector<int16_t> Keys(std::string_view text) {
  std::vector<int16_t> keys;
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

struct EditCase {
  const char* what;
  float minimum, maximum;
  std::vector<int16_t> keys;
  float result;
  int bells;
  std::string last_field;  // the field as shown at the last wait, before closing
};

TEST(EditNumber, ClosesWithTheValueTypedWithinTheLimits) {
  const std::vector<EditCase> kCases = {
      {"Enter on an empty field", 1, 99, Keys("\r"), 0, 0, ""},
      {"Esc after digits", 1, 99, Keys("12\x1b"), 0, 0, "12"},
      {"zero is always accepted", 1, 99, Keys("0\r"), 0, 0, "0"},
      {"the maximum itself", 1, 99, Keys("99\r"), 99, 0, "99"},
      {"a third 9 is refused", 1, 99, Keys("999\r"), 99, 1, "99"},
      {"100 stops at 10", 1, 99, Keys("100\r"), 10, 1, "10"},
      {"leading zeros count for nothing", 1, 99, Keys("007\r"), 7, 0, "007"},
      {"below the minimum rings and stays", 5, 99, Keys("3\r\b7\r"), 7, 1, "7"},
      {"DEL takes back a digit", 1, 99, Keys("12\x7f\r"), 1, 0, "1"},
      {"Backspace on an empty field", 1, 99, Keys("\b\r"), 0, 1, ""},
      {"keys of no use do nothing",
       1,
       99,
       {'4', kF1, kUp, 'a', '-', '.', ' ', 'D', '\r'},
       4,
       0,
       "4"},
  };
  for (const auto& c : kCases) {
    RunFixture f;
    // The keys arrive once the field waits, as typed after the prompt is shown.
    WitnessKeyboard keys(f.screen, 24);
    f.run.console.keyboard = &keys;
    for (int16_t k : c.keys) keys.TypeAfterPolls(1000000, k);
    int16_t column = 3;
    const float result = EditNumber(f.run.console, c.minimum, c.maximum, 24, column, kPrompt);
    ASSERT_FALSE(keys.snapshots.empty()) << c.what;
    EXPECT_EQ(keys.snapshots.back().text.substr(2),
              kPrompt + c.last_field + std::string(58 - c.last_field.size(), ' '))
        << c.what;
    EXPECT_TRUE(keys.empty()) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(f.screen.bells(), c.bells) << c.what;
    EXPECT_EQ(column, 3 + 20 + static_cast<int>(c.last_field.size())) << c.what;
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(f.screen.At(24, col), (Cell{' ', 7, 0})) << c.what;
  }
}

TEST(EditNumber, PromptInPairOneDigitsInPairZeroCursorInTheField) {
  RunFixture f;
  WitnessKeyboard keys(f.screen, 24);
  f.run.console.keyboard = &keys;
  keys.TypeAfterPolls(1000000, '4');
  keys.TypeAfterPolls(1000000, '2');
  keys.TypeAfterPolls(1000000, '\r');
  int16_t column = 3;
  EditNumber(f.run.console, 1, 99, 24, column, kPrompt);
  ASSERT_EQ(keys.snapshots.size(), 3u);
  const auto& first = keys.snapshots[0];
  EXPECT_EQ(first.cells[2], (Cell{'N', 14, 1}));
  EXPECT_EQ(first.cursor_row, 24);
  EXPECT_EQ(first.cursor_column, 23);
  EXPECT_TRUE(first.cursor_shown);
  const auto& last = keys.snapshots[2];
  EXPECT_EQ(last.cells[22], (Cell{'4', 7, 0}));
  EXPECT_EQ(last.cells[23], (Cell{'2', 7, 0}));
  EXPECT_EQ(last.cursor_column, 25);
}

TEST(EditNumber, KeysTypedBeforeThePromptDoNotCount) {
  RunFixture f;
  f.keys.Type("5\r");
  f.keys.TypeAfterPolls(1000000, '8');
  f.keys.TypeAfterPolls(1000000, '\r');
  int16_t column = 3;
  EXPECT_EQ(EditNumber(f.run.console, 1, 99, 24, column, kPrompt), 8);
}

TEST(EditNumber, TheFieldNeverRunsPastColumn80) {
  RunFixture f;
  for (int i = 0; i < 60; ++i) f.keys.TypeAfterPolls(1000000, '0');
  f.keys.TypeAfterPolls(1000000, '\b');
  f.keys.TypeAfterPolls(1000000, '\r');
  int16_t column = 3;
  EXPECT_EQ(EditNumber(f.run.console, 1, 99, 24, column, kPrompt), 0);
  // 58 zeros fill columns 23 to 80; the two beyond ring the bell, the Backspace takes one back.
  EXPECT_EQ(f.screen.bells(), 2);
  EXPECT_EQ(column, 80);
}

}  // namespace
}  // namespace vork

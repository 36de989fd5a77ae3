// The results file of a large network, read in pieces side by side: every line's numbers in
// their place, and the first faulty line in the file's order named, wherever the pieces fall.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "menu/results/results_reader.h"
#include "menu_error_text.h"
#include "results/results_layout.h"

namespace vork::menu {
namespace {

using namespace results_line;
using testing::MessageOf;

constexpr int kRows = 6000;
constexpr int kSprinklers = 3000;
constexpr size_t kFirstListLine = 2;  // after the title and the header

// The numbers of each list's line i are made from i: every one exact in a float and in the
// text, so that what is read can be told from what was written.
float NodeValue(int i, int j) { return static_cast<float>(i) + static_cast<float>(j) / 8.0f; }
float DetailValue(int i, int j) { return static_cast<float>(i) + static_cast<float>(j) / 32.0f; }
float SprinklerValue(int i, int j) { return static_cast<float>(-i) - static_cast<float>(j) / 4.0f; }

std::string Line(int count, int i, float (*value)(int, int)) {
  std::string line;
  for (int j = 0; j < count; ++j) {
    char item[32];
    std::snprintf(item, sizeof item, "%s%.5f", j == 0 ? " " : " , ", value(i, j));
    line += item;
  }
  return line;
}

std::vector<std::string> Lines() {
  std::vector<std::string> lines = {"\"LARGE\"", " " + std::to_string(kRows) +
                                                     " , 1 , 0 , 0 , 0 , 0 , .1 , .01 , .005 , 0 "
                                                     ", 0 , 0 , 0 "};
  for (int i = 0; i < kRows; ++i) lines.push_back(Line(kNodeValues, i, NodeValue));
  for (int i = 0; i < kRows; ++i) lines.push_back(Line(kDetailValues, i, DetailValue));
  for (int i = 0; i < kSprinklers; ++i) lines.push_back(Line(kSprinklerValues, i, SprinklerValue));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(ResultsInPieces, EveryLineIsReadIntoItsPlace) {
  const ResultsFile results = ReadResultsFile(Joined(Lines()), "LARGE.OUT");
  EXPECT_EQ(results.title, "LARGE");
  EXPECT_EQ(results.header.row_count, kRows);
  ASSERT_EQ(results.nodes.size(), size_t{kRows});
  ASSERT_EQ(results.details.size(), size_t{kRows});
  ASSERT_EQ(results.sprinklers.size(), size_t{kSprinklers});
  int wrong = 0;
  for (int i = 0; i < kRows; ++i) {
    const NodeLine& n = results.nodes[static_cast<size_t>(i)];
    const float read[] = {n.own, n.other, n.flow, n.discharge, n.outflow, n.pressure};
    for (int j = 0; j < kNodeValues; ++j) wrong += read[j] != NodeValue(i, j);
    for (int j = 0; j < kDetailValues; ++j) {
      wrong += results.details[static_cast<size_t>(i)].values[static_cast<size_t>(j)] !=
               DetailValue(i, j);
    }
  }
  for (int i = 0; i < kSprinklers; ++i) {
    const SprinklerLine& s = results.sprinklers[static_cast<size_t>(i)];
    const float read[] = {s.node, s.pressure, s.discharge, s.k_factor};
    for (int j = 0; j < kSprinklerValues; ++j) wrong += read[j] != SprinklerValue(i, j);
  }
  EXPECT_EQ(wrong, 0);
}

// Lines spoiled (by their index from 0), the file cut to so many lines, and the message.
struct SpoiledFile {
  std::vector<size_t> spoiled;
  std::optional<size_t> cut_to;
  const char* message;
};

TEST(ResultsInPieces, TheFirstFaultyLineInTheFileIsNamed) {
  constexpr size_t kDetails = kFirstListLine + kRows;
  constexpr size_t kSprinklerLines = kFirstListLine + 2 * kRows;
  constexpr size_t kEnd = kSprinklerLines + kSprinklers;
  const SpoiledFile cases[] = {
      {{kFirstListLine}, std::nullopt, "LINE 3 IS NOT A LINE OF 6 NUMBERS"},
      {{kDetails - 1}, std::nullopt, "LINE 6002 IS NOT A LINE OF 6 NUMBERS"},
      {{kDetails}, std::nullopt, "LINE 6003 IS NOT A LINE OF 20 NUMBERS"},
      {{kEnd - 1}, std::nullopt, "LINE 15002 IS NOT A LINE OF 4 NUMBERS"},
      // Faults far apart, in other pieces: the one nearer the start is named, whichever piece
      // is read first.
      {{kSprinklerLines + 10, kDetails + 5000, 4000}, std::nullopt,
       "LINE 4001 IS NOT A LINE OF 6 NUMBERS"},
      {{kEnd - 1, kSprinklerLines}, std::nullopt, "LINE 12003 IS NOT A LINE OF 4 NUMBERS"},
      // A file that ends too early: a faulty line before its end is named first.
      {{}, kDetails + 3000, "ENDS TOO EARLY"},
      {{kDetails + 2999}, kDetails + 3000, "LINE 9002 IS NOT A LINE OF 20 NUMBERS"},
      {{}, kSprinklerLines, ""},  // no sprinklers: complete
  };
  for (const SpoiledFile& c : cases) {
    std::vector<std::string> lines = Lines();
    for (size_t at : c.spoiled) lines[at] += " , X";
    if (c.cut_to) lines.resize(*c.cut_to);
    const std::string message = MessageOf([&] { ReadResultsFile(Joined(lines), "LARGE.OUT"); });
    if (*c.message == 0) {
      EXPECT_EQ(message, "(no error)") << *c.cut_to;
      continue;
    }
    EXPECT_NE(message.find("RESULTS FILE LARGE.OUT"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.message << ": " << message;
  }
}

}  // namespace
}  // namespace vork::menu

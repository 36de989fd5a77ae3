// The fast reader of plain TOML against toml++: the same table wherever it reads a text, and
// toml++ left to read every text outside the plain form.
#include "menu/project/plain_toml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "network_generator.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

// Whether the plain reader takes the text; where it does, toml++ takes it too, to one tree.
bool TakenAsToml(const std::string& text) {
  DescriptionTree plain(text.size());
  if (!ReadPlainToml(text, plain)) return false;
  DescriptionTree parsed;
  try {
    TreeOfToml(toml::parse(text), parsed);
  } catch (const toml::parse_error& error) {
    ADD_FAILURE() << "toml++ refuses what the plain reader took: " << error.description() << "\n"
                  << text;
    return true;
  }
  EXPECT_TRUE(SameValues(parsed.root(), plain.root())) << text;
  return true;
}

TEST(PlainToml, EverySampleAndFuzzSeedReadsAsTomlDoes) {
  namespace fs = std::filesystem;
  int taken = 0;
  for (const char* folder :
       {"examples", "fuzz/seeds/menu_description_fuzz", "fuzz/seeds/menu_plain_toml_fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VORK_SOURCE_DIR) / folder)) {
      if (!entry.is_regular_file()) continue;
      if (folder[0] == 'e' && entry.path().extension() != ".toml") continue;
      taken += TakenAsToml(testing::ReadHostFile(entry.path())) ? 1 : 0;
    }
  }
  EXPECT_GT(taken, 10);  // the samples are written in the plain form
}

TEST(PlainToml, GeneratedProjectsReadAsTomlDoes) {
  for (const netgen::Layout layout :
       {netgen::Layout::kTree, netgen::Layout::kGrid, netgen::Layout::kLoop}) {
    netgen::Options options;
    options.layout = layout;
    options.nodes = 120;
    options.pumps = 1;
    options.meters = 1;
    EXPECT_TRUE(TakenAsToml(netgen::ProjectDescription(netgen::Generate(options))));
  }
}

TEST(PlainToml, TakesThePlainFormAndLeavesTheRestToToml) {
  struct Case {
    std::string text;
    bool taken;
  };
  const Case kCases[] = {
      {"", true},
      {"# a comment only\r\n\r\n", true},
      {"[project]\nname = \"TREE\"  # the name\ntitle = \"\"\n", true},
      {"[a]\nn = 0\nm = -17\np = +3\nz = -0\nbig = 9223372036854775807\n", true},
      {"[a]\nx = 1.5\ny = -0.25e-3\nz = 1E5\nw = 6.02e+23\nv = 1e05\n", true},
      {"[a]\nyes = true\nno = false\n", true},
      {"[a]\nd = 2026-11-03\nleap = 2028-02-29\n", true},
      {"[a]\nt = { static = 80, location = \"HYDRANT 2, NORTH GATE\", date = 2026-01-31 }\n", true},
      {"[a]\ne = {}\nlist = [1, 2.5, \"x\", [true], { k = 1 },]\nnone = []\n", true},
      {"[[node]]\nnumber = 1\n[[node]]\nnumber = 2\n[pipe]\n[[n]]\n", true},
      {"[ a ]\n[[ b ]]\nkey-with_dashes = 1\n1234 = 2\n", true},
      // Outside the plain form: toml++ reads these (or says what is wrong with them).
      {"[a]\ns = \"tab\\tescaped\"\n", false},
      {"[a]\ns = 'literal'\n", false},
      {"[a]\ns = \"\"\"multi\nline\"\"\"\n", false},
      {"[a]\ns = \"caf\xC3\xA9\"\n", false},
      {"[a]\n\"quoted key\" = 1\n", false},
      {"[a]\nb.c = 1\n", false},
      {"[a.b]\n", false},
      {"[a]\nh = 0x1F\no = 0o7\n", false},
      {"[a]\nn = 1_000\n", false},
      {"[a]\nf = inf\n", false},
      {"[a]\nt = 2026-11-03T12:00:00\n", false},
      {"[a]\nt = 07:32:00\n", false},
      {"[a]\nlist = [\n  1,\n]\n", false},
      // Faults: toml++ says where.
      {"[a]\nn = 01\n", false},
      {"[a]\nx = 1.\n", false},
      {"[a]\nx = .5\n", false},
      {"[a]\nd = 2026-02-29\n", false},
      {"[a]\nd = 2026-13-01\n", false},
      {"[a]\nn = 99999999999999999999\n", false},
      {"[a]\nn = 1\nn = 2\n", false},
      {"[a]\n[a]\n", false},
      {"a = 1\n[[a]]\n", false},
      {"[a]\n[[a]]\n", false},
      {"[a]\nt = { k = 1, }\n", false},
      {"[a]\nt = { k = 1, k = 2 }\n", false},
      {"[a]\nn = 1 2\n", false},
      {"[a]\nn =\n", false},
      {"[a]\ns = \"open\n", false},
      {"[a]\nn = 1\rm = 2\n", false},
      {"[a\n", false},
      {"[a]\nn = 1" + std::string(126, '0') + "\n", false},  // longer than toml++ takes
      {"[a]\nn = [[[[[[[[[1]]]]]]]]]\n", false},
      {"[a]\n# bell \x07\n", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(TakenAsToml(c.text), c.taken) << c.text;
}

// Tables enough to fill the text to `bytes`, under a name of their own.
std::string Padding(size_t bytes) {
  std::string text;
  for (int n = 0; text.size() < bytes; ++n) text += "[[pad]]\nn = " + std::to_string(n) + "\n";
  return text;
}

// A large text is cut at array-of-tables headers into four pieces read side by side; what the
// pieces read joins as reading on would: the arrays of one name in their order, and a name
// taken twice refused wherever the two stand.
TEST(PlainToml, ALargeTextReadInPiecesReadsAsTomlDoes) {
  // Two paddings between what the cases put first and what they put then: the two stand in
  // different pieces.
  const std::string pad = Padding(kPlainTomlPieceBytes);
  const auto apart = [&pad](const std::string& first, const std::string& then) {
    return first + pad + pad + then + pad + pad;
  };
  netgen::Options options;
  options.layout = netgen::Layout::kGrid;
  options.nodes = 5000;
  options.pumps = 1;
  options.meters = 2;
  struct Case {
    const char* what;
    std::string text;
    bool taken;
  };
  const Case kCases[] = {
      {"a generated network", netgen::ProjectDescription(netgen::Generate(options)), true},
      {"arrays of one name in several pieces",
       "[[a]]\nk = 1\n" + pad + "[[a]]\nk = 2\n" + pad + "[[a]]\nk = 3\n" + pad + "[[a]]\nk = 4\n" +
           pad,
       true},
      {"a table and arrays of tables in other pieces",
       apart("[[a]]\nk = 1\n", "[b]\nk = 2\n[[c]]\nk = 3\n[[a]]\nk = 4\n"), true},
      {"a table twice", apart("[a]\n", "[[x]]\n[a]\n"), false},
      {"an array of tables, then a table of its name", apart("[[a]]\n", "[[x]]\n[a]\n"), false},
      {"a table, then an array of tables of its name", apart("[a]\n", "[[a]]\n"), false},
      {"a value, then an array of tables of its name", apart("a = [1]\n", "[[a]]\n"), false},
      {"a key twice in a later piece", apart("", "[[a]]\nn = 1\nn = 2\n"), false},
      {"a text outside the plain form in a later piece", apart("", "[[a]]\ns = 'x'\n"), false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PlainTomlPieces(c.text).size(), kMostPlainTomlPieces) << c.what;
    EXPECT_EQ(TakenAsToml(c.text), c.taken) << c.what;
  }
}

// The pieces start at array-of-tables headers at the starts of lines, none where the text has
// no more of them, and a small text is one piece.
TEST(PlainToml, PiecesStartAtArrayOfTablesHeaders) {
  const std::string pad = Padding(kPlainTomlPieceBytes);
  const std::string large = pad + pad + pad + pad;
  const std::vector<size_t> starts = PlainTomlPieces(large);
  ASSERT_EQ(starts.size(), kMostPlainTomlPieces);
  EXPECT_EQ(starts[0], 0u);
  for (size_t p = 1; p < starts.size(); ++p) {
    EXPECT_GT(starts[p], starts[p - 1]);
    EXPECT_EQ(large.compare(starts[p] - 1, 3, "\n[["), 0) << "piece " << p;
  }
  EXPECT_EQ(PlainTomlPieces("[a]\nn = " + std::string(4 * kPlainTomlPieceBytes, '1') + "\n"),
            std::vector<size_t>{0});
  EXPECT_EQ(PlainTomlPieces(Padding(1000)), std::vector<size_t>{0});
}

}  // namespace
}  // namespace vork::menu

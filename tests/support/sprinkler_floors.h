// Sprinkler floors laid out on a plan, as project descriptions: branch lines of K 5.6
// sprinklers along x, fed from cross mains along y, the whole floor at 10 ft above a supply at
// the datum. For the area search's tests and benchmark, where the design area the installation
// standard's rule gives is known by hand.
//
// Numbering: sprinkler j (from 1, counted from the cross main) of line i (from 1, counted from
// the south) is node 100 i + j, on the west side of a cross main 100 i + 50 + j; the cross
// main's node at line i is 20000 + i (the east main of a grid 21000 + i); the supply is node 1
// and the riser's top node 2.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vork::testing {

struct SprinklerFloor {
  enum class Kind {
    kTree,            // cross main fed at its south end, lines east of it
    kCentreFedMain,   // the riser joins the cross main at line `feed_line`
    kLinesBothSides,  // lines east and west of the cross main at each tee
    kGrid,            // lines between a west and an east main, fed at the south-west corner
  };
  Kind kind = Kind::kTree;
  int lines = 6;
  int per_line = 8;       // sprinklers on each line (east of the main where lines go both ways)
  int west_per_line = 0;  // sprinklers west of the main (kLinesBothSides)
  int feed_line = 1;      // the line at whose tee the riser joins (kCentreFedMain)
  int longer_line = 0;    // a line with `longer_by` more sprinklers than the others; 0: none
  int longer_by = 0;
  double spacing = 12;       // ft between sprinklers along a line
  double line_spacing = 12;  // ft between lines
  double west_main = 2.5;    // in, nominal (the cross main of a tree)
  double east_main = 2;      // in, nominal (a grid's far main)
  double line_size = 1.25;   // in, nominal
  std::string mode = "design-node";
  std::string supply = "";  // the supply's extra keys ("pressure = 70"); a test of 90/70 at 1500
  double density = 0.15;
  double area = 1500;
  bool area_search = true;
  std::string extra_design = "";  // more keys of [design]
  // The floor as an ordinary project of one design area: these sprinklers open, every other
  // closed (open = false), and the design node of a design-node calculation. Empty: every
  // sprinkler without an `open` of its own.
  std::vector<int> open;
  int design_node = 0;
};

inline int FloorSprinkler(int line, int j, bool west = false) {
  return 100 * line + (west ? 50 : 0) + j;
}

// The node the floor description numbers for the cross main's tee at line i (east: a grid's
// far main).
inline int FloorMainNode(int line, bool east = false) { return (east ? 50 : 10) + line; }

inline std::string FloorDescription(const SprinklerFloor& f) {
  using Kind = SprinklerFloor::Kind;
  std::string text;
  char buffer[256];
  const auto add = [&](const char* format, auto... args) {
    std::snprintf(buffer, sizeof buffer, format, args...);
    text += buffer;
  };
  add("[project]\nname = \"FLOOR\"\ntitle = \"SPRINKLER FLOOR\"\n\n[calculation]\nmode = \"%s\"\n",
      f.mode.c_str());
  if (f.design_node != 0) add("design_node = %d\n", f.design_node);
  text += "\n";
  add("[design]\nhazard = \"ordinary group 1\"\ndensity = %g\narea = %g\ncoverage = %g\n",
      f.density, f.area, f.spacing * f.line_spacing);
  if (f.area_search) text += "area_search = true\n";
  text += f.extra_design + "\n";
  const int feed = f.kind == Kind::kCentreFedMain ? f.feed_line : 1;
  const double feed_y = (feed - 1) * f.line_spacing;
  add("[[supply]]\nnode = 1\nelevation = 0\nx = -6\ny = %g\n", feed_y - 20);
  text += f.supply.empty()
              ? "test = { static = 90, residual = 70, flow = 1500, date = 2026-11-01 }\n"
              : f.supply + "\n";
  add("\n[[node]]\nnumber = 2\nelevation = 10\nx = -6\ny = %g\n", feed_y - 10);
  const auto node = [&](int number, double x, double y, bool sprinkler) {
    add("[[node]]\nnumber = %d\nelevation = 10\nx = %g\ny = %g\n", number, x, y);
    if (sprinkler) text += "k_factor = 5.6\n";
    if (sprinkler && !f.open.empty()) {
      const bool open = std::find(f.open.begin(), f.open.end(), number) != f.open.end();
      text += open ? "open = true\n" : "open = false\n";
    }
  };
  const auto pipe = [&](int from, int to, double nominal, double length) {
    add("[[pipe]]\nfrom = %d\nto = %d\nnominal = %g\nlength = %g\n", from, to, nominal, length);
  };
  const double east_x = (f.per_line + 1) * f.spacing;
  for (int i = 1; i <= f.lines; ++i) {
    const double y = (i - 1) * f.line_spacing;
    node(FloorMainNode(i), 0, y, false);
    if (f.kind == Kind::kGrid) node(FloorMainNode(i, true), east_x, y, false);
    const int east = f.per_line + (i == f.longer_line ? f.longer_by : 0);
    for (int j = 1; j <= east; ++j) node(FloorSprinkler(i, j), j * f.spacing, y, true);
    if (f.kind == Kind::kLinesBothSides) {
      for (int j = 1; j <= f.west_per_line; ++j) {
        node(FloorSprinkler(i, j, true), -j * f.spacing, y, true);
      }
    }
  }
  pipe(1, 2, 4, 10);
  pipe(2, FloorMainNode(feed), 4, 10);
  for (int i = 1; i <= f.lines; ++i) {
    if (i < f.lines) {
      pipe(FloorMainNode(i), FloorMainNode(i + 1), f.west_main, f.line_spacing);
      if (f.kind == Kind::kGrid) {
        pipe(FloorMainNode(i, true), FloorMainNode(i + 1, true), f.east_main, f.line_spacing);
      }
    }
    const int east = f.per_line + (i == f.longer_line ? f.longer_by : 0);
    pipe(FloorMainNode(i), FloorSprinkler(i, 1), f.line_size, f.spacing);
    for (int j = 1; j < east; ++j) {
      pipe(FloorSprinkler(i, j), FloorSprinkler(i, j + 1), f.line_size, f.spacing);
    }
    if (f.kind == Kind::kGrid) {
      pipe(FloorSprinkler(i, east), FloorMainNode(i, true), f.line_size, f.spacing);
    }
    if (f.kind == Kind::kLinesBothSides && f.west_per_line > 0) {
      pipe(FloorMainNode(i), FloorSprinkler(i, 1, true), f.line_size, f.spacing);
      for (int j = 1; j < f.west_per_line; ++j) {
        pipe(FloorSprinkler(i, j, true), FloorSprinkler(i, j + 1, true), f.line_size, f.spacing);
      }
    }
  }
  return text;
}

// The sprinklers j from `first` to `last` of each of the lines, ascending.
inline std::vector<int> FloorSprinklers(const std::vector<int>& lines, int first, int last,
                                        bool west = false) {
  std::vector<int> nodes;
  for (int line : lines) {
    for (int j = first; j <= last; ++j) nodes.push_back(FloorSprinkler(line, j, west));
  }
  return nodes;
}

}  // namespace vork::testing

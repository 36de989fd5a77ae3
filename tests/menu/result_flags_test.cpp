// The flags of a results file in the order the report gives them: the pressures below 0 by
// node (each node's first pressure in the file), the velocities above the limit by element
// (each element once, devices never).
#include "menu/results/result_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vork::menu {
namespace {

using namespace results_line;

// A node line and its element-detail line: own node, far node and its pressure, the element
// with its C-factor (below 0 for a device) and velocity.
struct Row {
  int own;
  float own_pressure;
  int far;
  float far_pressure;
  int element;
  float c_factor;
  float velocity;
};

ResultsFile ResultsOf(const std::vector<Row>& rows) {
  ResultsFile results;
  results.header.row_count = static_cast<int>(rows.size());
  results.header.calc_mode = 2;
  for (const Row& r : rows) {
    NodeLine node;
    node.own = static_cast<float>(r.own);
    node.other = static_cast<float>(r.far);
    node.pressure = r.own_pressure;
    results.nodes.push_back(node);
    DetailLine detail;
    detail.values[kOwnNode] = static_cast<float>(r.own);
    detail.values[kOwnPressure] = r.own_pressure;
    detail.values[kFarNode] = static_cast<float>(r.far);
    detail.values[kFarPressure] = r.far_pressure;
    detail.values[kElementNumber] = static_cast<float>(r.element);
    detail.values[kCFactor] = r.c_factor;
    detail.values[kVelocity] = r.velocity;
    results.details.push_back(detail);
  }
  return results;
}

std::vector<std::string> Texts(const std::vector<ResultFlag>& flags) {
  std::vector<std::string> texts;
  for (const ResultFlag& flag : flags) texts.push_back(flag.text);
  return texts;
}

TEST(ResultFlags, StandInNodeAndElementOrder) {
  const std::vector<Row> rows = {
      // Each node's own lines count before the far ends: node 40 first gives -2 (flagged),
      // later 5; node 12 gives 3 on its own line (not flagged) and -1 at a far end; node 7 is
      // flagged at its far end only.
      {40, -2.0f, 12, -1.0f, 9, 120, 25.0f},
      {40, 5.0f, 7, -0.5f, 3, 120, 1.0f},
      {12, 3.0f, 300, -4.0f, 9, 120, 26.0f},  // element 9 again: once only
      {300, -4.0f, 2, 10.0f, 21, -1, 90.0f},  // a device: no velocity flag
      {2, 10.0f, 1, 60.0f, 5, 150, -22.5f},
  };
  const FlagLimits limits{7, 20};
  const std::vector<std::string> expected = {
      "NEGATIVE PRESSURE AT NODE 7: CHECK ELEVATIONS",
      "NEGATIVE PRESSURE AT NODE 40: CHECK ELEVATIONS",
      "NEGATIVE PRESSURE AT NODE 300: CHECK ELEVATIONS",
      "VELOCITY 22.5 FT/S IN PIPE 5 (NODES 1 AND 2) ABOVE THE LIMIT OF 20 FT/S",
      "VELOCITY 25.0 FT/S IN PIPE 9 (NODES 12 AND 40) ABOVE THE LIMIT OF 20 FT/S",
  };
  EXPECT_EQ(Texts(FindResultFlags(ResultsOf(rows), limits)), expected);
}

}  // namespace
}  // namespace vork::menu

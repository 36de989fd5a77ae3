// The row-to-unknown index against the searches it stands for: the equation build's resuming
// from the previous row, the head update's from the first unknown, on tables with a node whose
// rows come in two or many groups, boundary far nodes, 0 and -0 and NaN as node numbers, and
// random tables.
#include "solver/node_numbering.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "driver/handoff_records.h"
#include "network/load_network.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

struct Row {
  float own, far;
};

// The searches written out: the first unknown from `from` on whose node number matches.
int16_t Search(const IterationState& it, int16_t from, float node) {
  for (int16_t j = from; j <= it.NodeCount; ++j) {
    if (it.NodeNumber[static_cast<size_t>(j)] == node) return j;
  }
  return 0;
}

void ExpectSearchesAnswered(const std::vector<Row>& rows, const std::string& what) {
  RunFixture f;
  f.run.params.ElementCount = static_cast<int16_t>(rows.size() / 2 + 2);
  CreateElementTable(f.run.net, f.run.params.ElementCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    f.run.net.Elements.At(static_cast<int>(i) + 1, 1) = rows[i].own;
    f.run.net.Elements.At(static_cast<int>(i) + 1, 2) = rows[i].far;
  }
  f.run.net.Values.RowCount = static_cast<int16_t>(rows.size());
  SizeNodeArrays(f.run.net, f.run.iter);
  NumberNodes(f.run.net, f.run.iter);
  FindRowUnknowns(f.run.net, f.run.iter);
  const IterationState& it = f.run.iter;
  int16_t own_from = 1, far_from = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t e = i + 1;
    const int16_t own = Search(it, own_from, rows[i].own);
    if (own != 0) own_from = own;
    const int16_t far = Search(it, far_from, rows[i].far);
    if (far != 0) far_from = far;
    EXPECT_EQ(it.BuildOwnUnknown[e], own) << what << ", row " << e;
    EXPECT_EQ(it.BuildFarUnknown[e], far) << what << ", row " << e;
    EXPECT_EQ(it.UpdateOwnUnknown[e], Search(it, 1, rows[i].own)) << what << ", row " << e;
    EXPECT_EQ(it.UpdateFarUnknown[e], Search(it, 1, rows[i].far)) << what << ", row " << e;
    if (i + 1 < rows.size() && rows[i].own != rows[i + 1].own) far_from = 1;
  }
}

TEST(NodeNumbering, TheIndexAnswersAsTheSearchesDo) {
  // Node 5's rows in two groups: two unknowns of one number. Far node 5 from row 4 on is found
  // from the far search's resume point; 0 and -0 are one node; 99 is a boundary node.
  ExpectSearchesAnswered(
      {{5, 7}, {5, 99}, {7, 5}, {7, 9}, {5, 9}, {9, 5}, {9, 7}, {0, 9}, {-0.0f, 5}, {9, 0}},
      "hand-made");
  // A NaN node number is no node: its rows find no unknown, and no row finds its unknown.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ExpectSearchesAnswered({{5, nan}, {5, 7}, {nan, 5}, {nan, nan}, {7, nan}, {7, 5}}, "NaN nodes");
  // Two numbers whose rows alternate in many groups: each has many unknowns, and every search
  // from a resume point must find the first of them from there on.
  std::vector<Row> alternating;
  for (int group = 0; group < 40; ++group) {
    const float own = group % 2 == 0 ? 5.0f : 7.0f;
    alternating.push_back({own, group % 3 == 0 ? 5.0f : 7.0f});
    if (group % 4 == 0) alternating.push_back({own, 99});
  }
  ExpectSearchesAnswered(alternating, "one number in many groups");
  std::mt19937 random(11);
  std::uniform_int_distribution<int> node(1, 12);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<Row> rows;
    for (int group = 0; group < 10; ++group) {
      const float own = static_cast<float>(node(random));
      const int count = 1 + group % 3;
      for (int r = 0; r < count; ++r) rows.push_back({own, static_cast<float>(node(random))});
    }
    ExpectSearchesAnswered(rows, "random table " + std::to_string(trial));
  }
}

}  // namespace
}  // namespace vork

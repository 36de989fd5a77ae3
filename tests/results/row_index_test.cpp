// The row indexes of the results stage against the searches they replace, row by row from
// row 1 (or from a given row) through the loaded rows, on generated tables with repeated,
// scattered and signed-zero node numbers, a NaN, and rows past the loaded ones.
#include "results/row_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace vork {
namespace {

// The plain searches: the first row from `from` to `rows` that matches.
int FirstByScan(const ElementTable& t, int rows, int column, float node, int from,
                bool sprinklers_only) {
  for (int row = from; row <= rows; ++row) {
    if (sprinklers_only && t.At(row, 3) == 0.0f) continue;
    if (t.At(row, column) == node) return row;
  }
  return 0;
}

int FirstPairByScan(const ElementTable& t, int rows, float own, float other, int from) {
  for (int row = from; row <= rows; ++row) {
    if (t.At(row, 1) == own && t.At(row, 2) == other) return row;
  }
  return 0;
}

// Node numbers drawn from a small pool, so that numbers repeat in and out of groups.
const float kPool[] = {
    1, 2, 3, 7, 10000, 0.0f, -0.0f, 2.5f, -4, 9998, std::numeric_limits<float>::quiet_NaN()};

ElementTable RandomTable(std::mt19937& rng, int rows, int spare) {
  ElementTable t(rows + spare);
  std::uniform_int_distribution<size_t> pick(0, std::size(kPool) - 1);
  std::bernoulli_distribution sprinkler(0.3);
  for (int row = 1; row <= rows + spare; ++row) {
    t.At(row, 1) = kPool[pick(rng)];
    t.At(row, 2) = kPool[pick(rng)];
    t.At(row, 3) = sprinkler(rng) ? 5.6f : 0.0f;
  }
  return t;
}

TEST(RowIndex, AnswersAsTheSearchFromTheGivenRow) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    const int rows = 1 + trial % 40;
    const ElementTable t = RandomTable(rng, rows, trial % 3 * 4);  // some rows past the loaded
    const RowIndex by_own = RowIndex::ByNode(t, rows, 1);
    const RowIndex by_other = RowIndex::ByNode(t, rows, 2);
    const RowIndex by_sprinkler = RowIndex::ByNode(t, rows, 1, true);
    const RowIndex by_ends = RowIndex::ByElementEnds(t, rows);
    for (float node : kPool) {
      for (int from = 1; from <= rows + 1; ++from) {
        ASSERT_EQ(by_own.FirstFrom(node, from), FirstByScan(t, rows, 1, node, from, false))
            << trial << " " << node << " " << from;
        ASSERT_EQ(by_other.FirstFrom(node, from), FirstByScan(t, rows, 2, node, from, false));
        ASSERT_EQ(by_sprinkler.FirstFrom(node, from), FirstByScan(t, rows, 1, node, from, true));
        for (float other : kPool) {
          ASSERT_EQ(by_ends.FirstFrom(node, other, from),
                    FirstPairByScan(t, rows, node, other, from))
              << trial << " " << node << " " << other << " " << from;
        }
      }
    }
  }
}

// A network-sized table: thousands of node numbers, each on a few rows.
TEST(RowIndex, AnswersOnALargeTable) {
  std::mt19937 rng(5);
  constexpr int kRows = 6000;
  ElementTable t(kRows);
  std::uniform_int_distribution<int> node(1, 2500);
  for (int row = 1; row <= kRows; ++row) {
    t.At(row, 1) = static_cast<float>(node(rng));
    t.At(row, 2) = static_cast<float>(node(rng) % 50);
  }
  const RowIndex by_own = RowIndex::ByNode(t, kRows, 1);
  const RowIndex by_ends = RowIndex::ByElementEnds(t, kRows);
  std::uniform_int_distribution<int> from(1, kRows + 1);
  for (int i = 0; i < 3000; ++i) {
    const float n = static_cast<float>(node(rng)), other = static_cast<float>(node(rng) % 50);
    const int start = i % 3 == 0 ? 1 : from(rng);
    ASSERT_EQ(by_own.FirstFrom(n, start), FirstByScan(t, kRows, 1, n, start, false)) << n;
    ASSERT_EQ(by_ends.FirstFrom(n, other, start), FirstPairByScan(t, kRows, n, other, start));
  }
}

TEST(RowIndex, EmptyTableAndUnknownNodesGiveNoRow) {
  const ElementTable t(4);
  EXPECT_EQ(RowIndex::ByNode(t, 0, 1).FirstFrom(0.0f), 0);
  EXPECT_EQ(RowIndex::ByNode(t, 4, 1).FirstFrom(0.0f), 1);
  EXPECT_EQ(RowIndex::ByNode(t, 4, 1).FirstFrom(-0.0f, 3), 3);
  EXPECT_EQ(RowIndex::ByNode(t, 4, 1).FirstFrom(1.0f), 0);
  EXPECT_EQ(RowIndex::ByNode(t, 4, 1, true).FirstFrom(0.0f), 0);
}

}  // namespace
}  // namespace vork

// The element pass of a large network, shared with a helper thread, ends every way the pass on
// one thread does: the same values in every row, the same polls, the same fault or stop.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "driver/calculation.h"
#include "network/type_codes.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::GeneratedNetwork;
using testing::RunFixture;

// Every cell of the element table, as bits.
std::vector<uint32_t> TableBits(const Run& run) {
  std::vector<uint32_t> bits;
  for (int row = 1; row <= run.net.Values.RowCount; ++row) {
    for (int column = 0; column < kElementColumns; ++column) {
      bits.push_back(std::bit_cast<uint32_t>(run.net.Elements.At(row, column)));
    }
  }
  return bits;
}

// How a calculation ended, and what it left.
struct Outcome {
  testing::Ending ending;
  long polls = 0;
  int iterations = 0;
  std::vector<uint32_t> table;
  std::string notice;
};

// A change made to the loaded network before the calculation, to end it on the way.
using Change = void (*)(Run& run);

Outcome Calculate(const GeneratedNetwork& network, int chunk_rows, Change change,
                  long abort_after_polls) {
  RunFixture f;
  network.Load(f.run);
  if (change != nullptr) change(f.run);
  f.run.iter.SharedPassChunkRows = chunk_rows;
  if (abort_after_polls > 0) f.keys.TypeAfterPolls(abort_after_polls, kKeyEsc);
  Outcome outcome;
  outcome.ending = EndingOf([&] { CalculateHeads(f.run); });
  outcome.polls = f.keys.polls();
  outcome.iterations = f.run.iter.IterationsInAll;
  outcome.table = TableBits(f.run);
  outcome.notice = f.screen.Text(24);
  return outcome;
}

// The first row of the table's first meter, which a chunk must never start on.
int FirstMeterRow(const Run& run) {
  for (int row = 1; row <= run.net.Values.RowCount; ++row) {
    if (IsMeterCode(std::floor(run.net.Elements.At(row, col::kTypeCode)))) return row;
  }
  return 0;
}

// A pipe row half-way down the table given a negative length: its conductance is negative and
// the pipe law faults there, in the first pass.
void NegativeLengthHalfWay(Run& run) {
  const int row = run.net.Values.RowCount / 2 + 7;
  run.net.Elements.At(row, col::kLength) = -run.net.Elements.At(row, col::kLength);
}

struct PassCase {
  const char* what;
  netgen::Layout layout;
  int pumps, meters;
  Change change;
  long abort_after_polls;  // 0: no key
};

const PassCase kPassCases[] = {
    {"a tree", netgen::Layout::kTree, 0, 0, nullptr, 0},
    {"a gridded system with pumps and meters", netgen::Layout::kGrid, 2, 3, nullptr, 0},
    {"a fault half-way down the first pass", netgen::Layout::kTree, 0, 0, NegativeLengthHalfWay, 0},
    {"Esc in the middle of the first pass", netgen::Layout::kTree, 0, 0, nullptr, 3000},
};

TEST(SharedElementPass, EndsAsThePassOnOneThread) {
  for (const PassCase& c : kPassCases) {
    netgen::Options options;
    options.layout = c.layout;
    options.nodes = 2600;  // some 5,000 rows: a pass that is shared
    options.pumps = c.pumps;
    options.meters = c.meters;
    const GeneratedNetwork network(options);
    const Outcome alone = Calculate(network, 0, c.change, c.abort_after_polls);
    std::vector<int> chunk_sizes = {512, 97};
    if (c.meters > 0) {
      // Chunks whose second would start on the first meter's row.
      RunFixture f;
      network.Load(f.run);
      const int meter = FirstMeterRow(f.run);
      ASSERT_GT(meter, 1) << c.what;
      chunk_sizes.push_back(meter - 1);
    }
    for (const int chunk_rows : chunk_sizes) {
      const Outcome shared = Calculate(network, chunk_rows, c.change, c.abort_after_polls);
      const std::string what = std::string(c.what) + ", chunks of " + std::to_string(chunk_rows);
      EXPECT_EQ(shared.ending.returned, alone.ending.returned) << what;
      EXPECT_EQ(shared.ending.fault, alone.ending.fault) << what;
      EXPECT_EQ(shared.ending.stop, alone.ending.stop) << what;
      EXPECT_EQ(shared.ending.end.has_value(), alone.ending.end.has_value()) << what;
      EXPECT_EQ(shared.polls, alone.polls) << what;
      EXPECT_EQ(shared.iterations, alone.iterations) << what;
      EXPECT_EQ(shared.notice, alone.notice) << what;
      if (alone.ending.returned) {
        EXPECT_TRUE(shared.table == alone.table) << what;
      }
    }
    if (c.change != nullptr) {
      EXPECT_NE(alone.ending.fault, 0) << c.what;
    }
    if (c.abort_after_polls > 0) {
      EXPECT_TRUE(alone.ending.end.has_value()) << c.what;
    }
    if (c.change == nullptr && c.abort_after_polls == 0) {
      EXPECT_TRUE(alone.ending.returned) << c.what;
    }
  }
}

// Calculations on threads of their own, as the area search runs them, each with passes large
// enough to share: the helper serves one pass at a time, and every calculation ends as alone.
TEST(SharedElementPass, CalculationsOnSeveralThreadsEachEndAsAlone) {
  netgen::Options options;
  options.nodes = 2600;
  const GeneratedNetwork tree(options);
  options.layout = netgen::Layout::kGrid;
  const GeneratedNetwork grid(options);
  const Outcome tree_alone = Calculate(tree, 0, nullptr, 0);
  const Outcome grid_alone = Calculate(grid, 0, nullptr, 0);
  std::vector<Outcome> outcomes(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    threads.emplace_back([&, i] { outcomes[i] = Calculate(i % 2 ? grid : tree, 512, nullptr, 0); });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& alone = i % 2 ? grid_alone : tree_alone;
    EXPECT_TRUE(outcomes[i].ending.returned) << i;
    EXPECT_EQ(outcomes[i].polls, alone.polls) << i;
    EXPECT_TRUE(outcomes[i].table == alone.table) << i;
  }
}

}  // namespace
}  // namespace vork

// The calculation used by itself: a network built in memory, the Newton iteration run with a
// host that records, the heads read from the table. No files, no console, no run. Also: it
// gives the very bits a whole run on the console gives, its failures come back as outcomes
// with their messages, and the host's answers to its polls are taken where they are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "driver/calculation.h"
#include "network/load_network.h"
#include "solver/newton_iteration.h"
#include "solver/recording_host.h"
#include "solver/solved_run.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

// A 5.6 K sprinkler (node 2) on 20 ft of 1 in pipe from a supply (node 1) of 60 psi: the one
// row of node 2, its far node the supply, columns as the network file gives them. The README's
// example.
NetworkModel OneSprinkler() {
  vork::NetworkModel net;
  vork::CreateElementTable(net, 2);
  const float row[vork::kElementColumns] = {0, 2, 1, 5.6f, 1.049f, 20, 50, 0, 0, 60, 0, 0, 0, 0, 1};
  std::copy(row, row + vork::kElementColumns, net.Elements.Row(1));
  net.Values.RowCount = 1;
  net.Values.SupplyNode1 = 1;
  net.Values.AllowableImbalance = 0.001f;
  return net;
}

TEST(CalculationAlone, ANetworkInMemorySolvedWithAHostThatRecords) {
  NetworkModel net = OneSprinkler();
  RecordingHost host;
  IterationState it;
  const IterationOutcome outcome = RunNewtonIteration(net, {0, 0, 120}, it, host);

  ASSERT_TRUE(outcome.converged());
  EXPECT_TRUE(outcome.message().empty());
  // The sprinkler discharges what the pipe carries: K sqrt(p) = (dp G)^0.5405, G the
  // Hazen-Williams conductance of 20 ft of 1.049 in pipe with C = 120.
  const float head = net.Elements.At(1, col::kOwnHead);
  const double conductance = std::pow(120.0, 1.85) / 4.52 * std::pow(1.049, 4.87) / 20;
  const double discharge = 5.6 * std::sqrt(head);
  const double carried = std::pow((60.0 - head) * conductance, 0.5405);
  EXPECT_NEAR(discharge, carried, 0.05) << head;
  EXPECT_GT(head, 20);
  EXPECT_LT(head, 60);
  // The discharge of the last element pass, at the pressure it saw.
  EXPECT_EQ(net.Elements.At(1, 10),
            static_cast<float>(5.6 * std::sqrt(double(net.Elements.At(1, 11)))));
  // The table as the host saw it: its head once, a row per iteration but the last, numbered
  // from 2, the damping of a small network (4), the allowable imbalance as given.
  EXPECT_EQ(host.table_heads(), 1);
  ASSERT_EQ(host.rows().size(), static_cast<size_t>(it.IterationNumber - 1));
  for (size_t i = 0; i < host.rows().size(); ++i) {
    EXPECT_EQ(host.rows()[i].number, static_cast<int>(i) + 2);
    EXPECT_EQ(host.rows()[i].DampingFactor, 4);
    EXPECT_EQ(host.rows()[i].AllowableImbalance, 0.001f);
  }
  EXPECT_EQ(host.statuses(),
            (std::vector<std::string>{"PIPE PARAMETERS BEING PREPARED",
                                      "CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING "
                                      "FACTOR"}));
  EXPECT_GT(host.polls(), 0);
}

// Every pipe of bore 0: nothing conducts. The failure comes back with its message, in a folder
// that holds nothing; the run's way of ending it (a key, the menu program) is not the
// calculation's.
TEST(CalculationAlone, AFailureComesBackWithItsMessage) {
  testing::TempFolder empty;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(empty.path());
  NetworkModel net = OneSprinkler();
  net.Elements.At(1, 4) = 0;
  RecordingHost host;
  IterationState it;
  const IterationOutcome outcome = RunNewtonIteration(net, {0, 0, 120}, it, host);
  std::filesystem::current_path(here);
  EXPECT_EQ(outcome.end, IterationEnd::kNoSolution);
  EXPECT_EQ(outcome.message(), "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC");
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));

  NetworkModel pumped = OneSprinkler();
  pumped.Elements.At(1, 14) = 90;  // a pump row, and no pump record
  EXPECT_EQ(RunNewtonIteration(pumped, {0, 0, 120}, it, host).message(),
            "ERROR.  MISSING PUMP DATA");
}

// The host's answers: an abort ends the calculation at that poll; a new damping factor is taken
// at once and lowers the floor to it, but only once the iteration runs (the first poll, after
// the pipe constants, comes before).
TEST(CalculationAlone, TheHostsAnswersAreTakenWhereTheyAreGiven) {
  {
    NetworkModel net = OneSprinkler();
    RecordingHost host;
    host.AnswerPoll(3, {PollAnswer::Kind::kAbort, 0});
    IterationState it;
    EXPECT_EQ(RunNewtonIteration(net, {0, 0, 120}, it, host).end, IterationEnd::kAborted);
    EXPECT_EQ(host.polls(), 3);
    EXPECT_EQ(it.IterationsInAll, 1);
  }
  {
    NetworkModel net = OneSprinkler();
    RecordingHost host;
    host.AnswerPoll(1, {PollAnswer::Kind::kNewDampingFactor, 9});  // before the iteration
    host.AnswerPoll(2, {PollAnswer::Kind::kNewDampingFactor, 3});  // its first element pass
    IterationState it;
    ASSERT_TRUE(RunNewtonIteration(net, {6, 5, 120}, it, host).converged());
    EXPECT_EQ(it.InitialDampingFactor, 6);
    EXPECT_EQ(it.MinDampingFactor, 3);
    ASSERT_FALSE(host.rows().empty());
    EXPECT_LE(host.rows().front().DampingFactor, 3);
    EXPECT_EQ(host.polls() - host.damping_polls(), 1);
  }
}

// The same network, calculated alone and as a whole run's stage on the console: the same bits
// in every cell, and the table rows the console shows are the ones the host recorded last.
TEST(CalculationAlone, GivesTheBitsOfTheRunOnTheConsole) {
  for (int i = 0; i < 6; ++i) {
    netgen::Options options;
    options.layout = static_cast<netgen::Layout>(i % 3);
    options.nodes = 80 + 40 * i;
    options.seed = static_cast<uint32_t>(400 + i);
    options.design_node_mode = i % 2 == 1;
    options.still_branches = i >= 3;
    const testing::GeneratedNetwork generated(options);
    testing::RunFixture on_console;
    generated.Load(on_console.run);
    NetworkModel alone = on_console.run.net;
    const CalcParameters p = on_console.run.params;  // the run leaves its last damping there
    ASSERT_TRUE(testing::EndingOf([&] { CalculateHeads(on_console.run); }).returned);

    RecordingHost host;
    IterationState it;
    ASSERT_TRUE(
        RunNewtonIteration(alone, {p.DampingFactor, p.MinDampingFactor, p.DefaultCFactor}, it, host)
            .converged());
    const int16_t rows = alone.Values.RowCount;
    for (int16_t e = 0; e <= rows; ++e) {
      for (int c = 0; c < kElementColumns; ++c) {
        ASSERT_EQ(std::bit_cast<uint32_t>(alone.Elements.At(e, c)),
                  std::bit_cast<uint32_t>(on_console.run.net.Elements.At(e, c)))
            << testing::OptionsName(options) << " row " << e << " column " << c;
      }
    }
    EXPECT_EQ(it.IterationsInAll, on_console.run.iter.IterationsInAll);
    ASSERT_FALSE(host.rows().empty());
    const IterationRow& last = host.rows().back();
    const int shown = std::min<int>(10, static_cast<int>(host.rows().size()));
    char line[80];
    std::snprintf(line, sizeof line, "%6d", last.number);
    EXPECT_EQ(on_console.screen.Text(9 + shown - 1, 11, 16), line) << testing::OptionsName(options);
  }
}

}  // namespace
}  // namespace vork

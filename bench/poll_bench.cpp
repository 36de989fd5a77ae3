// What the keyboard poll costs inside the solver's loops when no key waits: per poll, against
// the work of one element row of the Newton iteration (Hazen-Williams flow and its slope for a
// pipe, added into the nodal balances and the matrix), and over a whole calculation of a
// 30 x 30 grid network, with the keyboard polled as the iteration does.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/memory_screen.h"
#include "console/plain_console.h"
#include "console/terminal_keyboard.h"
#include "driver/calculation.h"
#include "driver/handoff_records.h"
#include "driver/run_state.h"
#include "network/load_network.h"

namespace {

struct IdlePipe {
  IdlePipe() { [[maybe_unused]] const int ok = ::pipe(fds); }
  ~IdlePipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  int fds[2] = {-1, -1};
};

void BM_TerminalKeyboardIdlePoll(benchmark::State& state) {
  IdlePipe pipe;
  vork::TerminalKeyboard keyboard(pipe.fds[0]);
  for (auto _ : state) benchmark::DoNotOptimize(keyboard.ReadKeyNoWait());
}
BENCHMARK(BM_TerminalKeyboardIdlePoll);

void BM_StreamKeyboardIdlePoll(benchmark::State& state) {
  IdlePipe pipe;
  vork::StreamKeyboard keyboard(pipe.fds[0]);
  for (auto _ : state) benchmark::DoNotOptimize(keyboard.ReadKeyNoWait());
}
BENCHMARK(BM_StreamKeyboardIdlePoll);

// The poll as it was: one system call per call.
void BM_PollSystemCallPerCall(benchmark::State& state) {
  IdlePipe pipe;
  for (auto _ : state) {
    pollfd p{pipe.fds[0], POLLIN, 0};
    benchmark::DoNotOptimize(::poll(&p, 1, 0));
  }
}
BENCHMARK(BM_PollSystemCallPerCall);

// One pipe row of the iteration: flow from the head difference by the Hazen-Williams law in
// float, its slope, and the additions into the two nodes' balances and four matrix entries.
void BM_SolverPipeRow(benchmark::State& state) {
  constexpr int kNodes = 64;
  std::vector<float> heads(kNodes), balance(kNodes), matrix(kNodes * kNodes);
  for (int i = 0; i < kNodes; ++i)
    heads[static_cast<size_t>(i)] = 50.0f + 0.37f * static_cast<float>(i);
  int row = 0;
  for (auto _ : state) {
    const int a = row % kNodes, b = (row * 7 + 3) % kNodes;
    const float conductance = 12.5f + 0.001f * static_cast<float>(row % 100);
    const float dh = heads[static_cast<size_t>(a)] - heads[static_cast<size_t>(b)] + 0.25f;
    const float magnitude = std::fabs(dh);
    const float flow = std::copysign(conductance * std::pow(magnitude, 0.5405f), dh);
    const float slope = 0.5405f * std::fabs(flow) / std::fmax(magnitude, 1e-6f);
    balance[static_cast<size_t>(a)] -= flow;
    balance[static_cast<size_t>(b)] += flow;
    matrix[static_cast<size_t>(a * kNodes + a)] += slope;
    matrix[static_cast<size_t>(b * kNodes + b)] += slope;
    matrix[static_cast<size_t>(a * kNodes + b)] -= slope;
    matrix[static_cast<size_t>(b * kNodes + a)] -= slope;
    benchmark::DoNotOptimize(matrix.data());
    ++row;
  }
}
BENCHMARK(BM_SolverPipeRow);

// A keyboard where no key ever waits, counting the polls: the calculation without poll cost.
class SilentKeyboard : public vork::Keyboard {
 public:
  int16_t ReadKeyNoWait() override {
    ++polls;
    return vork::kNoKey;
  }
  int16_t WaitKey() override { return vork::kKeyEsc; }
  long polls = 0;
};

// The gridded network of the terminal tests, written once by its generator.
const std::filesystem::path& GridFolder() {
  static const std::filesystem::path folder = [] {
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path();
    auto dir =
        std::filesystem::temp_directory_path() / ("vork-poll-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = "bash '" + (root / "tests/e2e/grid_network.sh").string() + "' '" +
                                dir.string() + "' 30 30 60";
    if (std::system(command.c_str()) != 0) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(GridFolder(), ec);
    });
    return dir;
  }();
  return folder;
}

// One calculation of the grid from its files, polling the given keyboard.
void Calculate(vork::Keyboard& keyboard) {
  vork::MemoryScreen screen;
  auto run = std::make_unique<vork::Run>();
  run->drives.CurrentDirectory = GridFolder();
  run->drives.DriveFolders['C'] = GridFolder();
  run->ProgramDrive = run->DataDrive = "C";
  run->console.screen = &screen;
  run->console.keyboard = &keyboard;
  vork::ReadCalcParameters(*run, "C:VORK.TMP");
  vork::BuildColourTable(*run);
  vork::CreateElementTable(run->net, run->params.ElementCount);
  vork::LoadNetworkFile(*run, "C:VORK.CAL");
  vork::CalculateHeads(*run);
  benchmark::DoNotOptimize(run->iter.IterationNumber);
}

void BM_GridCalculationSilentKeyboard(benchmark::State& state) {
  SilentKeyboard keyboard;
  long calculations = 0;
  for (auto _ : state) {
    Calculate(keyboard);
    ++calculations;
  }
  state.counters["polls_per_calculation"] =
      static_cast<double>(keyboard.polls) / static_cast<double>(calculations);
}
BENCHMARK(BM_GridCalculationSilentKeyboard)->Unit(benchmark::kMillisecond);

void BM_GridCalculationIdleTerminalKeyboard(benchmark::State& state) {
  IdlePipe pipe;
  vork::TerminalKeyboard keyboard(pipe.fds[0]);
  for (auto _ : state) Calculate(keyboard);
}
BENCHMARK(BM_GridCalculationIdleTerminalKeyboard)->Unit(benchmark::kMillisecond);

}  // namespace

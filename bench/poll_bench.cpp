// What the keyboard poll costs inside the solver's loops when no key waits, against the work
// of one element row of the Newton iteration (Hazen-Williams flow and its slope for a pipe,
// added into the nodal balances and the matrix).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "console/plain_console.h"
#include "console/terminal_keyboard.h"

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
  for (int i = 0; i < kNodes; ++i) heads[static_cast<size_t>(i)] = 50.0f + 0.37f * static_cast<float>(i);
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

}  // namespace

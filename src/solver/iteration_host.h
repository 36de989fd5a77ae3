// What the Newton iteration asks of whoever runs it, and what it gives back. The iteration
// reports to its host (the status line, the head and rows of the iteration table) and polls it
// for interrupts; it never draws, waits or writes a file itself, and ends by returning its
// outcome. The run implements the host on the console; a test or another program implements it
// as it likes.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/idle_source.h"

namespace vork {

// One line of the iteration table: the iteration's number as the table shows it (the number of
// the iteration to come), its average and largest correction, the allowable imbalance and the
// damping factor, rounded.
struct IterationRow {
  int number = 0;
  float AverageImbalance = 0;
  float MaximumImbalance = 0;
  float AllowableImbalance = 0;
  int16_t DampingFactor = 0;
};

// The host's answer to a poll: go on, abort the calculation, or go on with a new damping
// factor (1 to 99), taken at once.
struct PollAnswer {
  enum class Kind { kGoOn, kAbort, kNewDampingFactor };
  Kind kind = Kind::kGoOn;
  int16_t damping_factor = 0;
};

class IterationHost {
 public:
  // The status line: what the calculation is doing.
  virtual void ShowStatus(std::string_view message) = 0;
  // The table's heading, once before the first iteration.
  virtual void ShowTableHead() = 0;
  // An iteration finished without converging.
  virtual void ShowTableRow(const IterationRow& row) = 0;
  // The calculation starts again from its start estimates: the rows shown so far are gone.
  virtual void ClearTableRows() = 0;
  // Once per row of the calculation's loops and between its steps. `damping_may_change` while
  // the iteration runs and takes a new damping factor.
  virtual PollAnswer Poll(bool damping_may_change) = 0;

  // Whether a poll surely finds nothing, told without a call; the poll is then not made.
  bool SurelyIdle() { return idle_ != nullptr && idle_->SurelyIdle(); }

 protected:
  explicit IterationHost(IdleSource* idle = nullptr) : idle_(idle) {}
  ~IterationHost() = default;

 private:
  IdleSource* idle_;
};

// How the iteration ended.
enum class IterationEnd {
  kConverged,
  kAborted,           // the host answered a poll with abort
  kNoSolution,        // the linear step found the system singular
  kDiverged,          // the average correction grew past 500 psi, on the last try
  kIterationLimit,    // 30,000 iterations, on the last try
  kMissingPumpData,   // a pump row's type code that no pump record has
  kMissingMeterData,  // likewise for a meter
};

struct IterationOutcome {
  IterationEnd end = IterationEnd::kConverged;
  bool converged() const { return end == IterationEnd::kConverged; }
  // The message of a failure, as the run shows it; empty when converged or aborted.
  std::string_view message() const;
};

}  // namespace vork

// A run ready for the solver's failures: the menu program installed and a hand-off record
// read, so that a calculation failure ends in the hand-back as in a real run; and a host that
// records, for the stages of the calculation called one by one.
#pragma once

#include <string>

#include "solver/iteration_polls.h"
#include "solver/recording_host.h"
#include "support/run_fixture.h"

namespace vork::testing {

class SolverFixture : public RunFixture {
 public:
  SolverFixture() {
    InstallMenuProgram();
    run.HandoffRecord = std::string(kHandoffRecordSize, ' ');
  }
  // A calculation failure: hand-back with status 0 after showing the message.
  bool FailedWith(const Ending& ending, const std::string& message) const {
    return ending.end && ending.end->kind == RunEndKind::kHandBack && run.ReturnStatus == 0 &&
           run.console.MessageText == message;
  }
  // A stage of the calculation stopped it, with this failure's message.
  static bool StoppedWith(const Ending& ending, const std::string& message) {
    return ending.stop && IterationOutcome{*ending.stop}.message() == message;
  }

  RecordingHost host;
  IterationPolls polls{host, run.iter};
};

}  // namespace vork::testing

// A run ready for the solver's failures: the menu program installed and a hand-off record
// read, so that a calculation failure ends in the hand-back as in a real run.
#pragma once

#include <string>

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
};

}  // namespace vork::testing

// The Newton iteration run on the console, and the end of the run its outcome calls for.
#include "driver/calculation.h"

#include "console/poll_keyboard.h"
#include "driver/console_host.h"
#include "driver/hand_back.h"
#include "driver/run_state.h"
#include "solver/newton_iteration.h"

namespace vork {

void CalculateHeads(Run& run) {
  ConsoleHost host(run.console, run.progress);
  const IterationSettings settings{run.params.DampingFactor, run.params.MinDampingFactor,
                                   run.params.DefaultCFactor};
  const IterationOutcome outcome = RunNewtonIteration(run.net, settings, run.iter, host);
  run.params.DampingFactor = run.iter.DampingFactor;
  run.params.MinDampingFactor = run.iter.MinDampingFactor;
  if (outcome.end == IterationEnd::kAborted) {
    run.ReturnStatus = 0;
    HandBack(run);
  }
  if (!outcome.converged()) FailRun(run, outcome.message());
}

void PollOutsideIteration(Run& run) {
  if (PollKeyboard(run.console, false).abort) {
    run.ReturnStatus = 0;
    HandBack(run);
  }
}

}  // namespace vork

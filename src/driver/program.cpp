// The single way out of a run: every end is caught here, once.
#include "driver/program.h"

#include <new>

#include "common/fault.h"
#include "common/run_end.h"
#include "driver/error_trap.h"
#include "driver/run_sequence.h"
#include "driver/run_state.h"

namespace vork {
namespace {

// A host failure that fits none of the trap's numbers.
constexpr int16_t kFaultInternal = 51;

}  // namespace

ProgramOutcome RunProgram(Run& run) {
  Screen& screen = *run.console.screen;
  int16_t fault = 0;
  try {
    RunSequence(run);
  } catch (const RunEnd& end) {
    switch (end.kind) {
      case RunEndKind::kHandBack:
        return {0, end.program};
      case RunEndKind::kMissingFile:
        screen.WriteLine("");
        screen.WriteLine("MISSING FILE '" + end.name + "'");
        screen.Flush();
        return {kExitMissingFile, {}};
      case RunEndKind::kDialogueExit:
        screen.Flush();
        return {kExitDialogue, {}};
    }
  } catch (const Fault& f) {
    fault = f.number();
  } catch (const std::bad_alloc&) {
    fault = kFaultOutOfMemory;
  } catch (const std::length_error&) {
    fault = kFaultOutOfMemory;
  } catch (const std::exception&) {
    fault = kFaultInternal;
  }
  ErrorTrap(screen, fault);
  return {kExitErrorTrap, {}};
}

}  // namespace vork

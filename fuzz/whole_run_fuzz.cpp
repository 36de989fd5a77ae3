// Fuzz target: a whole run in a folder of its own, from the hand-off files to the hand-back, with
// every prompt answered by Esc. However it ends, the hand-off record is rewritten only by a
// hand-back and VORK.DEF keeps its size, and no temporary copy stays behind.
// Input: VORK.TMP, VORK.CAL and P1.VRK, between separators.
#include <sys/stat.h>

#include "common/run_end.h"
#include "driver/program.h"
#include "fuzz_support.h"

using namespace vork;

namespace {

constexpr long kPatiencePolls = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto files = fuzz::SplitFiles(data, size, 3);
  const fuzz::FuzzFolder& folder = fuzz::FuzzFolder::Get();
  folder.Empty();
  const std::string def = std::string(50 * kHandoffRecordSize, 'r') +
                          std::string("\"C:\",\"C:\"").append(19, ' ') + "\x01\x02";
  folder.Write("VORK.DEF", def);
  folder.Write("VORK.EXE", "#!/bin/sh\nexit 0\n");
  ::chmod((folder.path() / "VORK.EXE").c_str(), 0755);
  folder.Write("VORK.TMP", files[0]);
  folder.Write("VORK.CAL", files[1]);
  folder.Write("P1.VRK", files[2]);
  fuzz::FuzzRun f;
  // The user loses patience with a calculation that goes on and on, as one would: Esc after
  // so many polls bounds the time of an input that would run to the iteration limit.
  f.keys.TypeAfterPolls(kPatiencePolls, kKeyEsc);
  const ProgramOutcome outcome = RunProgram(f.run);
  const std::string def_after = folder.Read("VORK.DEF");
  if (def_after.size() != def.size()) fuzz::Broken("VORK.DEF changed its size");
  if (outcome.program.empty() && def_after != def) fuzz::Broken("record 51 rewritten without a hand-back");
  // Fault 51 is a host failure that fits no number: an exception the run did not expect.
  if (!f.screen.lines().empty() && f.screen.lines().back() == "VORK9:  ERROR  51 ") {
    fuzz::Broken("an unexpected exception ended the run");
  }
  // The copy of a project file is hidden and ends in ".tmp"; other hidden names are the run's
  // own files of an empty project path (".OUT").
  for (const std::string& name : folder.Names()) {
    if (name.size() > 4 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0) {
      fuzz::Broken("a temporary copy stayed behind");
    }
  }
  return 0;
}

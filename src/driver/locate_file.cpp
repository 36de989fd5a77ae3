// The search for a file the run needs on its drives, with the insert-disk dialogue.
#include "driver/locate_file.h"

#include "common/run_end.h"
#include "console/print.h"
#include "console/prompts.h"
#include "driver/run_state.h"
#include "files/file_presence.h"

namespace vork {
namespace {

// The bare file name: drive and folders removed.
std::string BareName(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  if (auto slash = name.find_last_of('\\'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  return std::string(name);
}

}  // namespace

std::string LocateFile(Run& run, std::string_view dos_name) {
  Console& console = run.console;
  std::string search(dos_name);
  const std::string bare = BareName(dos_name);
  for (;;) {
    if (FileExists(run.drives, search)) return search;
    if (std::string name = run.ProgramDrive + ":" + bare; FileExists(run.drives, name)) {
      return name;
    }
    if (std::string name = run.DataDrive + ":" + bare; FileExists(run.drives, name)) {
      return name;
    }
    ClearScreen(console);
    std::string title = "** FILE '" + bare + "' IS MISSING! **";
    PrintCentred(console, kColourAlert, 1, title);
    PrintAt(console, kColourInstruction, 3, 1, "INSERT DISK CONTAINING MISSING FILE IN DRIVE 'A'");
    PrintAt(console, kColourPrompt, 4, 1, "PRESS ANY KEY WHEN READY OR Esc TO END EXECUTION: ");
    const int16_t key = WaitKey(console);
    if (key == kKeyEsc) {
      ClearScreen(console);
      PrintAt(console, kColourInstruction, 1, 1, "** MISSING FILE EXIT **");
      throw RunEnd{RunEndKind::kDialogueExit, bare, {}};
    }
    ClearScreen(console);
    if (std::string name = "A:" + bare; FileExists(run.drives, name)) return name;
    search = bare;
  }
}

}  // namespace vork

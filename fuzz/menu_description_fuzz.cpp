// Fuzz target: a project description through the stand-in menu program's whole cycle. It is
// read and checked, the calculation prepared (the hand-off files and the calculation's folder
// laid down), the calculation run with every prompt answered by Esc (and Esc after so many
// polls, as a user who loses patience), and the menu program started again by the hand-back:
// it tells the outcome and, when the calculation completed, makes the page and the exports and
// brings the set back into the project's folder. Every input is a MenuError naming what is
// wrong, or a cycle that ends with no hidden file left and a page of bounded size.
#include <sys/stat.h>

#include "driver/program.h"
#include "fuzz_support.h"
#include "menu/common/menu_error.h"
#include "menu/session/menu_session.h"
#include "menu/session/prepare_calculation.h"

using namespace vork;

namespace {

constexpr long kPatiencePolls = 20000;
// A page grows with the network, not with the figures in it: a few kilobytes a row at most.
constexpr size_t kPageBytesPerInputByte = 64;
constexpr size_t kPageBaseBytes = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzFolder& folder = fuzz::FuzzFolder::Get();
  folder.Empty();
  folder.Write("fuzz.toml", std::string_view(reinterpret_cast<const char*>(data), size));
  folder.Write("VORK.EXE", "#!/bin/sh\nexit 0\n");
  ::chmod((folder.path() / "VORK.EXE").c_str(), 0755);
  fuzz::FuzzRun f;
  const menu::WorkFolder work(f.run.drives, folder.path());
  std::string name;
  try {
    name = menu::PrepareCalculation(work, "2026-12-24").project.name;
  } catch (const menu::MenuError&) {
    return 0;
  }
  f.run.drives = work.drives();
  f.keys.TypeAfterPolls(kPatiencePolls, kKeyEsc);
  RunProgram(f.run);

  MemoryScreen screen;
  ScriptedKeyboard keys;
  Console console;
  console.screen = &screen;
  console.keyboard = &keys;
  menu::MenuSession(work, console, false, "2026-12-24").Run();
  for (const std::string& file : folder.Names()) {
    if (file.size() > 4 && file[0] == '.' && file.compare(file.size() - 4, 4, ".new") == 0) {
      fuzz::Broken("a hidden new file stayed behind");
    }
  }
  const std::string page = folder.Read(name + ".html");
  if (page.size() > kPageBaseBytes + kPageBytesPerInputByte * size) {
    fuzz::Broken("the page grew beyond any network's size");
  }
  return 0;
}

// vork-epanet: writes the EPANET input file of the stand-in project in FOLDER.
// Usage: vork-epanet FOLDER OUTPUT.inp
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "epanet_input.h"
#include "menu/common/menu_error.h"
#include "menu/session/prepare_calculation.h"
#include "menu/session/work_folder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vork-epanet FOLDER OUTPUT.inp\n");
    return 2;
  }
  try {
    vork::Drives drives;
    drives.CurrentDirectory = std::filesystem::absolute(argv[1]);
    drives.DriveFolders['C'] = drives.CurrentDirectory;
    const vork::menu::WorkFolder folder(drives);
    const vork::menu::Project project = vork::menu::ReadProject(folder);
    const vork::menu::ProjectFileState state = vork::menu::ReadProjectState(folder, project);
    std::ofstream out(argv[2], std::ios::binary);
    out << vork::epanet::InputFile(project, static_cast<float>(state.supply_pressure));
    if (!out.flush()) throw std::runtime_error(std::string("CANNOT WRITE ") + argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vork-epanet: %s\n", error.what());
    return 1;
  }
  return 0;
}

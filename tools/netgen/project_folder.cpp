// Writing a generated project folder and reading it back as the menu program reads it.
#include "project_folder.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "menu/common/menu_error.h"
#include "menu/session/prepare_calculation.h"

namespace vork::netgen {

void WriteProjectFolder(const Network& network, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::string lower = ProjectName(network.options);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  {
    std::ofstream out(folder / (lower + ".toml"), std::ios::binary);
    out << ProjectDescription(network);
    if (!out.flush()) throw std::runtime_error("CANNOT WRITE " + (folder / lower).string());
  }
  Drives drives;
  drives.CurrentDirectory = std::filesystem::absolute(folder);
  drives.DriveFolders['C'] = drives.CurrentDirectory;
  const menu::WorkFolder work(drives);
  try {
    const menu::Project project = menu::ReadProject(work);
    // The start estimates are those of the same network calculated from the supply pressure:
    // the stand-in's design-node estimates rise from the design pressure and know nothing of a
    // pump's boost, and from them the iteration runs away on a network with a pump.
    menu::Project from_the_supply = project;
    from_the_supply.calculation.kind = menu::CalcKind::kPlain;
    work.Write(menu::ProjectFileName(project), menu::NewProjectFileText(from_the_supply));
  } catch (const menu::MenuError& error) {
    throw std::runtime_error(error.what());
  }
}

}  // namespace vork::netgen

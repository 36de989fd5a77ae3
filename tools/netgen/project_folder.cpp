// Writing a generated project folder and reading it back as the menu program reads it.
#include "project_folder.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "menu_error.h"
#include "prepare_calculation.h"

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
    work.Write(menu::ProjectFileName(project), menu::NewProjectFileText(project));
  } catch (const menu::MenuError& error) {
    throw std::runtime_error(error.what());
  }
}

}  // namespace vork::netgen

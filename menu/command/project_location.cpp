// Finding the project description a command names.
#include "menu/command/project_location.h"

#include <system_error>

#include "menu/common/menu_error.h"
#include "menu/session/work_folder.h"

namespace vork::command {
namespace fs = std::filesystem;

ProjectLocation LocateProject(const std::string& given) {
  std::error_code ec;
  const fs::path path = fs::absolute(given.empty() ? "." : given, ec);
  if (fs::is_directory(path, ec)) {
    const menu::WorkFolder folder(menu::DrivesOfFolder(path));
    try {
      return {path, folder.DescriptionPath()};
    } catch (const menu::MenuError& error) {
      // The menu program says "IN THE WORK FOLDER": here the folder is the one named.
      std::string message = error.what();
      const std::string work = "THE WORK FOLDER";
      if (const size_t at = message.find(work); at != std::string::npos) {
        message.replace(at, work.size(), "THE FOLDER " + given);
      }
      throw menu::MenuError(message);
    }
  }
  if (fs::is_regular_file(path, ec)) return {path.parent_path(), path};
  throw menu::MenuError("NO PROJECT DESCRIPTION OR FOLDER " + given);
}

std::string FaultPrefix(const std::string& given, const ProjectLocation& where) {
  std::error_code ec;
  const bool named_the_file = fs::is_regular_file(given, ec);
  const fs::path shown =
      named_the_file ? fs::path(given) : fs::path(given) / where.description.filename();
  return shown.lexically_normal().string() + ": ";
}

}  // namespace vork::command

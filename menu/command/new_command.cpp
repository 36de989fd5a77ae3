// Making a new project folder.
#include "menu/command/new_command.h"

#include <cctype>
#include <system_error>

#include "menu/common/exit_status.h"
#include "menu/common/menu_error.h"
#include "menu/session/result_set.h"
#include "menu/command/starter_project.h"
#include "menu/common/text.h"
#include "menu/session/work_folder.h"

namespace vork::command {
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameLength = 8;  // NAME.VRK, NAME.OUT: an 8.3 name

// A folder's name as a shell takes it in the commands suggested: in single quotes unless it
// holds only letters, digits and "-_./".
std::string ShellWord(const std::string& word) {
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./") == std::string::npos) {
    return word;
  }
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ProjectNameFor(const fs::path& folder) {
  std::string name;
  for (const char c : fs::absolute(folder).lexically_normal().filename().string()) {
    if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < kMaxNameLength) {
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return name.empty() ? "PROJECT" : name;
}

int NewCommand(const std::string& given, const std::string& named, std::FILE* out,
               std::FILE* err) {
  const fs::path folder = given;
  const std::string name = named.empty() ? ProjectNameFor(folder) : menu::Upper(named);
  bool plain = !name.empty() && name.size() <= kMaxNameLength;
  for (const char c : name) plain = plain && std::isalnum(static_cast<unsigned char>(c));
  if (!plain) {
    std::fprintf(err, "vork new: the project name '%s' is not 1 to 8 letters or digits\n",
                 menu::Printable(named).c_str());
    return menu::kExitProjectFault;
  }
  std::error_code ec;
  if (fs::exists(folder, ec) && !(fs::is_directory(folder, ec) && fs::is_empty(folder, ec))) {
    std::fprintf(err, "vork new: %s holds something already: a new project goes into a new or "
                      "empty folder\n",
                 menu::Printable(given).c_str());
    return menu::kExitProjectFault;
  }
  fs::create_directories(folder, ec);
  const std::string file = menu::Lower(name) + ".toml";
  try {
    if (ec) throw menu::MenuError("CANNOT MAKE THE FOLDER " + given + ": " + ec.message());
    menu::WorkFolder(menu::DrivesOfFolder(fs::absolute(folder)))
        .Write(file, StarterDescription(name, menu::CalculationDate()));
  } catch (const menu::MenuError& error) {
    std::fprintf(err, "vork new: %s\n", menu::Printable(error.what()).c_str());
    return menu::kExitProjectFault;
  }
  const std::string shown = menu::Printable(given);
  const std::string word = menu::Printable(ShellWord(given));
  std::fprintf(out,
               "NEW PROJECT %s IN %s: %s\n"
               "CHANGE IT INTO YOUR SYSTEM (EVERY KEY IS EXPLAINED IN IT), THEN:\n"
               "  vork check %s\n"
               "  vork calc %s\n",
               name.c_str(), shown.c_str(), file.c_str(), word.c_str(), word.c_str());
  return menu::kExitConverged;
}

}  // namespace vork::command

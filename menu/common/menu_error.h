// The one error the stand-in menu program raises for anything it cannot use: a project that does
// not describe a network it can hand over, or a file that does not have the layout it expects.
// The text is shown to the engineer as it is, in capitals like every message of the package.
#pragma once

#include <stdexcept>
#include <string>

namespace vork::menu {

class MenuError : public std::runtime_error {
 public:
  explicit MenuError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vork::menu

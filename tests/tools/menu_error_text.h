// Test support for the menu program: the text of the MenuError an action raises.
#pragma once

#include <functional>
#include <string>

#include "menu_error.h"

namespace vork::menu::testing {

inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const MenuError& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace vork::menu::testing

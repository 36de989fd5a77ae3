// Test support for the menu program: the text of the MenuError an action raises, and a
// description with one piece of its text replaced.
#pragma once

#include <functional>
#include <string>

#include "menu/common/menu_error.h"

namespace vork::menu::testing {

inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const MenuError& error) {
    return error.what();
  }
  return "(no error)";
}

// `text` with the first `from` in it replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace vork::menu::testing

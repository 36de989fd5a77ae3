// The project as a description was read, kept in bytes in the calculation's private folder so
// that the menu program, started again at the hand-back, takes it from there instead of reading
// the description a second time. It serves only the description it was read from, byte for
// byte; anything else (another text, a torn or foreign file) is no project, and the description
// is read afresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "menu/project/project.h"

namespace vork::menu {

// The bytes that keep `project`, `project.description` among them.
std::string ProjectCacheBytes(const Project& project);

// The project `bytes` keep, when they keep one read from exactly `description`; none otherwise.
std::optional<Project> ProjectFromCache(std::string_view bytes, std::string_view description);

}  // namespace vork::menu

// SHA-256 of a text, as the summary sheet names the project description it was calculated from:
// the same bytes give the same 64 hexadecimal digits that sha256sum prints.
#pragma once

#include <string>
#include <string_view>

namespace vork::menu {

std::string Sha256Hex(std::string_view bytes);

}  // namespace vork::menu

// Fuzz target: the fast reader of the plain TOML of project descriptions against toml++. Any
// text it takes, toml++ takes too, and gives the same table.
#include <toml++/toml.h>

#include "fuzz_support.h"
#include "menu/project/plain_toml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<toml::table> plain = vork::menu::ReadPlainToml(text);
  if (!plain) return 0;
  toml::table parsed;
  try {
    parsed = toml::parse(text);
  } catch (const toml::parse_error&) {
    vork::fuzz::Broken("the plain reader took a text toml++ refuses");
  }
  if (!(parsed == *plain)) vork::fuzz::Broken("the plain reader's table is not toml++'s");
  return 0;
}

// Fuzz target: the fast reader of the plain TOML of project descriptions against toml++. Any
// text it takes, toml++ takes too, and gives the same tree.
#include <toml++/toml.h>

#include "fuzz_support.h"
#include "menu/project/plain_toml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vork::menu::DescriptionTree plain(size);
  if (!vork::menu::ReadPlainToml(text, plain)) return 0;
  vork::menu::DescriptionTree parsed;
  try {
    vork::menu::TreeOfToml(toml::parse(text), parsed);
  } catch (const toml::parse_error&) {
    vork::fuzz::Broken("the plain reader took a text toml++ refuses");
  }
  if (!vork::menu::SameValues(parsed.root(), plain.root())) {
    vork::fuzz::Broken("the plain reader's tree is not toml++'s");
  }
  return 0;
}

// A fast reader of the plain TOML that project descriptions are written in, for the stand-in to
// read a large project in time in step with its size: toml++ reads about 18 MB a second, this
// some ten times faster. The plain form is one `key = value` a line, `[table]` and
// `[[array of tables]]` headers under bare names, comments, and values that are whole numbers,
// decimals, true or false, local dates, strings in double quotes without escapes (printable
// ASCII), inline tables and one-line arrays of these. It gives the very tree toml++'s table
// gives. Anything outside the plain form (a fault among it) it declines, and toml++ reads the
// text.
#pragma once

#include <string_view>

#include "menu/project/description_tree.h"

namespace vork::menu {

// Reads a description written in the plain form into `tree` (fresh); false where the text
// leaves the form, the tree then of no use. Its texts and keys view `text`, which outlives the
// tree. The nodes carry no place in the text: a reader that needs one (to say where a fault is)
// reads the text with toml++.
bool ReadPlainToml(std::string_view text, DescriptionTree& tree);

}  // namespace vork::menu

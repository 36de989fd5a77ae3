// A fast reader of the plain TOML that project descriptions are written in, for the stand-in to
// read a large project in time in step with its size: toml++ reads about 18 MB a second, this
// some ten times faster. The plain form is one `key = value` a line, `[table]` and
// `[[array of tables]]` headers under bare names, comments, and values that are whole numbers,
// decimals, true or false, local dates, strings in double quotes without escapes (printable
// ASCII), inline tables and one-line arrays of these. It gives the very tree toml++'s table
// gives. Anything outside the plain form (a fault among it) it declines, and toml++ reads the
// text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "menu/project/description_tree.h"

namespace vork::menu {

// Reads a description written in the plain form into `tree` (fresh); false where the text
// leaves the form, the tree then of no use. Its texts and keys view `text`, which outlives the
// tree. The nodes carry no place in the text: a reader that needs one (to say where a fault is)
// reads the text with toml++.
bool ReadPlainToml(std::string_view text, DescriptionTree& tree);

// A large text is read in pieces side by side: one piece for so many bytes, up to four, each
// after the first from a line that starts an array of tables ("[[node]]"). Every line of the
// plain form stands alone, so the pieces read as the whole text reads.
inline constexpr size_t kPlainTomlPieceBytes = 128 * 1024;
inline constexpr size_t kMostPlainTomlPieces = 4;
// Where the pieces of the text start: 0 first.
std::vector<size_t> PlainTomlPieces(std::string_view text);

}  // namespace vork::menu

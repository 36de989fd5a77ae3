// The hand-back to the menu program, and the end of a failed calculation.
#pragma once

#include <string_view>

namespace vork {

struct Run;

// Locates the menu program, rewrites the hand-off record, shows the loading notice and ends the
// run so that the menu program starts in this program's place.
[[noreturn]] void HandBack(Run& run);

// A calculation failure: the message with the press-any-key pause, ReturnStatus 0, hand-back.
[[noreturn]] void FailRun(Run& run, std::string_view message);

}  // namespace vork

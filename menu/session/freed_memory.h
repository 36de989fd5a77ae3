// Memory given back between the stages of a report. Reading a large description builds its
// whole TOML tree and frees it again; the page, its worksheets and the exports are then made on
// threads of their own, each of which glibc gives a heap (an arena) of its own that does not
// reuse what the main heap freed. Given back first, that memory is not held twice: the report
// of a 10,000-node grid peaks some 10 MB lower.
#pragma once

namespace vork::menu {

// Returns the free memory of the heaps to the system (malloc_trim); nothing elsewhere.
void GiveBackFreedMemory();

}  // namespace vork::menu

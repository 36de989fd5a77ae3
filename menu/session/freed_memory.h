// Memory given back between the stages of a report. Reading a large description builds its
// whole TOML tree and frees it again; the page, its worksheets and the exports are then made on
// threads of their own, each of which glibc gives a heap (an arena) of its own that does not
// reuse what the main heap freed. Given back first, that memory is not held twice: the report
// of a 10,000-node grid peaks some 10 MB lower.
#pragma once

namespace vork::menu {

// Returns the free memory of the heaps to the system (malloc_trim); nothing elsewhere.
void GiveBackFreedMemory();

// Keeps every large block (the page, the exports, the results file's text, the description's
// tree) in a mapping of its own, given back to the system as soon as it is freed. glibc
// otherwise raises its bar for that to the size of the largest block freed so far, after which
// the next large blocks come from the heaps, where a freed one is held among the live: the
// report of a 10,000-node tree, its page and exports made on threads, peaked some 25 MB higher.
// Nothing outside glibc.
void KeepLargeBlocksApart();

}  // namespace vork::menu

// One heap for the menu program's threads. The page, its worksheets and the exports are made on
// threads of their own, to each of which glibc would give a heap (an arena) of its own; in one
// heap they reuse the memory that reading the description freed, and the report of a
// 10,000-node grid stays under 60 MB rather than 68.
#pragma once

namespace vork::menu {

// Called once, at the start of a program, before any thread is made.
void ShareOneHeap();

}  // namespace vork::menu

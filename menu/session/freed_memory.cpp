// Free memory handed back to the system.
#include "menu/session/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vork::menu {

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  // glibc's own starting bar, held: a block of 128 KB or more is mapped apart.
  constexpr int kLargeBlock = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace vork::menu

// The menu program's threads kept to the main heap.
#include "memory_arenas.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vork::menu {

void ShareOneHeap() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace vork::menu

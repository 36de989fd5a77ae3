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

}  // namespace vork::menu

// The C allocator's settings for an interactive session.
#include "ZORSystem.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ZORSysKeepFreedMemory() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB come from the heap instead of fresh mappings, and up to 256 MiB freed at
  // the heap's top stay there instead of going back to the system.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

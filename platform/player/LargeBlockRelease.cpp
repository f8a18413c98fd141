#include "platform/player/LargeBlockRelease.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void LargeBlockRelease::enable() {
#if defined(__GLIBC__)
  // Setting them at all also stops glibc from moving them on its own; both are set, since either
  // may have moved already.
  mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
  mallopt(M_TRIM_THRESHOLD, kThresholdBytes);
#endif
}

}  // namespace platform

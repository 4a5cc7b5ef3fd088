#pragma once
// After a large picture is freed, the allocator keeps much of it in the freeing thread's own
// heap for good; this hands what is free back to the system (glibc; elsewhere nothing).
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

inline void releaseFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace engine

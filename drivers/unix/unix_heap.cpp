#include "drivers/unix/unix_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace unix_heap {

bool configure_process_heap() {
#if defined(__GLIBC__)
	// mallopt answers 1 when it took the setting. Fixing either limit also
	// stops glibc from moving both after each large free.
	const bool trim = mallopt(M_TRIM_THRESHOLD, int(HEAP_TRIM_THRESHOLD)) == 1;
	const bool mmap = mallopt(M_MMAP_THRESHOLD, int(HEAP_MMAP_THRESHOLD)) == 1;
	return trim && mmap;
#else
	return false;
#endif
}

} // namespace unix_heap

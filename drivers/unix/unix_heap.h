#pragma once

// The C library heap of the engine's process.
//
// Left to its defaults, glibc hands freed memory at the top of its heap back
// to the kernel once more than a small, history-dependent amount is free, and
// gives blocks above a similar limit mappings of their own that are unmapped
// on release. A process that builds and frees large structures again and
// again (documents read from text, scenes, resource data) then takes every
// page back from the kernel on its next use, one page fault at a time; on a
// virtual machine a fault costs several microseconds, more than the work done
// on the page. configure_process_heap fixes both limits once at start-up:
// freed memory up to HEAP_TRIM_THRESHOLD stays with the process for reuse, and
// only blocks of at least HEAP_MMAP_THRESHOLD get mappings of their own (so
// very large buffers still return to the system as soon as they are freed).
//
// glibc's "fast bins" stay on. They hold freed small blocks unmerged until a
// later free or large request sweeps them into the general free lists, and
// releasing a large document of small blocks pays for those sweeps: freeing a
// parsed 5 MB Variant text document takes about 1.8 times as long as without
// fast bins. Without them, though, every small block freed out of allocation
// order (erasing map entries in no particular order, growing one large
// Dictionary) merges with its neighbours at once, and those paths became 1.3
// to 3 times slower (HashMap and std::map erasure, Dictionary insertion of a
// million keys), so the engine-wide setting is left at glibc's default.

#include <cstddef>

namespace unix_heap {

constexpr size_t HEAP_TRIM_THRESHOLD = size_t(128) << 20;
constexpr size_t HEAP_MMAP_THRESHOLD = size_t(32) << 20;

// Applies both limits. False when the C library does not take them (another
// allocator, such as a sanitizer's, stands in for glibc's).
bool configure_process_heap();

} // namespace unix_heap

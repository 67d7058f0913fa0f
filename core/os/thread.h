#pragma once

// Thread identity: a process-wide number per thread, handed out on the
// thread's first call from an atomic counter. Distinct per thread, never 0.

#include <cstdint>

class Thread {
public:
	static uint64_t get_caller_id();
};

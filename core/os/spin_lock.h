#pragma once

// A short-held lock that spins instead of sleeping (object lookups by id,
// direct body states).

#include <atomic>

class SpinLock {
	mutable std::atomic_flag locked = ATOMIC_FLAG_INIT;

public:
	void lock() const {
		while (locked.test_and_set(std::memory_order_acquire)) {
			while (locked.test(std::memory_order_relaxed)) {
				__builtin_ia32_pause();
			}
		}
	}
	void unlock() const { locked.clear(std::memory_order_release); }
};

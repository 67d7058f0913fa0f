#pragma once

// The interpreter's side cache of member accesses by name on KXScript
// instances: for each name of a function's name pool, one entry for reads
// and one for writes, holding what the access resolved to on the script it
// last met (a packed member index and write rule). It is checked on every
// access, so an entry is three words read without a lock.
//
// The stamp of an entry holds the script generation it was filled in (the
// one the name cache follows: anything that can change a script's members
// moves it on; bits 16 and up), a busy bit (bit 15) and a count of its
// writes (bits 0 to 14). A reader takes the entry when the stamp names the
// current generation, is not busy (both told by one comparison) and is the
// same before and after it read the key and the value; the count keeps a
// reader from taking the key of one write with the value of another.

#include "modules/kxscript/kxscript_function_cache.h"

#include <atomic>
#include <cstdint>

class KXScriptMemberCache {
public:
	enum Access : int32_t {
		READ = 0,
		WRITE = 1,
		ACCESS_COUNT = 2,
	};

	class Entry {
		static constexpr int BUSY_SHIFT = 15;
		static constexpr int GENERATION_SHIFT = 16;
		static constexpr uint64_t BUSY = uint64_t(1) << BUSY_SHIFT;
		static constexpr uint64_t COUNT_MASK = BUSY - 1;

		std::atomic<uint64_t> stamp{ 0 };
		std::atomic<const void *> key{ nullptr };
		std::atomic<int64_t> value{ 0 };

	public:
		// The value stored for p_key in the current generation; false when
		// the entry holds anything else or is being written.
		_FORCE_INLINE_ bool find(const void *p_key, int64_t &r_value) const {
			const uint64_t before = stamp.load(std::memory_order_acquire);
			if (unlikely((before >> BUSY_SHIFT) != (KXScriptNameCache::generation() << 1))) {
				return false;
			}
			const void *stored_key = key.load(std::memory_order_relaxed);
			r_value = value.load(std::memory_order_relaxed);
			std::atomic_thread_fence(std::memory_order_acquire);
			return stored_key == p_key && stamp.load(std::memory_order_relaxed) == before;
		}

		// Records a resolution made in generation p_generation (read before
		// the lookup began, so a change during the lookup leaves the entry
		// stale). Skipped when another thread is writing the entry.
		void store(const void *p_key, int64_t p_value, uint64_t p_generation) {
			uint64_t before = stamp.load(std::memory_order_relaxed);
			if ((before & BUSY) || !stamp.compare_exchange_strong(before, before | BUSY, std::memory_order_acquire, std::memory_order_relaxed)) {
				return;
			}
			std::atomic_thread_fence(std::memory_order_release);
			key.store(p_key, std::memory_order_relaxed);
			value.store(p_value, std::memory_order_relaxed);
			const uint64_t count = ((before & COUNT_MASK) + 1) & COUNT_MASK;
			stamp.store((p_generation << GENERATION_SHIFT) | count, std::memory_order_release);
		}
	};
};

#pragma once

// The interpreter's side caches: what a call by name resolved to on a given
// script, kept per name of a function's name pool, so the next run of the
// same instruction on the same script skips the lookup by name. Each kind of resolution has its own entry per name.
// The code itself is never written.
//
// Every entry records the script generation it was filled in; anything that
// can change what a name resolves to on any script (a function made or
// deleted, a script cleared, a reload starting or ending) moves the
// generation on, which empties every cache at once.
//
// Entries are read and written by any thread that runs the function. A
// writer marks the entry busy (odd sequence) while it fills it, so a reader
// never takes the key of one resolution with the value of another.

#include "core/typedefs.h"

#include <atomic>
#include <cstdint>

class KXScriptNameCache {
public:
	// What the entry resolved: the kind is part of the key, so one name
	// called on the class and on instances keeps apart.
	enum Kind : uint32_t {
		STATIC_CALL = 1,
		INSTANCE_CALL = 2,
		KIND_COUNT = 2,
	};

	// The current generation; moved on by changed().
	static uint64_t generation() { return generation_counter.load(std::memory_order_acquire); }
	// Invalidates every entry of every cache.
	static void changed() { generation_counter.fetch_add(1, std::memory_order_acq_rel); }

	struct Entry {
		std::atomic<uint32_t> sequence{ 0 };
		std::atomic<uint32_t> kind{ 0 };
		std::atomic<uint64_t> generation{ 0 };
		std::atomic<const void *> key{ nullptr };
		std::atomic<intptr_t> value{ 0 };
		std::atomic<const void *> detail{ nullptr };

		// The value (and its detail) stored for (kind, key) in the current
		// generation; false when the entry holds anything else or is being
		// written.
		_FORCE_INLINE_ bool find(uint32_t p_kind, const void *p_key, intptr_t &r_value, const void *&r_detail) const {
			const uint32_t before = sequence.load(std::memory_order_acquire);
			if (before & 1u) {
				return false;
			}
			const bool same = kind.load(std::memory_order_relaxed) == p_kind && key.load(std::memory_order_relaxed) == p_key &&
					generation.load(std::memory_order_relaxed) == generation_counter.load(std::memory_order_relaxed);
			r_value = value.load(std::memory_order_relaxed);
			r_detail = detail.load(std::memory_order_relaxed);
			std::atomic_thread_fence(std::memory_order_acquire);
			return same && sequence.load(std::memory_order_relaxed) == before;
		}

		// Records a resolution made in generation p_generation (read before
		// the lookup began, so a change during the lookup leaves the entry
		// stale). Skipped when another thread is writing the entry.
		void store(uint32_t p_kind, const void *p_key, intptr_t p_value, const void *p_detail, uint64_t p_generation) {
			uint32_t before = sequence.load(std::memory_order_relaxed);
			if ((before & 1u) || !sequence.compare_exchange_strong(before, before + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
				return;
			}
			std::atomic_thread_fence(std::memory_order_release);
			kind.store(p_kind, std::memory_order_relaxed);
			key.store(p_key, std::memory_order_relaxed);
			generation.store(p_generation, std::memory_order_relaxed);
			value.store(p_value, std::memory_order_relaxed);
			detail.store(p_detail, std::memory_order_relaxed);
			sequence.store(before + 2, std::memory_order_release);
		}
	};

private:
	static inline std::atomic<uint64_t> generation_counter{ 1 };
};

#pragma once

// Holds of running emissions on the shared snapshots of signal connections,
// taken and given back without a lock and without an atomic read-modify-write.
//
// An emission marks the snapshot it calls from in a slot of its own thread,
// under the source's signal lock where it found the snapshot, and clears the
// slot when its calls are done. A snapshot that its signal lets go of (under
// the same lock) is freed at once when no thread's slot holds it; otherwise
// it waits in a list, and the emission that ends the last hold frees it. A
// snapshot let go of is found by no emission any more, so slots can only stop
// holding it.

#include "core/typedefs.h"

#include <atomic>
#include <cstdint>

namespace signal_holds {

// The slots of one thread, one per emission running on it, innermost last.
// Records are never freed: a thread that ends gives its record back for the
// next new thread.
struct ThreadSlots {
	// Emissions nested deeper on one thread count their hold under the signal
	// lock instead.
	static constexpr uint32_t CAPACITY = 8;

	std::atomic<const void *> held[CAPACITY] = {};
	uint32_t depth = 0; // Read and written by the owning thread only.
	std::atomic<bool> claimed{ false };
	ThreadSlots *next = nullptr;
};

extern thread_local constinit ThreadSlots *thread_slots;
// Snapshots let go of while held, not yet freed.
extern std::atomic<uint32_t> waiting_count;

// This thread's record, claimed on its first emission.
ThreadSlots *claim_thread_slots();
// Frees the waiting snapshots that no slot holds any more.
void free_unheld_waiting();
// Frees p_snapshot with p_free now when no slot holds it, else once the last
// hold ends.
void free_when_unheld(void *p_snapshot, void (*p_free)(void *));

// Marks p_snapshot held by an emission of this thread; false when this
// thread's emissions already use every slot. Under the source's signal lock.
_FORCE_INLINE_ bool hold(const void *p_snapshot) {
	ThreadSlots *slots = thread_slots;
	if (unlikely(slots == nullptr)) {
		slots = claim_thread_slots();
	}
	if (unlikely(slots->depth == ThreadSlots::CAPACITY)) {
		return false;
	}
	slots->held[slots->depth++].store(p_snapshot, std::memory_order_relaxed);
	return true;
}

// Ends the innermost hold of this thread, taken by hold().
_FORCE_INLINE_ void release() {
	ThreadSlots *slots = thread_slots;
	slots->held[--slots->depth].store(nullptr, std::memory_order_release);
	if (unlikely(waiting_count.load(std::memory_order_relaxed) != 0)) {
		free_unheld_waiting();
	}
}

} // namespace signal_holds

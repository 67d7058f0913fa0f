#include "core/object/signal_holds.h"

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/templates/local_vector.h"

namespace signal_holds {

thread_local constinit ThreadSlots *thread_slots = nullptr;
std::atomic<uint32_t> waiting_count{ 0 };

namespace {

// Every record ever made; only ever prepended to.
std::atomic<ThreadSlots *> all_slots{ nullptr };

struct Waiting {
	void *snapshot;
	void (*free)(void *);
};

// Never destroyed: emissions may end while statics are destroyed.
BinaryMutex &waiting_lock() {
	static BinaryMutex *lock = memnew(BinaryMutex);
	return *lock;
}

LocalVector<Waiting> &waiting() {
	static LocalVector<Waiting> *list = memnew(LocalVector<Waiting>);
	return *list;
}

// Gives the thread's record back when the thread ends.
struct ThreadSlotsReturn {
	bool armed = false;
	~ThreadSlotsReturn() {
		if (thread_slots) {
			thread_slots->claimed.store(false, std::memory_order_release);
			thread_slots = nullptr;
		}
	}
};

thread_local ThreadSlotsReturn thread_slots_return;

bool is_held(const void *p_snapshot) {
	for (const ThreadSlots *slots = all_slots.load(std::memory_order_acquire); slots; slots = slots->next) {
		for (const std::atomic<const void *> &held : slots->held) {
			if (held.load(std::memory_order_acquire) == p_snapshot) {
				return true;
			}
		}
	}
	return false;
}

} // namespace

ThreadSlots *claim_thread_slots() {
	ThreadSlots *claimed = nullptr;
	for (ThreadSlots *slots = all_slots.load(std::memory_order_acquire); slots && !claimed; slots = slots->next) {
		bool free = false;
		if (slots->claimed.compare_exchange_strong(free, true, std::memory_order_acquire)) {
			claimed = slots;
		}
	}
	if (claimed == nullptr) {
		claimed = memnew(ThreadSlots);
		claimed->claimed.store(true, std::memory_order_relaxed);
		ThreadSlots *head = all_slots.load(std::memory_order_relaxed);
		do {
			claimed->next = head;
		} while (!all_slots.compare_exchange_weak(head, claimed, std::memory_order_release, std::memory_order_relaxed));
	}
	thread_slots = claimed;
	thread_slots_return.armed = true;
	return claimed;
}

void free_unheld_waiting() {
	// Freed after the list's lock is given back: freeing a snapshot releases
	// callables, which may free objects that let go of snapshots themselves.
	LocalVector<Waiting> unheld;
	{
		MutexLock lock(waiting_lock());
		LocalVector<Waiting> &list = waiting();
		for (uint32_t i = 0; i < list.size();) {
			if (is_held(list[i].snapshot)) {
				i++;
				continue;
			}
			unheld.push_back(list[i]);
			list.remove_at_unordered(i);
		}
		waiting_count.store(list.size(), std::memory_order_relaxed);
	}
	for (const Waiting &entry : unheld) {
		entry.free(entry.snapshot);
	}
}

void free_when_unheld(void *p_snapshot, void (*p_free)(void *)) {
	if (!is_held(p_snapshot)) {
		p_free(p_snapshot);
		return;
	}
	MutexLock lock(waiting_lock());
	waiting().push_back({ p_snapshot, p_free });
	waiting_count.store(waiting().size(), std::memory_order_relaxed);
}

} // namespace signal_holds

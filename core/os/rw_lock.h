#pragma once

// Reader/writer lock: many shared holders or one exclusive holder. Not
// re-entrant; callers that nest regions keep their own per-thread state.

#include <shared_mutex>

class RWLock {
	mutable std::shared_mutex mutex;

public:
	void read_lock() const { mutex.lock_shared(); }
	void read_unlock() const { mutex.unlock_shared(); }
	void write_lock() { mutex.lock(); }
	void write_unlock() { mutex.unlock(); }
};

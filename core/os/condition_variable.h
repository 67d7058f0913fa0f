#pragma once

// A condition variable used together with a plain BinaryMutex that the caller
// already holds: waiting releases the mutex while asleep and takes it again
// before returning. Wake-ups may be spurious, so callers wait in a loop over
// their own condition.

#include "core/os/mutex.h"

#include <condition_variable>

class ConditionVariable {
	mutable std::condition_variable condition;

public:
	// p_mutex must be locked by the calling thread; it is locked again on return.
	void wait(const BinaryMutex &p_mutex) const {
		std::unique_lock<std::mutex> lock(p_mutex.native(), std::adopt_lock);
		condition.wait(lock);
		// The caller keeps ownership of the lock.
		lock.release();
	}

	void notify_one() const { condition.notify_one(); }
	void notify_all() const { condition.notify_all(); }
};

#pragma once

// A counting semaphore: post() adds to the count and wakes one waiter per
// unit; wait() blocks while the count is 0 and then takes one.

#include "core/os/condition_variable.h"
#include "core/os/mutex.h"

#include <cstdint>

class Semaphore {
	BinaryMutex mutex;
	ConditionVariable condition;
	uint32_t count = 0;

public:
	void post(uint32_t p_count = 1) {
		MutexLock lock(mutex);
		count += p_count;
		for (uint32_t i = 0; i < p_count; i++) {
			condition.notify_one();
		}
	}

	void wait() {
		MutexLock lock(mutex);
		while (count == 0) {
			condition.wait(mutex);
		}
		count--;
	}
};

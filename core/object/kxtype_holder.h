#pragma once

// The static holder of one class's type record: made on first use, under
// the holder's own mutex, with the parent's record as its super type.

#include "core/os/mutex.h"

#include <atomic>

class KXType;

struct KXTypeHolder {
	std::atomic<KXType *> record{ nullptr };
	BinaryMutex mutex;

	KXType &get(KXType &(*p_super)(), const char *p_name) {
		KXType *r = record.load(std::memory_order_acquire);
		if (r != nullptr) [[likely]] {
			return *r;
		}
		return create(p_super, p_name);
	}
	// Makes the record (once) and puts this holder in the release pool.
	KXType &create(KXType &(*p_super)(), const char *p_name);
};

#include "core/os/thread.h"

#include <atomic>

namespace thread_ids {
std::atomic<uint64_t> last_id{ 0 };
thread_local uint64_t caller_id = 0;
} // namespace thread_ids

uint64_t Thread::get_caller_id() {
	if (thread_ids::caller_id == 0) {
		thread_ids::caller_id = thread_ids::last_id.fetch_add(1, std::memory_order_relaxed) + 1;
	}
	return thread_ids::caller_id;
}

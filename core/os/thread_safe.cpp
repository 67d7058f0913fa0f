#include "core/os/thread_safe.h"

namespace thread_safe_state {
thread_local bool current_thread_safe_for_nodes = false;
} // namespace thread_safe_state

bool is_current_thread_safe_for_nodes() {
	return thread_safe_state::current_thread_safe_for_nodes;
}

void set_thread_safety_checks_enabled(bool p_enabled) {
	thread_safe_state::current_thread_safe_for_nodes = !p_enabled;
}

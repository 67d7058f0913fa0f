#pragma once

// Whether the calling thread may touch nodes of the scene tree. A per-thread
// flag, clear on new threads; the code that owns a thread (the main loop,
// the worker pool around each task) sets and restores it.

bool is_current_thread_safe_for_nodes();
// Sets the calling thread's flag to the opposite of p_enabled: a thread with
// the checks enabled is not trusted with nodes.
void set_thread_safety_checks_enabled(bool p_enabled);

#pragma once

// A joinable OS thread, and thread identity.
//
// Every thread has a process-wide 64-bit id from one atomic counter: a thread
// started through Thread gets the next id when it is started; any other
// thread gets one on its first get_caller_id() call. The main thread's id
// is 1. Ids are never 0 and never reused.
//
// A started thread enters the script languages before its callback and
// releases them after it. A Thread object that is destroyed while its thread
// still runs (never joined) detaches it.

#include "core/reporting/error_list.h"

#include <cstdint>
#include <pthread.h>

class String;

class Thread {
public:
	typedef uint64_t ID;
	typedef void (*Callback)(void *p_userdata);

	static constexpr ID UNASSIGNED_ID = 0;

	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
	};

	struct Settings {
		// The scheduler's default is used for every priority for now: raising
		// a thread's priority needs privileges a game usually lacks.
		Priority priority = PRIORITY_NORMAL;
	};

private:
	// Set from start() until wait_to_finish() (or destruction).
	ID id = UNASSIGNED_ID;
	pthread_t pthread = {};

public:
	// Starts the callback on a new thread; returns the new thread's id, or
	// UNASSIGNED_ID (reported) when this object already has a thread that was
	// not joined or the OS refuses to create one.
	ID start(Callback p_callback, void *p_userdata, const Settings &p_settings);
	ID start(Callback p_callback, void *p_userdata) { return start(p_callback, p_userdata, Settings()); }
	// The id of the started thread, UNASSIGNED_ID when none.
	ID get_id() const { return id; }
	bool is_started() const { return id != UNASSIGNED_ID; }
	// Joins the thread; refused for a thread never started and from the
	// thread itself.
	void wait_to_finish();

	// Names the calling thread for the OS (debuggers, profilers, `top -H`).
	// The OS keeps at most 15 bytes of the name.
	static Error set_name(const String &p_name);

	static ID get_caller_id();
	static ID get_main_id() { return 1; }
	static bool is_main_thread() { return get_caller_id() == get_main_id(); }

	Thread() {}
	Thread(const Thread &) = delete;
	Thread &operator=(const Thread &) = delete;
	~Thread();
};

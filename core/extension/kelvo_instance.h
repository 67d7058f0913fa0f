#pragma once

// KelvoInstance: the object through which a host program that embeds the
// engine drives it: it starts the engine, runs one iteration per frame and
// forwards the application's focus and pause events to the main loop.
//
// The start-up stages it runs are installed by the start-up code (set_stages)
// so that the core does not depend on it. start() runs once; iteration() runs
// only after a successful start() and never inside itself.

#include "core/object/object.h"

class KelvoInstance : public Object {
	KXCLASS(KelvoInstance, Object);

public:
	// The second start-up stage, the start stage (0 on success), one engine
	// iteration (true when the main loop asks to quit) and the display
	// server's event processing.
	struct Stages {
		Error (*setup2)() = nullptr;
		int (*start)() = nullptr;
		bool (*iteration)() = nullptr;
		void (*process_events)() = nullptr;
	};

private:
	static Stages stages;

	bool started = false;
	bool start_called = false;
	bool iterating = false;

	static void _trace(const char *p_operation);
	void _notify_main_loop(int p_notification);

protected:
	static void _bind_methods();

public:
	static void set_stages(const Stages &p_stages) { stages = p_stages; }

	bool start();
	bool is_started() const { return started; }
	bool iteration();
	void focus_in();
	void focus_out();
	void pause();
	void resume();
};

#pragma once

// MainLoop: the object the engine's frame loop drives. Start-up creates one,
// hands it to the OS object, calls `initialize` once, then every frame runs
// `iteration_prepare`, `physics_process` and `iteration_end` around each fixed
// physics step and `process` once, and finally `finalize`.
//
// The base class does nothing by itself: each step either runs a callback
// that a script or a native extension supplies (`_initialize`,
// `_physics_process`, `_process`, `_finalize`) or is left to a subclass such
// as the scene tree. A true result from either process step asks the engine
// to quit after the current frame.

#include "core/object/object.h"

class MainLoop : public Object {
	KXCLASS(MainLoop, Object);

	// Runs an overridable callback supplied by the attached script; true only
	// when one ran and its result was true.
	bool _run_callback(const StringName &p_name, const double *p_delta);

protected:
	static void _bind_methods();

public:
	// Application-level notifications the OS and display code send.
	enum {
		NOTIFICATION_OS_MEMORY_WARNING = 2009,
		NOTIFICATION_TRANSLATION_CHANGED = 2010,
		NOTIFICATION_WM_ABOUT = 2011,
		NOTIFICATION_CRASH = 2012,
		NOTIFICATION_OS_IME_UPDATE = 2013,
		NOTIFICATION_APPLICATION_RESUMED = 2014,
		NOTIFICATION_APPLICATION_PAUSED = 2015,
		NOTIFICATION_APPLICATION_FOCUS_IN = 2016,
		NOTIFICATION_APPLICATION_FOCUS_OUT = 2017,
		NOTIFICATION_TEXT_SERVER_CHANGED = 2018,
		NOTIFICATION_APPLICATION_PIP_MODE_ENTERED = 2019,
		NOTIFICATION_APPLICATION_PIP_MODE_EXITED = 2020,
	};

	virtual void initialize();
	virtual void iteration_prepare() {}
	// Delta in seconds; true asks the engine to quit.
	virtual bool physics_process(double p_time);
	virtual void iteration_end() {}
	virtual bool process(double p_time);
	virtual void finalize();

	MainLoop() {}
};

#pragma once

// The engine's process-wide run settings, reachable as the Engine singleton.
// For now: the frame pacing settings that the OS's frame delay reads.

#include <cstdint>

class Engine {
	static Engine *singleton;

	uint32_t _frame_delay = 0; // Milliseconds added to every frame.
	int _max_fps = 0; // 0 or less: unlimited.

public:
	static Engine *get_singleton() { return singleton; }

	void set_frame_delay(uint32_t p_msec) { _frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return _frame_delay; }
	void set_max_fps(int p_fps) { _max_fps = p_fps > 0 ? p_fps : 0; }
	int get_max_fps() const { return _max_fps; }

	Engine();
	virtual ~Engine();
};

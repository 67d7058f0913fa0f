#pragma once

// Input: the singleton that receives every input event, from any thread.

#include "core/input/input_event.h"

class Input : public Object {
	KXCLASS(Input, Object);

	static Input *singleton;

public:
	static Input *get_singleton() { return singleton; }

	// Accepts one event. Callers on device threads (MIDI, joypads) hand
	// events here as well as the main thread.
	virtual void parse_input_event(const Ref<InputEvent> &p_event);

	Input();
	~Input() override;
};

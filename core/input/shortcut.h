#pragma once

// Shortcut: a resource holding the input events that trigger one command.
// InputEventShortcut is the event sent when a shortcut triggers.

#include "core/input/input_event.h"
#include "core/variant/array.h"

class Shortcut : public Resource {
	KXCLASS(Shortcut, Resource);

	Array events;

public:
	Array get_events() const { return events; }
};

class InputEventShortcut : public InputEvent {
	KXCLASS(InputEventShortcut, InputEvent);

	Ref<Shortcut> shortcut;

public:
	Ref<Shortcut> get_shortcut() const { return shortcut; }

	InputEventShortcut() { pressed = true; }
};

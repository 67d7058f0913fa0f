#include "servers/display/input_bridge.h"

#include "core/input/input.h"

// Input does not buffer events or call a dispatch hook yet; until it does,
// the hook is kept here and events parsed by Input reach no display server.
static InputEventDispatchHook installed_hook = nullptr;

void input_flush_buffered_events() {
	Input *input = Input::get_singleton();
	if (input == nullptr) {
		return;
	}
}

void input_set_event_dispatch_hook(InputEventDispatchHook p_hook) {
	installed_hook = p_hook;
}

void input_clear_event_dispatch_hook(InputEventDispatchHook p_expected) {
	if (installed_hook == p_expected) {
		installed_hook = nullptr;
	}
}

InputEventDispatchHook input_get_event_dispatch_hook() {
	return installed_hook;
}

bool input_is_emulating_touch_from_mouse() {
	return false;
}

#include "core/input/input.h"

#include "core/reporting/error_macros.h"

Input *Input::singleton = nullptr;

void Input::parse_input_event(const Ref<InputEvent> &p_event) {
	// Events are not acted on yet: nothing consumes them.
}

Input::Input() {
	singleton = this;
}

Input::~Input() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

#include "core/input/input_event.h"

#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

// InputEvent ---------------------------------------------------------------

void InputEvent::set_device(int p_device) {
	device = p_device;
	emit_changed();
}

// The action queries hold this event by reference only for the call: an
// event is always owned by a Ref when it is asked.
static Ref<InputEvent> input_event_self(const InputEvent *p_event) {
	return Ref<InputEvent>(const_cast<InputEvent *>(p_event));
}

bool InputEvent::is_action(const StringName &p_action, bool p_exact_match) const {
	InputMap *map = InputMap::get_singleton();
	return map && map->event_is_action(input_event_self(this), p_action, p_exact_match);
}

// The input map's answer for this event; false without a map.
static bool input_event_status(const InputEvent *p_event, const StringName &p_action, bool p_exact_match, bool *r_pressed, float *r_strength) {
	InputMap *map = InputMap::get_singleton();
	return map && map->event_get_action_status(input_event_self(p_event), p_action, p_exact_match, r_pressed, r_strength, nullptr, nullptr);
}

bool InputEvent::is_action_pressed(const StringName &p_action, bool p_allow_echo, bool p_exact_match) const {
	bool pressed_state = false;
	const bool valid = input_event_status(this, p_action, p_exact_match, &pressed_state, nullptr);
	return valid && pressed_state && (p_allow_echo || !is_echo());
}

bool InputEvent::is_action_released(const StringName &p_action, bool p_exact_match) const {
	bool pressed_state = false;
	const bool valid = input_event_status(this, p_action, p_exact_match, &pressed_state, nullptr);
	return valid && !pressed_state;
}

float InputEvent::get_action_strength(const StringName &p_action, bool p_exact_match) const {
	float strength = 0.0f;
	const bool valid = input_event_status(this, p_action, p_exact_match, nullptr, &strength);
	return valid ? strength : 0.0f;
}

bool InputEvent::is_action_just_pressed_or_echo(const StringName &p_action, bool p_exact_match) const {
	if (!is_action(p_action, p_exact_match)) {
		return false;
	}
	if (is_echo()) {
		return true;
	}
	Input *input = Input::get_singleton();
	return input && input->is_action_just_pressed_by_event(p_action, input_event_self(this), false);
}

Ref<InputEvent> InputEvent::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	return input_event_self(this);
}

void InputEvent::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_device"), &InputEvent::set_device);
	ClassDB::bind_method(D_METHOD("get_device"), &InputEvent::get_device);
	ClassDB::bind_method(D_METHOD("is_action"), &InputEvent::is_action, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_action_pressed"), &InputEvent::is_action_pressed, DEFVAL(false), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_action_released"), &InputEvent::is_action_released, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_action_strength"), &InputEvent::get_action_strength, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_canceled"), &InputEvent::is_canceled);
	ClassDB::bind_method(D_METHOD("is_pressed"), &InputEvent::is_pressed);
	ClassDB::bind_method(D_METHOD("is_released"), &InputEvent::is_released);
	ClassDB::bind_method(D_METHOD("is_echo"), &InputEvent::is_echo);
	ClassDB::bind_method(D_METHOD("as_text"), &InputEvent::as_text);
	ClassDB::bind_method(D_METHOD("is_match"), &InputEvent::is_match, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_action_type"), &InputEvent::is_action_type);
	ClassDB::bind_method(D_METHOD("accumulate"), &InputEvent::accumulate);
	ClassDB::bind_method(D_METHOD("xformed_by"), &InputEvent::xformed_by, DEFVAL(Vector2()));

	ADD_PROPERTY(PropertyInfo(Variant::INT, "device"), "set_device", "get_device");

	BIND_CONSTANT(DEVICE_ID_EMULATION);
	BIND_CONSTANT(DEVICE_ID_KEYBOARD);
	BIND_CONSTANT(DEVICE_ID_MOUSE);
}

// InputEventFromWindow -----------------------------------------------------

void InputEventFromWindow::set_window_id(int64_t p_id) {
	window_id = p_id;
	emit_changed();
}

void InputEventFromWindow::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_window_id"), &InputEventFromWindow::set_window_id);
	ClassDB::bind_method(D_METHOD("get_window_id"), &InputEventFromWindow::get_window_id);
	ADD_PROPERTY(PropertyInfo(Variant::INT, "window_id"), "set_window_id", "get_window_id");
}

// InputEventWithModifiers --------------------------------------------------

void InputEventWithModifiers::set_command_or_control_autoremap(bool p_enabled) {
	if (command_or_control_autoremap == p_enabled) {
		return;
	}
	command_or_control_autoremap = p_enabled;
	ctrl_pressed = false;
	meta_pressed = p_enabled;
	notify_property_list_changed();
	emit_changed();
}

void InputEventWithModifiers::set_shift_pressed(bool p_pressed) {
	shift_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_alt_pressed(bool p_pressed) {
	alt_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_ctrl_pressed(bool p_pressed) {
	ERR_FAIL_COND_MSG(command_or_control_autoremap, "Command or Control autoremapping is enabled, cannot set Control directly!");
	ctrl_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_meta_pressed(bool p_pressed) {
	ERR_FAIL_COND_MSG(command_or_control_autoremap, "Command or Control autoremapping is enabled, cannot set Meta directly!");
	meta_pressed = p_pressed;
	emit_changed();
}

uint32_t InputEventWithModifiers::get_modifiers_mask() const {
	uint32_t mask = 0;
	if (ctrl_pressed) {
		mask |= KEY_MASK_CTRL;
	}
	if (shift_pressed) {
		mask |= KEY_MASK_SHIFT;
	}
	if (alt_pressed) {
		mask |= KEY_MASK_ALT;
	}
	if (meta_pressed || command_or_control_autoremap) {
		mask |= KEY_MASK_META;
	}
	return mask;
}

void InputEventWithModifiers::copy_modifiers_from(const InputEventWithModifiers *p_event) {
	set_alt_pressed(p_event->alt_pressed);
	set_shift_pressed(p_event->shift_pressed);
	set_ctrl_pressed(p_event->ctrl_pressed);
	set_meta_pressed(p_event->meta_pressed);
}

bool InputEventWithModifiers::modifiers_match(const InputEventWithModifiers *p_event, bool p_exact_match) const {
	const uint32_t required = get_modifiers_mask();
	const uint32_t actual = p_event->get_modifiers_mask();
	if (p_event->is_pressed() && (required & actual) != required) {
		return false;
	}
	return !p_exact_match || required == actual;
}

String InputEventWithModifiers::as_text() const {
	Vector<String> names;
	if (ctrl_pressed) {
		names.push_back(get_keycode_string(KEY_CTRL));
	}
	if (alt_pressed) {
		names.push_back(get_keycode_string(KEY_ALT));
	}
	if (shift_pressed) {
		names.push_back(get_keycode_string(KEY_SHIFT));
	}
	if (meta_pressed) {
		names.push_back(get_keycode_string(KEY_META));
	}
	return names.is_empty() ? String() : String("+").join(names);
}

void InputEventWithModifiers::_validate_property(PropertyInfo &p_property) const {
	if (command_or_control_autoremap) {
		if (p_property.name == "meta_pressed" || p_property.name == "ctrl_pressed") {
			p_property.usage ^= PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR;
		}
	} else if (p_property.name == "command_or_control_autoremap") {
		p_property.usage ^= PROPERTY_USAGE_STORAGE;
	}
}

void InputEventWithModifiers::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_command_or_control_autoremap"), &InputEventWithModifiers::set_command_or_control_autoremap);
	ClassDB::bind_method(D_METHOD("is_command_or_control_autoremap"), &InputEventWithModifiers::is_command_or_control_autoremap);
	ClassDB::bind_method(D_METHOD("is_command_or_control_pressed"), &InputEventWithModifiers::is_command_or_control_pressed);
	ClassDB::bind_method(D_METHOD("set_alt_pressed"), &InputEventWithModifiers::set_alt_pressed);
	ClassDB::bind_method(D_METHOD("is_alt_pressed"), &InputEventWithModifiers::is_alt_pressed);
	ClassDB::bind_method(D_METHOD("set_shift_pressed"), &InputEventWithModifiers::set_shift_pressed);
	ClassDB::bind_method(D_METHOD("is_shift_pressed"), &InputEventWithModifiers::is_shift_pressed);
	ClassDB::bind_method(D_METHOD("set_ctrl_pressed"), &InputEventWithModifiers::set_ctrl_pressed);
	ClassDB::bind_method(D_METHOD("is_ctrl_pressed"), &InputEventWithModifiers::is_ctrl_pressed);
	ClassDB::bind_method(D_METHOD("set_meta_pressed"), &InputEventWithModifiers::set_meta_pressed);
	ClassDB::bind_method(D_METHOD("is_meta_pressed"), &InputEventWithModifiers::is_meta_pressed);
	ClassDB::bind_method(D_METHOD("get_modifiers_mask"), &InputEventWithModifiers::get_modifiers_mask);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "command_or_control_autoremap"), "set_command_or_control_autoremap", "is_command_or_control_autoremap");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "alt_pressed"), "set_alt_pressed", "is_alt_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "shift_pressed"), "set_shift_pressed", "is_shift_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "ctrl_pressed"), "set_ctrl_pressed", "is_ctrl_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "meta_pressed"), "set_meta_pressed", "is_meta_pressed");
}

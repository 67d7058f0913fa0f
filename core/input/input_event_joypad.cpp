#include "core/input/input_event_joypad.h"

#include "core/input/input_event_text.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

#include <cmath>
#include <iterator>

// Descriptions of the axes 0 to 9, untranslated.
static const char *const joy_axis_descriptions[] = {
	"Left Stick X-Axis, Joystick 0 X-Axis",
	"Left Stick Y-Axis, Joystick 0 Y-Axis",
	"Right Stick X-Axis, Joystick 1 X-Axis",
	"Right Stick Y-Axis, Joystick 1 Y-Axis",
	"Joystick 2 X-Axis, Left Trigger, Sony L2, Xbox LT",
	"Joystick 2 Y-Axis, Right Trigger, Sony R2, Xbox RT",
	"Joystick 3 X-Axis",
	"Joystick 3 Y-Axis",
	"Joystick 4 X-Axis",
	"Joystick 4 Y-Axis",
};

// Descriptions of the buttons 0 to 20, untranslated.
static const char *const joy_button_descriptions[] = {
	"Bottom Action, Sony Cross, Xbox A, Nintendo B",
	"Right Action, Sony Circle, Xbox B, Nintendo A",
	"Left Action, Sony Square, Xbox X, Nintendo Y",
	"Top Action, Sony Triangle, Xbox Y, Nintendo X",
	"Back, Sony Select, Xbox Back, Nintendo -",
	"Guide, Sony PS, Xbox Home",
	"Start, Xbox Menu, Nintendo +",
	"Left Stick, Sony L3, Xbox L/LS",
	"Right Stick, Sony R3, Xbox R/RS",
	"Left Shoulder, Sony L1, Xbox LB",
	"Right Shoulder, Sony R1, Xbox RB",
	"D-pad Up",
	"D-pad Down",
	"D-pad Left",
	"D-pad Right",
	"Xbox Share, PS5 Microphone, Nintendo Capture",
	"Xbox Paddle 1",
	"Xbox Paddle 2",
	"Xbox Paddle 3",
	"Xbox Paddle 4",
	"PS4/5 Touchpad",
};

// InputEventJoypadMotion -----------------------------------------------------

void InputEventJoypadMotion::set_axis(JoyAxis p_axis) {
	ERR_FAIL_COND(p_axis < JoyAxis::INVALID || p_axis > JoyAxis::MAX);
	axis = p_axis;
	emit_changed();
}

void InputEventJoypadMotion::set_axis_value(float p_value) {
	axis_value = p_value;
	pressed = std::fabs(axis_value) >= 0.5f;
	emit_changed();
}

bool InputEventJoypadMotion::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr());
	if (!jm || jm->axis != axis) {
		return false;
	}
	const float value = jm->axis_value;
	if (p_exact_match && ((value < 0) != (axis_value < 0))) {
		return false;
	}
	const float amount = std::fabs(value);
	const bool same_direction = (value < 0) == (axis_value < 0) || value == 0;
	const bool is_pressed_now = same_direction && amount >= p_deadzone;
	float strength = 0.0f;
	if (is_pressed_now) {
		if (p_deadzone == 1.0f) {
			strength = 1.0f;
		} else {
			strength = Math::clamp((amount - p_deadzone) / (1.0f - p_deadzone), 0.0f, 1.0f);
		}
	}
	_write_match(is_pressed_now, strength, same_direction ? amount : 0.0f, r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventJoypadMotion::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr());
	if (!jm || jm->axis != axis) {
		return false;
	}
	return !p_exact_match || (axis_value < 0) == (jm->axis_value < 0);
}

String InputEventJoypadMotion::as_text() const {
	const int index = int(axis);
	const char *description = (index >= 0 && index < int(std::size(joy_axis_descriptions))) ? joy_axis_descriptions[index] : "Unknown Joypad Axis";
	return vformat(input_tr("Joypad Motion on Axis %d (%s) with Value %.2f"), index, input_tr(description), axis_value);
}

String InputEventJoypadMotion::_to_string() {
	return vformat("InputEventJoypadMotion: axis=%d, axis_value=%.2f", int(axis), axis_value);
}

Ref<InputEventJoypadMotion> InputEventJoypadMotion::create_reference(JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> ie;
	ie.instantiate();
	ie->set_axis(p_axis);
	ie->set_axis_value(p_value);
	ie->set_device(DEVICE_ID_EMULATION);
	return ie;
}

void InputEventJoypadMotion::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_axis"), &InputEventJoypadMotion::set_axis);
	ClassDB::bind_method(D_METHOD("get_axis"), &InputEventJoypadMotion::get_axis);
	ClassDB::bind_method(D_METHOD("set_axis_value"), &InputEventJoypadMotion::set_axis_value);
	ClassDB::bind_method(D_METHOD("get_axis_value"), &InputEventJoypadMotion::get_axis_value);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "axis"), "set_axis", "get_axis");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "axis_value"), "set_axis_value", "get_axis_value");
}

// InputEventJoypadButton -----------------------------------------------------

void InputEventJoypadButton::set_button_index(JoyButton p_index) {
	button_index = p_index;
	emit_changed();
}

bool InputEventJoypadButton::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr());
	if (!jb || jb->button_index != button_index) {
		return false;
	}
	const bool jb_pressed = jb->is_pressed();
	const float strength = jb_pressed ? 1.0f : 0.0f;
	_write_match(jb_pressed, strength, strength, r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventJoypadButton::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr());
	return jb && jb->button_index == button_index;
}

String InputEventJoypadButton::as_text() const {
	const int index = int(button_index);
	String text = vformat(input_tr("Joypad Button %d"), index);
	if (index >= 0 && index < int(std::size(joy_button_descriptions))) {
		text += vformat(" (%s)", input_tr(joy_button_descriptions[index]));
	}
	if (pressure != 0) {
		text += ", " + input_tr("Pressure:") + " " + Variant(pressure).stringify();
	}
	return text;
}

String InputEventJoypadButton::_to_string() {
	return vformat("InputEventJoypadButton: button_index=%d, pressed=%s, pressure=%.2f", int(button_index), input_bool_text(is_pressed()), pressure);
}

Ref<InputEventJoypadButton> InputEventJoypadButton::create_reference(JoyButton p_button) {
	Ref<InputEventJoypadButton> ie;
	ie.instantiate();
	ie->set_button_index(p_button);
	ie->set_device(DEVICE_ID_EMULATION);
	return ie;
}

void InputEventJoypadButton::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_button_index"), &InputEventJoypadButton::set_button_index);
	ClassDB::bind_method(D_METHOD("get_button_index"), &InputEventJoypadButton::get_button_index);
	ClassDB::bind_method(D_METHOD("set_pressure"), &InputEventJoypadButton::set_pressure);
	ClassDB::bind_method(D_METHOD("get_pressure"), &InputEventJoypadButton::get_pressure);
	ClassDB::bind_method(D_METHOD("set_pressed"), &InputEventJoypadButton::set_pressed);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "button_index"), "set_button_index", "get_button_index");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
}

#pragma once

// Game-controller events: an axis moved, a button went down or up. As
// bindings they turn an incoming axis into action strength with the
// action's dead zone.

#include "core/input/input_enums.h"
#include "core/input/input_event.h"

class InputEventJoypadMotion : public InputEvent {
	KXCLASS(InputEventJoypadMotion, InputEvent);

	JoyAxis axis = JoyAxis::LEFT_X;
	float axis_value = 0.0f;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	// Accepts JoyAxis::INVALID (-1) to JoyAxis::MAX (10); others are refused.
	void set_axis(JoyAxis p_axis);
	JoyAxis get_axis() const { return axis; }
	// Also sets pressed: true when the absolute value is at least 0.5.
	void set_axis_value(float p_value);
	float get_axis_value() const { return axis_value; }

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::JOYPAD_MOTION; }

	// A binding for every device.
	static Ref<InputEventJoypadMotion> create_reference(JoyAxis p_axis, float p_value);
};

class InputEventJoypadButton : public InputEvent {
	KXCLASS(InputEventJoypadButton, InputEvent);

	JoyButton button_index = JoyButton::A;
	float pressure = 0.0f;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_button_index(JoyButton p_index);
	JoyButton get_button_index() const { return button_index; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::JOYPAD_BUTTON; }

	// A binding for every device.
	static Ref<InputEventJoypadButton> create_reference(JoyButton p_button);
};

#pragma once

// Mouse events: the abstract base with the held buttons and the pointer
// position, button presses (and wheel steps), and pointer motion, pen
// tablets included.

#include "core/input/input_enums.h"
#include "core/input/input_event.h"

class InputEventMouse : public InputEventWithModifiers {
	KXCLASS(InputEventMouse, InputEventWithModifiers);

	MouseButtonMask button_mask = MouseButtonMask::NONE;
	Vector2 position;
	Vector2 global_position;

protected:
	static void _bind_methods();

public:
	void set_button_mask(MouseButtonMask p_mask);
	MouseButtonMask get_button_mask() const { return button_mask; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_global_position(const Vector2 &p_global_pos) { global_position = p_global_pos; }
	Vector2 get_global_position() const { return global_position; }

	InputEventMouse();
};

class InputEventMouseButton : public InputEventMouse {
	KXCLASS(InputEventMouseButton, InputEventMouse);

	float factor = 1.0f;
	MouseButton button_index = MouseButton::NONE;
	bool double_click = false;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_factor(float p_factor) { factor = p_factor; }
	float get_factor() const { return factor; }
	void set_button_index(MouseButton p_index);
	MouseButton get_button_index() const { return button_index; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	void set_canceled(bool p_canceled) { canceled = p_canceled; }
	void set_double_click(bool p_double_click) { double_click = p_double_click; }
	bool is_double_click() const { return double_click; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE_BUTTON; }
};

class InputEventMouseMotion : public InputEventMouse {
	KXCLASS(InputEventMouseMotion, InputEventMouse);

	Vector2 tilt;
	float pressure = 0.0f;
	Vector2 relative;
	Vector2 screen_relative;
	Vector2 velocity;
	Vector2 screen_velocity;
	bool pen_inverted = false;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_tilt(const Vector2 &p_tilt) { tilt = p_tilt; }
	Vector2 get_tilt() const { return tilt; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pen_inverted(bool p_inverted) { pen_inverted = p_inverted; }
	bool get_pen_inverted() const { return pen_inverted; }
	void set_relative(const Vector2 &p_relative) { relative = p_relative; }
	Vector2 get_relative() const { return relative; }
	void set_screen_relative(const Vector2 &p_relative) { screen_relative = p_relative; }
	Vector2 get_screen_relative() const { return screen_relative; }
	void set_velocity(const Vector2 &p_velocity) { velocity = p_velocity; }
	Vector2 get_velocity() const { return velocity; }
	void set_screen_velocity(const Vector2 &p_velocity) { screen_velocity = p_velocity; }
	Vector2 get_screen_velocity() const { return screen_velocity; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	bool accumulate(const Ref<InputEvent> &p_event) override;
	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE_MOTION; }
};

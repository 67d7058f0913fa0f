#pragma once

// Touch events: a finger or pen touched the screen, was lifted or canceled,
// or moved while touching. Each carries the number of its touch point.

#include "core/input/input_event.h"

class InputEventScreenTouch : public InputEventFromWindow {
	KXCLASS(InputEventScreenTouch, InputEventFromWindow);

	int index = 0;
	Vector2 position;
	bool double_tap = false;
	bool long_press = false;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_index(int p_index) { index = p_index; }
	int get_index() const { return index; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	void set_canceled(bool p_canceled) { canceled = p_canceled; }
	void set_double_tap(bool p_double_tap) { double_tap = p_double_tap; }
	bool is_double_tap() const { return double_tap; }
	void set_long_press(bool p_long_press) { long_press = p_long_press; }
	bool is_long_press() const { return long_press; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::SCREEN_TOUCH; }
};

class InputEventScreenDrag : public InputEventFromWindow {
	KXCLASS(InputEventScreenDrag, InputEventFromWindow);

	int index = 0;
	Vector2 position;
	Vector2 relative;
	Vector2 screen_relative;
	Vector2 velocity;
	Vector2 screen_velocity;
	Vector2 tilt;
	float pressure = 0.0f;
	bool pen_inverted = false;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_index(int p_index) { index = p_index; }
	int get_index() const { return index; }
	void set_tilt(const Vector2 &p_tilt) { tilt = p_tilt; }
	Vector2 get_tilt() const { return tilt; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pen_inverted(bool p_inverted) { pen_inverted = p_inverted; }
	bool get_pen_inverted() const { return pen_inverted; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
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
	InputEventKind get_event_kind() const override { return InputEventKind::SCREEN_DRAG; }
};

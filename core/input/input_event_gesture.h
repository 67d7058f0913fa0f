#pragma once

// Trackpad gestures: pinch to zoom and two-finger scroll, with the modifier
// keys held at the time.

#include "core/input/input_event.h"

class InputEventGesture : public InputEventWithModifiers {
	KXCLASS(InputEventGesture, InputEventWithModifiers);

	Vector2 position;

protected:
	static void _bind_methods();
	// Device, window and modifiers of this gesture, and its position
	// transformed, onto a new gesture of the same class.
	void _xform_into(InputEventGesture *p_copy, const Transform2D &p_xform, const Vector2 &p_local_ofs) const;

public:
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
};

class InputEventMagnifyGesture : public InputEventGesture {
	KXCLASS(InputEventMagnifyGesture, InputEventGesture);

	float factor = 1.0f;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_factor(float p_factor) { factor = p_factor; }
	float get_factor() const { return factor; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::MAGNIFY_GESTURE; }
};

class InputEventPanGesture : public InputEventGesture {
	KXCLASS(InputEventPanGesture, InputEventGesture);

	Vector2 delta;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_delta(const Vector2 &p_delta) { delta = p_delta; }
	Vector2 get_delta() const { return delta; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::PAN_GESTURE; }
};

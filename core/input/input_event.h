#pragma once

// Input events: the resources in which every device report travels. This
// header holds the base of the family and the two abstract layers that add
// the window and the modifier keys; the concrete classes live in the
// input_event_*.h headers.
//
// Every event has two text forms: as_text, short and translated, for display,
// and the object text form (to_string), a fixed line for logs that starts
// with the class name.

#include "core/io/resource.h"
#include "core/math/transform_2d.h"
#include "core/os/keyboard.h"

// Tells an event's class without a type test.
enum class InputEventKind {
	INVALID = -1,
	KEY,
	MOUSE_BUTTON,
	MOUSE_MOTION,
	JOYPAD_MOTION,
	JOYPAD_BUTTON,
	SCREEN_TOUCH,
	SCREEN_DRAG,
	MAGNIFY_GESTURE,
	PAN_GESTURE,
	MIDI,
	SHORTCUT,
	ACTION,
};

class InputEvent : public Resource {
	KXCLASS(InputEvent, Resource);

	int32_t device = 0;

protected:
	bool canceled = false;
	bool pressed = false;

	static void _bind_methods();
	// Writes the outputs of a true match_for_action, each when given.
	static void _write_match(bool p_pressed, float p_strength, float p_raw_strength, bool *r_pressed, float *r_strength, float *r_raw_strength) {
		if (r_pressed) {
			*r_pressed = p_pressed;
		}
		if (r_strength) {
			*r_strength = p_strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = p_raw_strength;
		}
	}

public:
	// Events that Input makes from other events; as a binding: every device.
	static constexpr int DEVICE_ID_EMULATION = -1;
	static constexpr int DEVICE_ID_KEYBOARD = 16;
	static constexpr int DEVICE_ID_MOUSE = 32;

	void set_device(int p_device);
	int get_device() const { return device; }

	// Action queries, answered by the input map.
	bool is_action(const StringName &p_action, bool p_exact_match = false) const;
	bool is_action_pressed(const StringName &p_action, bool p_allow_echo = false, bool p_exact_match = false) const;
	bool is_action_released(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact_match = false) const;
	// For key navigation in lists: this event is the action and either
	// repeats or is the very event that pressed it.
	bool is_action_just_pressed_or_echo(const StringName &p_action, bool p_exact_match = false) const;

	bool is_canceled() const { return canceled; }
	bool is_pressed() const { return pressed && !canceled; }
	bool is_released() const { return !pressed && !canceled; }

	virtual bool is_echo() const { return false; }
	virtual String as_text() const { return String(); }
	// A copy in a local coordinate space; events without coordinates give
	// themselves.
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const;
	// Called on a binding with an incoming event: true when the incoming
	// event concerns the binding, pressing or releasing it. The outputs may
	// be null and are written only on a true result.
	virtual bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const { return false; }
	// Whether two events stand for the same input (the pressed state aside).
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const { return false; }
	virtual bool is_action_type() const { return false; }
	// Merges the following event into this one; only motion events merge.
	virtual bool accumulate(const Ref<InputEvent> &p_event) { return false; }
	virtual InputEventKind get_event_kind() const { return InputEventKind::INVALID; }
};

// An event that belongs to a window of the display server.
class InputEventFromWindow : public InputEvent {
	KXCLASS(InputEventFromWindow, InputEvent);

	int64_t window_id = 0;

protected:
	static void _bind_methods();

public:
	void set_window_id(int64_t p_id);
	int64_t get_window_id() const { return window_id; }
};

// An event that carries the state of the modifier keys. With the
// command-or-control autoremap flag the event stands for the platform's
// primary shortcut modifier, which here is Meta (Command).
class InputEventWithModifiers : public InputEventFromWindow {
	KXCLASS(InputEventWithModifiers, InputEventFromWindow);

	bool command_or_control_autoremap = false;
	bool shift_pressed = false;
	bool alt_pressed = false;
	bool meta_pressed = false;
	bool ctrl_pressed = false;

protected:
	static void _bind_methods();
	void _validate_property(PropertyInfo &p_property) const;
	String _to_string() override { return as_text(); }

	// The modifier test of action matching: containment while the incoming
	// event is pressed, equality under exact match.
	bool modifiers_match(const InputEventWithModifiers *p_event, bool p_exact_match) const;

public:
	void set_command_or_control_autoremap(bool p_enabled);
	bool is_command_or_control_autoremap() const { return command_or_control_autoremap; }
	bool is_command_or_control_pressed() const { return meta_pressed; }

	void set_shift_pressed(bool p_pressed);
	bool is_shift_pressed() const { return shift_pressed; }
	void set_alt_pressed(bool p_pressed);
	bool is_alt_pressed() const { return alt_pressed; }
	void set_ctrl_pressed(bool p_pressed);
	bool is_ctrl_pressed() const { return ctrl_pressed; }
	void set_meta_pressed(bool p_pressed);
	bool is_meta_pressed() const { return meta_pressed; }

	// KEY_MASK_CTRL, KEY_MASK_SHIFT, KEY_MASK_ALT and KEY_MASK_META bits of
	// the held modifiers (the autoremap flag counts as Meta).
	uint32_t get_modifiers_mask() const;
	// The four modifiers through their setters; never the autoremap flag.
	void copy_modifiers_from(const InputEventWithModifiers *p_event);

	// The held modifiers' names joined with "+", empty for none.
	String as_text() const override;
};

#pragma once

// Input: the engine-wide singleton that turns the stream of input events into
// state that can be asked at any moment: which keys, mouse buttons and joypad
// buttons are held, where the mouse is and how fast it moves, and for every
// action of the InputMap whether it is held, how strongly, and whether it was
// pressed or released in the current frame.
//
// Events enter through parse_input_event, from any thread. They wait in a
// buffer (mouse motions and drags merged with the event before them) until
// the main loop flushes it, and are then parsed: the state is updated, the
// actions are refreshed, and the event is handed to the dispatch callback
// that the display server installed. The intake holds one recursive lock,
// released around every call of the callback; the action queries take none.

#include "core/input/input_enums.h"
#include "core/input/input_event.h"
#include "core/math/vector2i.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"

class Input : public Object {
	KXCLASS(Input, Object);

public:
	enum MouseMode : int {
		MOUSE_MODE_VISIBLE,
		MOUSE_MODE_HIDDEN,
		MOUSE_MODE_CAPTURED,
		MOUSE_MODE_CONFINED,
		MOUSE_MODE_CONFINED_HIDDEN,
		MOUSE_MODE_MAX,
	};

	enum CursorShape : int {
		CURSOR_ARROW,
		CURSOR_IBEAM,
		CURSOR_POINTING_HAND,
		CURSOR_CROSS,
		CURSOR_WAIT,
		CURSOR_BUSY,
		CURSOR_DRAG,
		CURSOR_CAN_DROP,
		CURSOR_FORBIDDEN,
		CURSOR_VSIZE,
		CURSOR_HSIZE,
		CURSOR_BDIAGSIZE,
		CURSOR_FDIAGSIZE,
		CURSOR_MOVE,
		CURSOR_VSPLIT,
		CURSOR_HSPLIT,
		CURSOR_HELP,
		CURSOR_MAX,
	};

	// Entries per device in an action's record: one per binding, the last
	// for action events that name no binding.
	static constexpr int MAX_EVENT = 32;

	typedef void (*EventDispatchFunc)(const Ref<InputEvent> &p_event);

	// The display server's side of the pointer requests. The display server
	// installs them when it is created; until then the requests do nothing
	// and the queries answer the defaults (visible mouse, arrow cursor).
	struct DisplayServerHooks {
		void (*mouse_set_mode)(MouseMode p_mode) = nullptr;
		MouseMode (*mouse_get_mode)() = nullptr;
		void (*warp_mouse)(const Vector2i &p_position) = nullptr;
		CursorShape (*cursor_get_shape)() = nullptr;
		void (*cursor_set_custom_image)(const Ref<Resource> &p_image, CursorShape p_shape, const Vector2 &p_hotspot) = nullptr;
	};

	// What each device's events did to each binding of an action.
	struct DeviceSlots {
		bool pressed[MAX_EVENT] = {};
		float strength[MAX_EVENT] = {};
		float raw_strength[MAX_EVENT] = {};
		InputEventKind kind[MAX_EVENT];

		DeviceSlots() {
			for (InputEventKind &k : kind) {
				k = InputEventKind::INVALID;
			}
		}
	};

	// The state of one action, made the first time it is touched.
	struct ActionRecord {
		uint64_t press_physics_frame = UINT64_MAX;
		uint64_t press_process_frame = UINT64_MAX;
		uint64_t release_physics_frame = UINT64_MAX;
		uint64_t release_process_frame = UINT64_MAX;
		ObjectID press_event_id;
		ObjectID release_event_id;
		bool exact = true;
		bool scripted_pressed = false;
		float scripted_strength = 0.0f;
		HashMap<int, DeviceSlots> device_slots;
		bool cached_pressed = false;
		float cached_strength = 0.0f;
		float cached_raw_strength = 0.0f;
	};

	// Speed of a pointer from the relative movements of its motion events.
	struct PointerVelocityTracker {
		uint64_t last_tick_usec = 0;
		Vector2 velocity;
		Vector2 screen_velocity;
		Vector2 accumulated;
		Vector2 screen_accumulated;
		float accumulated_time = 0.0f;
		float min_window = 0.1f;
		float max_gap = 3.0f;

		void update(const Vector2 &p_delta, const Vector2 &p_screen_delta);
		void reset();
		PointerVelocityTracker();
	};

private:
	static Input *singleton;
	static DisplayServerHooks display_server_hooks;

	mutable Mutex input_lock;

	uint64_t mouse_button_mask = 0;
	RBSet<Key> pressed_keycodes;
	RBSet<Key> pressed_physical_keycodes;
	RBSet<Key> pressed_key_labels;
	RBSet<int32_t> pressed_joy_buttons;
	RBMap<int32_t, float> joy_axis_values;
	Vector2 mouse_position;
	bool legacy_just_pressed_behavior = false;
	HashMap<StringName, ActionRecord> action_records;
	PointerVelocityTracker mouse_velocity_tracker;
	HashMap<int, PointerVelocityTracker> touch_velocity_trackers;
	CursorShape default_cursor_shape = CURSOR_ARROW;

	bool use_accumulated_input = true;
	bool agile_event_flushing = false;
	bool emulate_touch_from_mouse = false;
	bool emulate_mouse_from_touch = false;
	int touch_mouse_index = -1;
	List<Ref<InputEvent>> event_buffer;
	EventDispatchFunc dispatch_callback = nullptr;

	// The checks shared by the action queries; the record, or null when the
	// query answers false.
	const ActionRecord *_checked_record(const StringName &p_action, bool p_exact) const;
	bool _just_pressed(const ActionRecord &p_record) const;
	bool _just_released(const ActionRecord &p_record) const;
	// Calls the dispatch callback with the input lock released.
	void _dispatch_unlocked(const Ref<InputEvent> &p_event);
	// Sets or clears a button's bit of mouse_button_mask; buttons outside
	// 1..64 change nothing and are reported.
	void _set_mouse_button_bit(MouseButton p_button, bool p_pressed);
	void _update_actions(const Ref<InputEvent> &p_event);

public:
	static Input *get_singleton() { return singleton; }
	static void set_display_server_hooks(const DisplayServerHooks &p_hooks) { display_server_hooks = p_hooks; }
	// The joypad key of a button or axis: device shifted left by 20, OR the
	// number.
	static int32_t joy_key(int p_device, int p_number) { return int32_t((uint32_t(p_device) << 20) | uint32_t(p_number)); }

	// Key and button state (under the input lock).
	bool is_anything_pressed() const;
	bool is_key_pressed(Key p_keycode) const;
	bool is_physical_key_pressed(Key p_keycode) const;
	bool is_key_label_pressed(Key p_keycode) const;
	bool is_mouse_button_pressed(MouseButton p_button) const;
	bool is_joy_button_pressed(int p_device, JoyButton p_button) const;

	// Action state.
	bool is_action_pressed(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_pressed(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_released(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_pressed_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact = false) const;
	bool is_action_just_released_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact = false) const;
	float get_action_raw_strength(const StringName &p_action, bool p_exact = false) const;
	float get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const;
	Vector2 get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone = -1.0f) const;

	void action_press(const StringName &p_action, float p_strength = 1.0f);
	void action_release(const StringName &p_action);
	// Recomputes the cached state of one action from its slots.
	void refresh_action_cache(const StringName &p_action, ActionRecord &p_record);

	// Mouse state and requests passed on to the display server.
	Vector2 get_mouse_position() const { return mouse_position; }
	Vector2 get_last_mouse_velocity();
	Vector2 get_last_mouse_screen_velocity();
	MouseButtonMask get_mouse_button_mask() const { return MouseButtonMask(mouse_button_mask); }
	void set_mouse_mode(MouseMode p_mode);
	MouseMode get_mouse_mode() const;
	void warp_mouse(const Vector2 &p_position);
	void set_default_cursor_shape(CursorShape p_shape);
	CursorShape get_default_cursor_shape() const { return default_cursor_shape; }
	CursorShape get_current_cursor_shape() const;
	void set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape = CURSOR_ARROW, const Vector2 &p_hotspot = Vector2());
	void vibrate_handheld(int p_duration_ms = 500, float p_amplitude = -1.0f);

	float get_joy_axis_value(int p_device, JoyAxis p_axis) const;
	void store_joy_axis_value(int p_device, JoyAxis p_axis, float p_value);

	// Event intake. Overridable so that tests can stand in for the input
	// system that device drivers talk to.
	virtual void parse_input_event(const Ref<InputEvent> &p_event);
	void flush_buffered_events();
	// Parses one event; entered with the input lock held.
	void _parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated);

	void set_use_accumulated_input(bool p_enable) { use_accumulated_input = p_enable; }
	bool is_using_accumulated_input() const { return use_accumulated_input; }
	void set_agile_event_flushing(bool p_enable) { agile_event_flushing = p_enable; }
	bool is_agile_event_flushing() const { return agile_event_flushing; }
	void set_emulate_touch_from_mouse(bool p_emulate) { emulate_touch_from_mouse = p_emulate; }
	bool is_emulating_touch_from_mouse() const { return emulate_touch_from_mouse; }
	void set_emulate_mouse_from_touch(bool p_emulate) { emulate_mouse_from_touch = p_emulate; }
	bool is_emulating_mouse_from_touch() const { return emulate_mouse_from_touch; }
	void set_legacy_just_pressed_behavior(bool p_enable) { legacy_just_pressed_behavior = p_enable; }
	bool is_legacy_just_pressed_behavior() const { return legacy_just_pressed_behavior; }
	void set_dispatch_callback(EventDispatchFunc p_callback) { dispatch_callback = p_callback; }
	EventDispatchFunc get_dispatch_callback() const { return dispatch_callback; }

	Input();
	~Input() override;
};

#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_map.h"
#include "core/os/os.h"

Input *Input::singleton = nullptr;
Input::DisplayServerHooks Input::display_server_hooks;

Input::Input() {
	singleton = this;
}

Input::~Input() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

// Frame counters; 0 before the engine object exists.
static uint64_t input_physics_frames() {
	const Engine *engine = Engine::get_singleton();
	return engine ? engine->get_physics_frames() : 0;
}

static uint64_t input_process_frames() {
	const Engine *engine = Engine::get_singleton();
	return engine ? engine->get_process_frames() : 0;
}

static bool input_in_physics_frame() {
	const Engine *engine = Engine::get_singleton();
	return engine && engine->is_in_physics_frame();
}

static uint64_t input_ticks_usec() {
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

// PointerVelocityTracker -----------------------------------------------------

Input::PointerVelocityTracker::PointerVelocityTracker() {
	reset();
}

void Input::PointerVelocityTracker::reset() {
	last_tick_usec = input_ticks_usec();
	velocity = Vector2();
	screen_velocity = Vector2();
	accumulated = Vector2();
	screen_accumulated = Vector2();
	accumulated_time = 0.0f;
}

void Input::PointerVelocityTracker::update(const Vector2 &p_delta, const Vector2 &p_screen_delta) {
	// The whole 64-bit difference: a pause longer than 2^32 microseconds
	// (about 71.6 minutes) must read as a pause, not as a few milliseconds.
	const uint64_t now = input_ticks_usec();
	const float elapsed = float(double(now - last_tick_usec) / 1000000.0);
	last_tick_usec = now;

	if (elapsed > max_gap) {
		velocity = Vector2();
		screen_velocity = Vector2();
		accumulated = p_delta;
		screen_accumulated = p_screen_delta;
		accumulated_time = 0.0f;
		return;
	}

	accumulated += p_delta;
	screen_accumulated += p_screen_delta;
	accumulated_time += elapsed;
	if (accumulated_time < min_window) {
		return;
	}
	velocity = accumulated / accumulated_time;
	screen_velocity = screen_accumulated / accumulated_time;
	accumulated = Vector2();
	screen_accumulated = Vector2();
	accumulated_time = 0.0f;
}

// Key and button state ---------------------------------------------------------

bool Input::is_anything_pressed() const {
	MutexLock lock(input_lock);
	if (pressed_keycodes.size() > 0 || pressed_joy_buttons.size() > 0 || mouse_button_mask != 0) {
		return true;
	}
	for (const KeyValue<StringName, ActionRecord> &kv : action_records) {
		if (kv.value.cached_pressed) {
			return true;
		}
	}
	return false;
}

bool Input::is_key_pressed(Key p_keycode) const {
	MutexLock lock(input_lock);
	return pressed_keycodes.find(p_keycode) != nullptr;
}

bool Input::is_physical_key_pressed(Key p_keycode) const {
	MutexLock lock(input_lock);
	return pressed_physical_keycodes.find(p_keycode) != nullptr;
}

bool Input::is_key_label_pressed(Key p_keycode) const {
	MutexLock lock(input_lock);
	return pressed_key_labels.find(p_keycode) != nullptr;
}

// The bit of a mouse button in the 64-bit held mask: button n is bit n - 1.
// Button 0 is reported as the mask conversion reports it; buttons beyond the
// mask give an index error. Either way there is no bit.
static bool input_mouse_button_bit(MouseButton p_button, uint64_t &r_bit) {
	if (p_button == MouseButton::NONE) {
		mouse_button_to_mask(p_button);
		return false;
	}
	const int64_t bit = int64_t(p_button) - 1;
	ERR_FAIL_INDEX_V(bit, 64, false);
	r_bit = uint64_t(1) << bit;
	return true;
}

bool Input::is_mouse_button_pressed(MouseButton p_button) const {
	MutexLock lock(input_lock);
	uint64_t bit = 0;
	return input_mouse_button_bit(p_button, bit) && (mouse_button_mask & bit) != 0;
}

void Input::_set_mouse_button_bit(MouseButton p_button, bool p_pressed) {
	uint64_t bit = 0;
	if (!input_mouse_button_bit(p_button, bit)) {
		return;
	}
	if (p_pressed) {
		mouse_button_mask |= bit;
	} else {
		mouse_button_mask &= ~bit;
	}
}

bool Input::is_joy_button_pressed(int p_device, JoyButton p_button) const {
	MutexLock lock(input_lock);
	return pressed_joy_buttons.find(joy_key(p_device, int(p_button))) != nullptr;
}

float Input::get_joy_axis_value(int p_device, JoyAxis p_axis) const {
	MutexLock lock(input_lock);
	const RBMap<int32_t, float>::Element *E = joy_axis_values.find(joy_key(p_device, int(p_axis)));
	return E ? E->value() : 0.0f;
}

void Input::store_joy_axis_value(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(input_lock);
	joy_axis_values[joy_key(p_device, int(p_axis))] = p_value;
}

// Action state -------------------------------------------------------------------

const Input::ActionRecord *Input::_checked_record(const StringName &p_action, bool p_exact) const {
	const ActionRecord *record = action_records.getptr(p_action);
	if (!record || (p_exact && !record->exact)) {
		return nullptr;
	}
	return record;
}

#define INPUT_CHECK_ACTION_V(m_retval)                                                                                          \
	ERR_FAIL_NULL_V(InputMap::get_singleton(), m_retval);                                                                      \
	ERR_FAIL_COND_V_MSG(!InputMap::get_singleton()->has_action(p_action), m_retval, InputMap::get_singleton()->missing_action_message(p_action))

bool Input::_just_pressed(const ActionRecord &p_record) const {
	if (legacy_just_pressed_behavior && !p_record.cached_pressed) {
		return false;
	}
	if (input_in_physics_frame()) {
		return p_record.press_physics_frame == input_physics_frames();
	}
	return p_record.press_process_frame == input_process_frames();
}

bool Input::_just_released(const ActionRecord &p_record) const {
	if (legacy_just_pressed_behavior && p_record.cached_pressed) {
		return false;
	}
	if (input_in_physics_frame()) {
		return p_record.release_physics_frame == input_physics_frames();
	}
	return p_record.release_process_frame == input_process_frames();
}

bool Input::is_action_pressed(const StringName &p_action, bool p_exact) const {
	INPUT_CHECK_ACTION_V(false);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record && record->cached_pressed;
}

bool Input::is_action_just_pressed(const StringName &p_action, bool p_exact) const {
	INPUT_CHECK_ACTION_V(false);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record && _just_pressed(*record);
}

bool Input::is_action_just_released(const StringName &p_action, bool p_exact) const {
	INPUT_CHECK_ACTION_V(false);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record && _just_released(*record);
}

bool Input::is_action_just_pressed_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact) const {
	INPUT_CHECK_ACTION_V(false);
	ERR_FAIL_REQUIRED_OBJECT_V(p_event, false);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record && record->press_event_id == p_event->get_instance_id() && _just_pressed(*record);
}

bool Input::is_action_just_released_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact) const {
	INPUT_CHECK_ACTION_V(false);
	ERR_FAIL_REQUIRED_OBJECT_V(p_event, false);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record && record->release_event_id == p_event->get_instance_id() && _just_released(*record);
}

float Input::get_action_strength(const StringName &p_action, bool p_exact) const {
	INPUT_CHECK_ACTION_V(0.0);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record ? record->cached_strength : 0.0f;
}

float Input::get_action_raw_strength(const StringName &p_action, bool p_exact) const {
	INPUT_CHECK_ACTION_V(0.0);
	const ActionRecord *record = _checked_record(p_action, p_exact);
	return record ? record->cached_raw_strength : 0.0f;
}

float Input::get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const {
	return get_action_strength(p_positive_action) - get_action_strength(p_negative_action);
}

Vector2 Input::get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone) const {
	Vector2 vector(
			get_action_raw_strength(p_positive_x) - get_action_raw_strength(p_negative_x),
			get_action_raw_strength(p_positive_y) - get_action_raw_strength(p_negative_y));

	float deadzone = p_deadzone;
	if (deadzone < 0.0f) {
		const InputMap *map = InputMap::get_singleton();
		ERR_FAIL_NULL_V(map, Vector2());
		deadzone = 0.25f * (map->action_get_deadzone(p_positive_x) + map->action_get_deadzone(p_negative_x) + map->action_get_deadzone(p_positive_y) + map->action_get_deadzone(p_negative_y));
	}

	const float length = vector.length();
	if (length <= deadzone) {
		return Vector2();
	}
	if (length > 1.0f) {
		return vector / length;
	}
	return vector * ((length - deadzone) / (1.0f - deadzone)) / length;
}

void Input::action_press(const StringName &p_action, float p_strength) {
	ERR_FAIL_NULL(InputMap::get_singleton());
	ERR_FAIL_COND_MSG(!InputMap::get_singleton()->has_action(p_action), InputMap::get_singleton()->missing_action_message(p_action));
	ActionRecord &record = action_records[p_action];
	if (!record.cached_pressed) {
		record.press_event_id = ObjectID();
		record.press_physics_frame = input_physics_frames() + 1;
		record.press_process_frame = input_process_frames();
	}
	record.exact = true;
	record.scripted_pressed = true;
	record.scripted_strength = Math::clamp(p_strength, 0.0f, 1.0f);
	refresh_action_cache(p_action, record);
}

void Input::action_release(const StringName &p_action) {
	ERR_FAIL_NULL(InputMap::get_singleton());
	ERR_FAIL_COND_MSG(!InputMap::get_singleton()->has_action(p_action), InputMap::get_singleton()->missing_action_message(p_action));
	ActionRecord &record = action_records[p_action];
	record.cached_pressed = false;
	record.cached_strength = 0.0f;
	record.cached_raw_strength = 0.0f;
	record.release_event_id = ObjectID();
	record.release_physics_frame = input_physics_frames() + 1;
	record.release_process_frame = input_process_frames();
	record.device_slots.clear();
	record.exact = true;
	record.scripted_pressed = false;
	record.scripted_strength = 0.0f;
}

void Input::refresh_action_cache(const StringName &p_action, ActionRecord &p_record) {
	p_record.cached_pressed = false;
	p_record.cached_strength = 0.0f;
	p_record.cached_raw_strength = 0.0f;

	const InputMap *map = InputMap::get_singleton();
	const int bound = map ? map->action_get_event_count(p_action) : 0;
	// Entries 0 to the binding count (the last for action events without an
	// index of their own), as far as the slots reach.
	const int last = Math::min(bound, MAX_EVENT - 1);
	for (const KeyValue<int, DeviceSlots> &kv : p_record.device_slots) {
		const DeviceSlots &slots = kv.value;
		for (int i = 0; i <= last; i++) {
			p_record.cached_pressed = p_record.cached_pressed || slots.pressed[i];
			p_record.cached_strength = Math::max(p_record.cached_strength, slots.strength[i]);
			p_record.cached_raw_strength = Math::max(p_record.cached_raw_strength, slots.raw_strength[i]);
		}
	}
	if (p_record.scripted_pressed) {
		p_record.cached_pressed = true;
		p_record.cached_strength = Math::max(p_record.cached_strength, p_record.scripted_strength);
		p_record.cached_raw_strength = Math::max(p_record.cached_raw_strength, p_record.scripted_strength);
	}
}

// Mouse and requests passed on ---------------------------------------------------

Vector2 Input::get_last_mouse_velocity() {
	mouse_velocity_tracker.update(Vector2(), Vector2());
	return mouse_velocity_tracker.velocity;
}

Vector2 Input::get_last_mouse_screen_velocity() {
	mouse_velocity_tracker.update(Vector2(), Vector2());
	return mouse_velocity_tracker.screen_velocity;
}

void Input::set_mouse_mode(MouseMode p_mode) {
	ERR_FAIL_INDEX(p_mode, MouseMode::MOUSE_MODE_MAX);
	if (display_server_hooks.mouse_set_mode) {
		display_server_hooks.mouse_set_mode(p_mode);
	}
}

Input::MouseMode Input::get_mouse_mode() const {
	return display_server_hooks.mouse_get_mode ? display_server_hooks.mouse_get_mode() : MOUSE_MODE_VISIBLE;
}

void Input::warp_mouse(const Vector2 &p_position) {
	if (display_server_hooks.warp_mouse) {
		display_server_hooks.warp_mouse(Vector2i(p_position));
	}
}

void Input::set_default_cursor_shape(CursorShape p_shape) {
	if (default_cursor_shape == p_shape) {
		return;
	}
	default_cursor_shape = p_shape;
	// A motion at the pointer makes the controls under it apply the shape.
	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_position(mouse_position);
	motion->set_global_position(mouse_position);
	motion->set_device(-2);
	parse_input_event(motion);
}

Input::CursorShape Input::get_current_cursor_shape() const {
	return display_server_hooks.cursor_get_shape ? display_server_hooks.cursor_get_shape() : CURSOR_ARROW;
}

void Input::set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) {
	ERR_FAIL_INDEX(p_shape, CursorShape::CURSOR_MAX);
	if (display_server_hooks.cursor_set_custom_image) {
		display_server_hooks.cursor_set_custom_image(p_cursor, p_shape, p_hotspot);
	}
}

void Input::vibrate_handheld(int p_duration_ms, float p_amplitude) {
	OS *os = OS::get_singleton();
	if (os) {
		os->vibrate_handheld(p_duration_ms, p_amplitude);
	}
}

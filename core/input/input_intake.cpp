// Input's event intake: buffering and merging, and the parse that updates the
// key, button, pointer and action state and delivers each event.

#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/input/input_event_gesture.h"
#include "core/input/input_event_joypad.h"
#include "core/input/input_event_key.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_event_touch.h"
#include "core/input/input_map.h"
#include "core/os/thread.h"

void Input::parse_input_event(const Ref<InputEvent> &p_event) {
	MutexLock lock(input_lock);
	ERR_FAIL_REQUIRED_OBJECT(p_event);

	if (use_accumulated_input) {
		if (event_buffer.size() > 0 && event_buffer.back()->get()->accumulate(p_event)) {
			return;
		}
		event_buffer.push_back(p_event);
	} else if (agile_event_flushing || !Thread::is_main_thread()) {
		// Events from other threads (MIDI) always wait for the main thread's
		// flush: the action state is read there without a lock.
		event_buffer.push_back(p_event);
	} else {
		_parse_input_event_impl(p_event, false);
	}
}

void Input::flush_buffered_events() {
	MutexLock lock(input_lock);
	while (event_buffer.size() > 0) {
		const Ref<InputEvent> event = event_buffer.front()->get();
		event_buffer.erase(event_buffer.front());
		_parse_input_event_impl(event, false);
	}
}

void Input::_dispatch_unlocked(const Ref<InputEvent> &p_event) {
	input_lock.unlock();
	dispatch_callback(p_event);
	input_lock.lock();
}

// Whether a binding's coordinates differ, NaN counting as a difference.
static bool input_position_differs(const Vector2 &p_a, const Vector2 &p_b) {
	return !(p_a.x == p_b.x) || !(p_a.y == p_b.y);
}

void Input::_parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated) {
	InputEvent *event = p_event.ptr();

	InputEventKey *key = Object::cast_to<InputEventKey>(event);
	if (key && !key->is_echo()) {
		const bool key_pressed = key->is_pressed();
		const struct {
			Key code;
			RBSet<Key> &set;
		} key_sets[] = {
			{ key->get_keycode(), pressed_keycodes },
			{ key->get_physical_keycode(), pressed_physical_keycodes },
			{ key->get_key_label(), pressed_key_labels },
		};
		for (const auto &entry : key_sets) {
			if (entry.code == KEY_NONE) {
				continue;
			}
			if (key_pressed) {
				entry.set.insert(entry.code);
			} else {
				entry.set.erase(entry.code);
			}
		}
	}

	InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(event);
	if (mb) {
		_set_mouse_button_bit(mb->get_button_index(), mb->is_pressed());
		if (input_position_differs(mb->get_global_position(), mouse_position)) {
			mouse_position = mb->get_global_position();
		}
		if (dispatch_callback && !p_is_emulated && emulate_touch_from_mouse && mb->get_button_index() == MouseButton::LEFT) {
			Ref<InputEventScreenTouch> touch;
			touch.instantiate();
			touch->set_pressed(mb->is_pressed());
			touch->set_canceled(mb->is_canceled());
			touch->set_position(mb->get_position());
			touch->set_double_tap(mb->is_double_click());
			touch->set_window_id(mb->get_window_id());
			touch->set_device(InputEvent::DEVICE_ID_EMULATION);
			_dispatch_unlocked(touch);
		}
	}

	InputEventMouseMotion *mm = Object::cast_to<InputEventMouseMotion>(event);
	if (mm) {
		if (input_position_differs(mm->get_global_position(), mouse_position)) {
			mouse_position = mm->get_global_position();
		}
		mouse_velocity_tracker.update(mm->get_relative(), mm->get_screen_relative());
		if (dispatch_callback && !p_is_emulated && emulate_touch_from_mouse && (mm->get_button_mask() & MouseButtonMask::LEFT) != MouseButtonMask::NONE) {
			Ref<InputEventScreenDrag> drag;
			drag.instantiate();
			drag->set_position(mm->get_global_position());
			drag->set_relative(mm->get_relative());
			drag->set_screen_relative(mm->get_screen_relative());
			drag->set_tilt(mm->get_tilt());
			drag->set_pen_inverted(mm->get_pen_inverted());
			drag->set_pressure(mm->get_pressure());
			drag->set_velocity(get_last_mouse_velocity());
			drag->set_screen_velocity(get_last_mouse_screen_velocity());
			drag->set_device(InputEvent::DEVICE_ID_EMULATION);
			_dispatch_unlocked(drag);
		}
	}

	InputEventScreenTouch *st = Object::cast_to<InputEventScreenTouch>(event);
	if (st) {
		if (st->is_pressed()) {
			touch_velocity_trackers[st->get_index()].reset();
		} else {
			touch_velocity_trackers.erase(st->get_index());
		}

		if (emulate_mouse_from_touch) {
			bool translate = false;
			if (st->is_pressed()) {
				if (touch_mouse_index == -1) {
					translate = true;
					touch_mouse_index = st->get_index();
				}
			} else if (st->get_index() == touch_mouse_index) {
				translate = true;
				touch_mouse_index = -1;
			}
			if (translate) {
				Ref<InputEventMouseButton> button;
				button.instantiate();
				button->set_device(InputEvent::DEVICE_ID_EMULATION);
				button->set_position(st->get_position());
				button->set_global_position(st->get_position());
				button->set_pressed(st->is_pressed());
				button->set_canceled(st->is_canceled());
				button->set_button_index(MouseButton::LEFT);
				button->set_double_click(st->is_double_tap());
				button->set_window_id(st->get_window_id());
				uint64_t mask = mouse_button_mask & ~uint64_t(1);
				if (st->is_pressed()) {
					mask |= 1;
				}
				button->set_button_mask(MouseButtonMask(mask));
				_parse_input_event_impl(button, true);
			}
		}
	}

	InputEventScreenDrag *sd = Object::cast_to<InputEventScreenDrag>(event);
	if (sd) {
		PointerVelocityTracker &tracker = touch_velocity_trackers[sd->get_index()];
		tracker.update(sd->get_relative(), sd->get_screen_relative());
		sd->set_velocity(tracker.velocity);
		sd->set_screen_velocity(tracker.screen_velocity);

		if (emulate_mouse_from_touch && sd->get_index() == touch_mouse_index) {
			Ref<InputEventMouseMotion> motion;
			motion.instantiate();
			motion->set_device(InputEvent::DEVICE_ID_EMULATION);
			motion->set_tilt(sd->get_tilt());
			motion->set_pen_inverted(sd->get_pen_inverted());
			motion->set_pressure(sd->get_pressure());
			motion->set_position(sd->get_position());
			motion->set_global_position(sd->get_position());
			motion->set_relative(sd->get_relative());
			motion->set_screen_relative(sd->get_screen_relative());
			motion->set_velocity(sd->get_velocity());
			motion->set_screen_velocity(sd->get_screen_velocity());
			motion->set_button_mask(MouseButtonMask(mouse_button_mask));
			motion->set_window_id(sd->get_window_id());
			_parse_input_event_impl(motion, true);
		}
	}

	InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(event);
	if (jb) {
		const int32_t joy = joy_key(jb->get_device(), int(jb->get_button_index()));
		if (jb->is_pressed()) {
			pressed_joy_buttons.insert(joy);
		} else {
			pressed_joy_buttons.erase(joy);
		}
	}

	InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(event);
	if (jm) {
		store_joy_axis_value(jm->get_device(), jm->get_axis(), jm->get_axis_value());
	}

	// Gestures are delivered once, with every other event, below: delivering
	// them here too would apply each pinch or pan twice.

	_update_actions(p_event);

	if (dispatch_callback) {
		_dispatch_unlocked(p_event);
	}
}

void Input::_update_actions(const Ref<InputEvent> &p_event) {
	InputMap *map = InputMap::get_singleton();
	if (!map) {
		return;
	}
	const uint64_t physics_frame = Engine::get_singleton() ? Engine::get_singleton()->get_physics_frames() : 0;
	const uint64_t process_frame = Engine::get_singleton() ? Engine::get_singleton()->get_process_frames() : 0;
	const InputEventKind kind = p_event->get_event_kind();

	for (const KeyValue<StringName, InputMap::Action> &kv : map->get_action_map()) {
		const StringName &action = kv.key;
		int event_index = -1;
		if (!map->event_get_action_status(p_event, action, false, nullptr, nullptr, nullptr, &event_index) || event_index == -1) {
			continue;
		}
		// An index beyond the slots (an action with more bindings than the
		// slots hold) skips that action only: the event still reaches the
		// other actions and the windows.
		if (event_index < 0 || event_index >= MAX_EVENT) {
			print_error_full("_parse_input_event_impl", __FILE__, __LINE__, "Condition \"event_index >= (int)MAX_EVENT\" is true.", vformat("Input singleton does not support more than %d events assigned to an action.", MAX_EVENT));
			continue;
		}

		const bool holds = p_event->is_action_pressed(action, true, false);
		ActionRecord &record = action_records[action];
		DeviceSlots &slots = record.device_slots[p_event->get_device()];
		float raw_strength = 0.0f;
		if (!map->event_get_action_status(p_event, action, false, nullptr, nullptr, &raw_strength, nullptr)) {
			raw_strength = 0.0f;
		}
		slots.pressed[event_index] = holds;
		slots.strength[event_index] = p_event->get_action_strength(action, false);
		slots.raw_strength[event_index] = raw_strength;
		slots.kind[event_index] = kind;

		if (!holds) {
			record.scripted_pressed = false;
			record.scripted_strength = 0.0f;
		}
		record.exact = map->event_is_action(p_event, action, true);

		const bool was_pressed = record.cached_pressed;
		refresh_action_cache(action, record);
		if (record.cached_pressed && !was_pressed) {
			record.press_event_id = p_event->get_instance_id();
			record.press_physics_frame = physics_frame + 1;
			record.press_process_frame = process_frame;
		} else if (!record.cached_pressed && was_pressed) {
			record.release_event_id = p_event->get_instance_id();
			record.release_physics_frame = physics_frame + 1;
			record.release_process_frame = process_frame;
		}
	}
}

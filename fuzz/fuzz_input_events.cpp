// Fuzz target for the input system: the bytes decode into an InputMap
// (actions with dead zones and bindings, action events naming actions, more
// bindings than an action's slots hold) and then into a stream of events with
// arbitrary field values. Each event goes through parse_input_event, with
// flushes, action presses and releases in between; every text form, the
// transformed copies and the action queries run on the way. Whatever the
// values, nothing may read outside a table or an array.

#include "core/input/input.h"
#include "core/input/input_event_action.h"
#include "core/input/input_event_gesture.h"
#include "core/input/input_event_joypad.h"
#include "core/input/input_event_key.h"
#include "core/input/input_event_midi.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_event_touch.h"
#include "core/input/input_map.h"
#include "core/math/transform_2d.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	// Out-of-range fields report errors by design; keep the output quiet.
	print_error_enabled = false;
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

namespace {

constexpr int MAX_ACTIONS = 6;
// Above the 32 slots of an action, so the overfull path is reached.
constexpr int MAX_BINDINGS = 36;

class ByteReader {
	const uint8_t *data;
	size_t size;
	size_t pos = 0;

public:
	ByteReader(const uint8_t *p_data, size_t p_size) :
			data(p_data), size(p_size) {}
	bool at_end() const { return pos >= size; }
	uint8_t u8() { return pos < size ? data[pos++] : 0; }
	uint32_t u32() {
		uint32_t v = 0;
		for (int i = 0; i < 4; i++) {
			v |= uint32_t(u8()) << (8 * i);
		}
		return v;
	}
	int32_t i32() { return int32_t(u32()); }
	// Any bit pattern, NaN and infinities included.
	float f32() {
		const uint32_t bits = u32();
		float v;
		memcpy(&v, &bits, sizeof(v));
		return v;
	}
	Vector2 vec2() {
		const float x = f32();
		return Vector2(x, f32());
	}
};

StringName action_name(int p_index) {
	return StringName(String("a") + String::num_int64(p_index));
}

void set_modifiers(InputEventWithModifiers *p_event, uint8_t p_bits) {
	p_event->set_shift_pressed(p_bits & 1);
	p_event->set_alt_pressed(p_bits & 2);
	p_event->set_ctrl_pressed(p_bits & 4);
	p_event->set_meta_pressed(p_bits & 8);
	p_event->set_command_or_control_autoremap(p_bits & 16);
}

Ref<InputEvent> make_event(ByteReader &r) {
	const uint8_t kind = r.u8() % 11;
	Ref<InputEvent> event;
	switch (kind) {
		case 0: {
			Ref<InputEventKey> key;
			key.instantiate();
			key->set_keycode(Key(r.u32()));
			key->set_physical_keycode(Key(r.u32()));
			key->set_key_label(Key(r.u32()));
			key->set_unicode(char32_t(r.u32()));
			key->set_location(KeyLocation(r.u32()));
			const uint8_t flags = r.u8();
			key->set_pressed(flags & 1);
			key->set_echo(flags & 2);
			set_modifiers(key.ptr(), r.u8());
			event = key;
		} break;
		case 1: {
			Ref<InputEventMouseButton> button;
			button.instantiate();
			button->set_button_index(MouseButton(r.i32()));
			const uint64_t low = r.u32();
			button->set_button_mask(MouseButtonMask(int64_t(low | (uint64_t(r.u32()) << 32))));
			button->set_position(r.vec2());
			button->set_global_position(r.vec2());
			button->set_factor(r.f32());
			const uint8_t flags = r.u8();
			button->set_pressed(flags & 1);
			button->set_canceled(flags & 2);
			button->set_double_click(flags & 4);
			set_modifiers(button.ptr(), r.u8());
			event = button;
		} break;
		case 2: {
			Ref<InputEventMouseMotion> motion;
			motion.instantiate();
			motion->set_button_mask(MouseButtonMask(int64_t(r.u32())));
			motion->set_position(r.vec2());
			motion->set_global_position(r.vec2());
			motion->set_relative(r.vec2());
			motion->set_screen_relative(r.vec2());
			motion->set_velocity(r.vec2());
			motion->set_tilt(r.vec2());
			motion->set_pressure(r.f32());
			motion->set_pen_inverted(r.u8() & 1);
			set_modifiers(motion.ptr(), r.u8());
			event = motion;
		} break;
		case 3: {
			Ref<InputEventJoypadButton> button;
			button.instantiate();
			button->set_button_index(JoyButton(r.i32()));
			button->set_pressure(r.f32());
			button->set_pressed(r.u8() & 1);
			event = button;
		} break;
		case 4: {
			Ref<InputEventJoypadMotion> motion;
			motion.instantiate();
			motion->set_axis(JoyAxis(r.i32()));
			motion->set_axis_value(r.f32());
			event = motion;
		} break;
		case 5: {
			Ref<InputEventScreenTouch> touch;
			touch.instantiate();
			touch->set_index(r.i32());
			touch->set_position(r.vec2());
			const uint8_t flags = r.u8();
			touch->set_pressed(flags & 1);
			touch->set_canceled(flags & 2);
			touch->set_double_tap(flags & 4);
			event = touch;
		} break;
		case 6: {
			Ref<InputEventScreenDrag> drag;
			drag.instantiate();
			drag->set_index(r.i32());
			drag->set_position(r.vec2());
			drag->set_relative(r.vec2());
			drag->set_screen_relative(r.vec2());
			drag->set_velocity(r.vec2());
			drag->set_tilt(r.vec2());
			drag->set_pressure(r.f32());
			event = drag;
		} break;
		case 7: {
			Ref<InputEventAction> action;
			action.instantiate();
			// Names past the map's actions are missing actions.
			action->set_action(action_name(r.u8() % (MAX_ACTIONS + 2)));
			action->set_pressed(r.u8() & 1);
			action->set_strength(r.f32());
			action->set_event_index(r.i32());
			event = action;
		} break;
		case 8: {
			Ref<InputEventMagnifyGesture> magnify;
			magnify.instantiate();
			magnify->set_position(r.vec2());
			magnify->set_factor(r.f32());
			set_modifiers(magnify.ptr(), r.u8());
			event = magnify;
		} break;
		case 9: {
			Ref<InputEventPanGesture> pan;
			pan.instantiate();
			pan->set_position(r.vec2());
			pan->set_delta(r.vec2());
			set_modifiers(pan.ptr(), r.u8());
			event = pan;
		} break;
		default: {
			Ref<InputEventMIDI> midi;
			midi.instantiate();
			midi->set_channel(r.i32());
			midi->set_message(MIDIMessage(r.i32()));
			midi->set_pitch(r.i32());
			midi->set_velocity(r.i32());
			midi->set_instrument(r.i32());
			midi->set_pressure(r.i32());
			midi->set_controller_number(r.i32());
			midi->set_controller_value(r.i32());
			event = midi;
		} break;
	}
	event->set_device(r.i32());
	if (InputEventFromWindow *from_window = Object::cast_to<InputEventFromWindow>(event.ptr())) {
		from_window->set_window_id(int64_t(r.i32()));
	}
	return event;
}

// Runs every text form and the transformed copy; the results are discarded.
void touch_texts(const Ref<InputEvent> &p_event) {
	(void)p_event->as_text();
	(void)p_event->to_string();
	if (const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr())) {
		(void)key->as_text_keycode();
		(void)key->as_text_physical_keycode();
		(void)key->as_text_key_label();
		(void)key->as_text_location();
	}
	const Ref<InputEvent> copy = p_event->xformed_by(Transform2D(0.5f, Vector2(3, -2)), Vector2(1, 1));
	if (copy.is_valid()) {
		(void)copy->as_text();
	}
}

void dispatched(const Ref<InputEvent> &p_event) {
	touch_texts(p_event);
}

void query_actions(Input *p_input, InputMap *p_map, const Ref<InputEvent> &p_event) {
	for (int i = 0; i < MAX_ACTIONS + 1; i++) {
		const StringName action = action_name(i);
		if (!p_map->has_action(action)) {
			continue;
		}
		(void)p_input->is_action_pressed(action);
		(void)p_input->is_action_pressed(action, true);
		(void)p_input->is_action_just_pressed(action);
		(void)p_input->is_action_just_released(action);
		(void)p_input->is_action_just_pressed_by_event(action, p_event);
		(void)p_input->get_action_strength(action);
		(void)p_input->get_action_raw_strength(action);
		(void)p_event->is_action_pressed(action, true, false);
		(void)p_event->get_action_strength(action);
		bool pressed = false;
		float strength = 0.0f;
		float raw = 0.0f;
		int index = -1;
		(void)p_map->event_get_action_status(p_event, action, false, &pressed, &strength, &raw, &index);
		(void)p_map->get_action_description(action);
	}
	const StringName a0 = action_name(0);
	const StringName a1 = action_name(1);
	if (p_map->has_action(a0) && p_map->has_action(a1)) {
		(void)p_input->get_axis(a0, a1);
		(void)p_input->get_vector(a0, a1, a0, a1);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	ByteReader r(p_data, p_size);
	InputMap *map = memnew(InputMap);
	Input *input = memnew(Input);
	input->set_dispatch_callback(&dispatched);

	const uint8_t flags = r.u8();
	input->set_use_accumulated_input(flags & 1);
	input->set_agile_event_flushing(flags & 2);
	input->set_emulate_touch_from_mouse(flags & 4);
	input->set_emulate_mouse_from_touch(flags & 8);
	input->set_legacy_just_pressed_behavior(flags & 16);

	const int actions = r.u8() % (MAX_ACTIONS + 1);
	for (int i = 0; i < actions; i++) {
		map->add_action(action_name(i), r.f32());
		const int bindings = r.u8() % (MAX_BINDINGS + 1);
		for (int b = 0; b < bindings && !r.at_end(); b++) {
			map->action_add_event(action_name(i), make_event(r));
		}
	}

	while (!r.at_end()) {
		const uint8_t step = r.u8();
		switch (step % 8) {
			case 0:
				input->flush_buffered_events();
				break;
			case 1:
				input->action_press(action_name(r.u8() % (MAX_ACTIONS + 1)), r.f32());
				break;
			case 2:
				input->action_release(action_name(r.u8() % (MAX_ACTIONS + 1)));
				break;
			case 3: {
				const StringName action = action_name(r.u8() % (MAX_ACTIONS + 1));
				if (map->has_action(action) && (step & 8)) {
					map->erase_action(action);
				} else if (map->has_action(action)) {
					map->action_erase_event(action, make_event(r));
				}
			} break;
			default: {
				const Ref<InputEvent> event = make_event(r);
				touch_texts(event);
				input->parse_input_event(event);
				query_actions(input, map, event);
				(void)input->is_mouse_button_pressed(MouseButton(r.i32()));
				(void)input->is_joy_button_pressed(event->get_device(), JoyButton(r.i32()));
			} break;
		}
	}
	input->flush_buffered_events();
	(void)input->is_anything_pressed();
	(void)input->get_last_mouse_velocity();

	memdelete(input);
	memdelete(map);
	return 0;
}

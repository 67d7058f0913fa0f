#pragma once

// Test support: the input classes registered once, a fixture with error
// capture, an engine (frame counters), an input map and the Input singleton,
// and short constructors of events.

#include "core/config/engine.h"
#include "core/input/input.h"
#include "core/input/input_event_action.h"
#include "core/input/input_event_gesture.h"
#include "core/input/input_event_joypad.h"
#include "core/input/input_event_key.h"
#include "core/input/input_event_midi.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_event_touch.h"
#include "core/input/input_map.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"
#include "tests/core/io/resource_test_classes.h"

#include <string>
#include <vector>

template <typename T>
inline void register_input_test_class() {
	if (!ClassDB::class_exists(T::get_class_static())) {
		ClassDB::register_class<T>();
	}
}

inline void register_input_test_classes() {
	register_resource_test_classes();
	register_input_test_class<InputEventKey>();
	register_input_test_class<InputEventMouseButton>();
	register_input_test_class<InputEventMouseMotion>();
	register_input_test_class<InputEventJoypadButton>();
	register_input_test_class<InputEventJoypadMotion>();
	register_input_test_class<InputEventScreenTouch>();
	register_input_test_class<InputEventScreenDrag>();
	register_input_test_class<InputEventAction>();
	register_input_test_class<InputEventMagnifyGesture>();
	register_input_test_class<InputEventPanGesture>();
	register_input_test_class<InputEventMIDI>();
	register_input_test_class<InputMap>();
}

// Every event the dispatch callback received, as object text forms.
struct DispatchLog {
	static std::vector<std::string> texts;
	static std::vector<Ref<InputEvent>> events;
	static void record(const Ref<InputEvent> &p_event) {
		texts.push_back(utf8_text(p_event->to_string()));
		events.push_back(p_event);
	}
	static void clear() {
		texts.clear();
		events.clear();
	}
};
inline std::vector<std::string> DispatchLog::texts;
inline std::vector<Ref<InputEvent>> DispatchLog::events;

class InputTest : public CaptureTest {
protected:
	Engine *engine = nullptr;
	InputMap *map = nullptr;
	Input *input = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		register_input_test_classes();
		engine = new Engine;
		map = memnew(InputMap);
		input = memnew(Input);
		DispatchLog::clear();
	}
	void TearDown() override {
		DispatchLog::clear();
		memdelete(input);
		memdelete(map);
		delete engine;
		CaptureTest::TearDown();
	}

	TestOS *test_os() { return static_cast<TestOS *>(os); }

	// Events parsed at once, as with buffering off on the main thread.
	void parse_now(const Ref<InputEvent> &p_event) {
		input->set_use_accumulated_input(false);
		input->parse_input_event(p_event);
	}

	static Ref<InputEventKey> key(Key p_keycode, bool p_pressed = true) {
		Ref<InputEventKey> ev;
		ev.instantiate();
		ev->set_keycode(p_keycode);
		ev->set_pressed(p_pressed);
		return ev;
	}
	static Ref<InputEventMouseButton> mouse_button(MouseButton p_button, bool p_pressed = true) {
		Ref<InputEventMouseButton> ev;
		ev.instantiate();
		ev->set_button_index(p_button);
		ev->set_pressed(p_pressed);
		return ev;
	}
	static Ref<InputEventMouseMotion> mouse_motion(const Vector2 &p_relative, MouseButtonMask p_mask = MouseButtonMask::NONE) {
		Ref<InputEventMouseMotion> ev;
		ev.instantiate();
		ev->set_relative(p_relative);
		ev->set_screen_relative(p_relative);
		ev->set_button_mask(p_mask);
		return ev;
	}
	static Ref<InputEventJoypadMotion> joy_motion(JoyAxis p_axis, float p_value, int p_device = 0) {
		Ref<InputEventJoypadMotion> ev;
		ev.instantiate();
		ev->set_axis(p_axis);
		ev->set_axis_value(p_value);
		ev->set_device(p_device);
		return ev;
	}
	static Ref<InputEventJoypadButton> joy_button(JoyButton p_button, bool p_pressed = true, int p_device = 0) {
		Ref<InputEventJoypadButton> ev;
		ev.instantiate();
		ev->set_button_index(p_button);
		ev->set_pressed(p_pressed);
		ev->set_device(p_device);
		return ev;
	}
	static Ref<InputEventScreenTouch> touch(int p_index, bool p_pressed, const Vector2 &p_position = Vector2()) {
		Ref<InputEventScreenTouch> ev;
		ev.instantiate();
		ev->set_index(p_index);
		ev->set_pressed(p_pressed);
		ev->set_position(p_position);
		return ev;
	}
	static Ref<InputEventScreenDrag> drag(int p_index, const Vector2 &p_relative) {
		Ref<InputEventScreenDrag> ev;
		ev.instantiate();
		ev->set_index(p_index);
		ev->set_relative(p_relative);
		ev->set_screen_relative(p_relative);
		return ev;
	}
	static Ref<InputEventAction> action_event(const StringName &p_action, bool p_pressed, float p_strength = 1.0f) {
		Ref<InputEventAction> ev;
		ev.instantiate();
		ev->set_action(p_action);
		ev->set_pressed(p_pressed);
		ev->set_strength(p_strength);
		return ev;
	}
};

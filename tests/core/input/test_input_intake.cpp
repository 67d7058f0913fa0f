// Input event intake: buffering and merging with the last buffered event,
// agile flushing, flushes that read the buffer anew, touch-from-mouse and
// mouse-from-touch emulation in their order, drag velocities from the
// tracker, gestures delivered once, events from other threads, and actions
// with more bindings than slots.

#include "tests/core/input/input_test_support.h"

#include "core/os/thread.h"

#include <gtest/gtest.h>

class InputIntakeTest : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		input->set_dispatch_callback(&DispatchLog::record);
	}
	static std::vector<std::string> delivered_classes() {
		std::vector<std::string> classes;
		for (const Ref<InputEvent> &ev : DispatchLog::events) {
			classes.push_back(utf8_text(ev->get_class()));
		}
		return classes;
	}
};

TEST_F(InputIntakeTest, BufferingMergesOnlyWithTheLastEvent) {
	input->parse_input_event(mouse_motion(Vector2(1, 0)));
	input->parse_input_event(mouse_motion(Vector2(2, 0)));
	input->parse_input_event(key(KEY_A));
	input->parse_input_event(mouse_motion(Vector2(4, 0)));
	EXPECT_TRUE(DispatchLog::events.empty());
	EXPECT_FALSE(input->is_key_pressed(KEY_A));
	input->flush_buffered_events();
	ASSERT_EQ(DispatchLog::events.size(), 3u);
	EXPECT_EQ(Object::cast_to<InputEventMouseMotion>(DispatchLog::events[0].ptr())->get_relative(), Vector2(3, 0));
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseMotion", "InputEventKey", "InputEventMouseMotion" }));
	EXPECT_TRUE(input->is_key_pressed(KEY_A));

	// Agile flushing without accumulation keeps every event, unmerged.
	DispatchLog::clear();
	input->set_use_accumulated_input(false);
	input->set_agile_event_flushing(true);
	input->parse_input_event(mouse_motion(Vector2(1, 0)));
	input->parse_input_event(mouse_motion(Vector2(1, 0)));
	EXPECT_TRUE(DispatchLog::events.empty());
	input->flush_buffered_events();
	EXPECT_EQ(DispatchLog::events.size(), 2u);

	// Neither: parsed and delivered at once.
	DispatchLog::clear();
	input->set_agile_event_flushing(false);
	input->parse_input_event(key(KEY_B));
	EXPECT_EQ(DispatchLog::events.size(), 1u);

	input->parse_input_event(Ref<InputEvent>());
	EXPECT_EQ(single_report(take_err(), "parse_input_event", "core/input/input_intake.cpp"), "ERROR: Required object \"p_event\" is null.");
}

// A callback that hands a second event in while the first is delivered.
static void refeed_once(const Ref<InputEvent> &p_event) {
	DispatchLog::record(p_event);
	if (DispatchLog::events.size() == 1) {
		Ref<InputEventKey> k;
		k.instantiate();
		k->set_keycode(KEY_Z);
		k->set_pressed(true);
		Input::get_singleton()->parse_input_event(k);
	}
}

TEST_F(InputIntakeTest, FlushReadsTheBufferAnew) {
	input->set_dispatch_callback(&refeed_once);
	input->parse_input_event(key(KEY_A));
	input->flush_buffered_events();
	EXPECT_EQ(DispatchLog::events.size(), 2u);
	EXPECT_TRUE(input->is_key_pressed(KEY_Z));
}

TEST_F(InputIntakeTest, EchoKeysChangeNoSetButUpdateActionsAndAreDelivered) {
	map->add_action("a");
	map->action_add_event("a", key(KEY_A, false));
	Ref<InputEventKey> echo = key(KEY_A);
	echo->set_echo(true);
	parse_now(echo);
	EXPECT_FALSE(input->is_key_pressed(KEY_A));
	EXPECT_TRUE(input->is_action_pressed("a"));
	EXPECT_EQ(DispatchLog::events.size(), 1u);
}

TEST_F(InputIntakeTest, TouchFromMouse) {
	input->set_emulate_touch_from_mouse(true);
	Ref<InputEventMouseButton> left = mouse_button(MouseButton::LEFT);
	left->set_position(Vector2(5, 6));
	left->set_global_position(Vector2(50, 60));
	left->set_double_click(true);
	left->set_window_id(3);
	parse_now(left);
	ASSERT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventScreenTouch", "InputEventMouseButton" }));
	EXPECT_EQ(DispatchLog::texts[0], "InputEventScreenTouch: index=0, pressed=true, canceled=false, position=((5.0, 6.0)), double_tap=true long_press=false");
	EXPECT_EQ(DispatchLog::events[0]->get_device(), -1);
	EXPECT_EQ(Object::cast_to<InputEventScreenTouch>(DispatchLog::events[0].ptr())->get_window_id(), 3);

	DispatchLog::clear();
	parse_now(mouse_button(MouseButton::RIGHT));
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseButton" }));

	DispatchLog::clear();
	Ref<InputEventMouseMotion> held = mouse_motion(Vector2(2, 0), MouseButtonMask::LEFT);
	held->set_global_position(Vector2(9, 9));
	held->set_window_id(3);
	parse_now(held);
	ASSERT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventScreenDrag", "InputEventMouseMotion" }));
	const InputEventScreenDrag *emulated_drag = Object::cast_to<InputEventScreenDrag>(DispatchLog::events[0].ptr());
	EXPECT_EQ(emulated_drag->get_position(), Vector2(9, 9));
	EXPECT_EQ(emulated_drag->get_relative(), Vector2(2, 0));
	EXPECT_EQ(emulated_drag->get_window_id(), 0);
	EXPECT_EQ(input->get_mouse_position(), Vector2(9, 9));

	// Mouse events the intake made from touches are never turned back.
	input->set_emulate_mouse_from_touch(true);
	DispatchLog::clear();
	parse_now(touch(0, true));
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseButton", "InputEventScreenTouch" }));
}

TEST_F(InputIntakeTest, MouseFromTouch) {
	input->set_emulate_mouse_from_touch(true);
	map->add_action("click");
	// Emulated events come from device -1: a binding for every device.
	Ref<InputEventMouseButton> any_left = mouse_button(MouseButton::LEFT, false);
	any_left->set_device(InputEvent::DEVICE_ID_EMULATION);
	map->action_add_event("click", any_left);

	Ref<InputEventScreenTouch> down3 = touch(3, true, Vector2(7, 8));
	down3->set_double_tap(true);
	parse_now(down3);
	ASSERT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseButton", "InputEventScreenTouch" }));
	EXPECT_EQ(DispatchLog::texts[0], "InputEventMouseButton: button_index=1 (Left Mouse Button), mods=none, pressed=true, canceled=false, position=((7.0, 8.0)), button_mask=1, double_click=true");
	EXPECT_EQ(DispatchLog::events[0]->get_device(), -1);
	EXPECT_TRUE(input->is_mouse_button_pressed(MouseButton::LEFT));
	EXPECT_TRUE(input->is_action_pressed("click"));

	DispatchLog::clear();
	parse_now(touch(5, true));
	parse_now(drag(5, Vector2(1, 1)));
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventScreenTouch", "InputEventScreenDrag" }));

	DispatchLog::clear();
	parse_now(drag(3, Vector2(2, 0)));
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseMotion", "InputEventScreenDrag" }));

	DispatchLog::clear();
	Ref<InputEventScreenTouch> cancel3 = touch(3, true);
	cancel3->set_canceled(true);
	parse_now(cancel3);
	ASSERT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseButton", "InputEventScreenTouch" }));
	const InputEventMouseButton *release = Object::cast_to<InputEventMouseButton>(DispatchLog::events[0].ptr());
	EXPECT_TRUE(release->is_canceled());
	EXPECT_FALSE(input->is_mouse_button_pressed(MouseButton::LEFT));
	EXPECT_FALSE(input->is_action_pressed("click"));

	// The slot is free again: the next touch stands for the mouse.
	DispatchLog::clear();
	parse_now(touch(5, true));
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMouseButton", "InputEventScreenTouch" }));
}

TEST_F(InputIntakeTest, DragVelocitiesComeFromTheTracker) {
	Ref<InputEventScreenDrag> d = drag(9, Vector2(10, 0));
	d->set_velocity(Vector2(123, 456));
	d->set_screen_velocity(Vector2(7, 7));
	parse_now(d);
	EXPECT_EQ(d->get_velocity(), Vector2());
	EXPECT_EQ(d->get_screen_velocity(), Vector2());
	test_os()->ticks_usec += 200000;
	Ref<InputEventScreenDrag> later = drag(9, Vector2(10, 0));
	parse_now(later);
	EXPECT_NEAR(later->get_velocity().x, 100.0f, 1e-3);
}

TEST_F(InputIntakeTest, GesturesAreDeliveredOnce) {
	Ref<InputEventMagnifyGesture> pinch;
	pinch.instantiate();
	pinch->set_factor(1.2f);
	parse_now(pinch);
	Ref<InputEventPanGesture> pan;
	pan.instantiate();
	parse_now(pan);
	EXPECT_EQ(delivered_classes(), std::vector<std::string>({ "InputEventMagnifyGesture", "InputEventPanGesture" }));
}

TEST_F(InputIntakeTest, ActionEventsUseTheirIndexOrTheLastSlot) {
	map->add_action("a");
	map->action_add_event("a", key(KEY_A, false));
	Ref<InputEventAction> beyond = action_event("a", true);
	beyond->set_event_index(5);
	parse_now(beyond);
	EXPECT_FALSE(input->is_action_pressed("a"));
	parse_now(action_event("a", true, 0.4f));
	EXPECT_TRUE(input->is_action_pressed("a"));
	EXPECT_FLOAT_EQ(input->get_action_strength("a"), 0.4f);
	Ref<InputEventAction> out_of_slots = action_event("a", true);
	out_of_slots->set_event_index(40);
	parse_now(out_of_slots);
	EXPECT_EQ(report_heads(take_err())[0], "ERROR: Input singleton does not support more than 32 events assigned to an action.");
}

TEST_F(InputIntakeTest, AnOverfullActionIsSkippedAndTheEventStillDelivered) {
	map->add_action("overfull");
	for (int i = 0; i < 33; i++) {
		map->action_add_event("overfull", joy_button(JoyButton(i), false));
	}
	map->add_action("later");
	map->action_add_event("later", joy_button(JoyButton(32), false));

	parse_now(joy_button(JoyButton(32), true));
	EXPECT_EQ(single_report(take_err(), "_parse_input_event_impl", "core/input/input_intake.cpp"), "ERROR: Input singleton does not support more than 32 events assigned to an action.");
	EXPECT_TRUE(input->is_action_pressed("later"));
	EXPECT_FALSE(input->is_action_pressed("overfull"));
	EXPECT_EQ(DispatchLog::events.size(), 1u);
}

TEST_F(InputIntakeTest, EventsFromOtherThreadsWaitForTheMainThread) {
	map->add_action("note");
	input->set_use_accumulated_input(false);
	struct Feed {
		static void run(void *p_input) {
			Ref<InputEventMIDI> m;
			m.instantiate();
			m->set_message(MIDIMessage::NOTE_ON);
			static_cast<Input *>(p_input)->parse_input_event(m);
		}
	};
	Thread thread;
	thread.start(&Feed::run, input);
	thread.wait_to_finish();
	EXPECT_TRUE(DispatchLog::events.empty());
	input->flush_buffered_events();
	ASSERT_EQ(DispatchLog::events.size(), 1u);
	EXPECT_EQ(DispatchLog::texts[0], "InputEventMIDI: Note On: channel=0, pitch=0, velocity=0");
}

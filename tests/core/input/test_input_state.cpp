// Input state and queries: key, button and joypad sets, action records
// stamped with frames, just pressed and released in both modes and by event,
// the exact flag, strengths over devices and the scripted press, axes and
// vectors, the pointer velocity tracker and the requests passed on to the
// display server.

#include "tests/core/input/input_test_support.h"

#include <gtest/gtest.h>

class InputStateTest : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		map->add_action("a");
		map->action_add_event("a", key(KEY_A, false));
	}
	// Ends the frame as the main loop does after its physics steps.
	void next_process_frame() { engine->increment_process_frames(); }
	void physics_step_begin() {
		engine->increment_physics_frames();
		engine->set_in_physics_frame(true);
	}
	void physics_step_end() { engine->set_in_physics_frame(false); }
};

TEST_F(InputStateTest, KeyButtonAndJoypadSets) {
	Ref<InputEventKey> k = key(KEY_NONE);
	k->set_physical_keycode(KEY_Q);
	parse_now(k);
	EXPECT_TRUE(input->is_physical_key_pressed(KEY_Q));
	EXPECT_FALSE(input->is_key_pressed(KEY_Q));
	EXPECT_FALSE(input->is_anything_pressed()); // Physical codes do not count.

	parse_now(key(KEY_W));
	EXPECT_TRUE(input->is_key_pressed(KEY_W));
	EXPECT_TRUE(input->is_anything_pressed());
	Ref<InputEventKey> echo_release = key(KEY_W, false);
	echo_release->set_echo(true);
	parse_now(echo_release);
	EXPECT_TRUE(input->is_key_pressed(KEY_W));
	Ref<InputEventMouseButton> canceled_release = mouse_button(MouseButton::RIGHT);
	parse_now(canceled_release);
	Ref<InputEventKey> canceled_key = key(KEY_W);
	canceled_key->set_key_label(KEY_W);
	parse_now(canceled_key);
	EXPECT_TRUE(input->is_key_label_pressed(KEY_W));
	parse_now(key(KEY_W, false));
	EXPECT_FALSE(input->is_key_pressed(KEY_W));

	EXPECT_TRUE(input->is_mouse_button_pressed(MouseButton::RIGHT));
	EXPECT_EQ(input->get_mouse_button_mask(), MouseButtonMask::RIGHT);
	canceled_release->set_canceled(true);
	parse_now(canceled_release);
	EXPECT_FALSE(input->is_mouse_button_pressed(MouseButton::RIGHT));

	parse_now(joy_button(JoyButton::GUIDE, true, 2));
	EXPECT_TRUE(input->is_joy_button_pressed(2, JoyButton::GUIDE));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JoyButton::GUIDE));
	parse_now(joy_motion(JoyAxis::RIGHT_Y, 0.75f, 3));
	EXPECT_EQ(input->get_joy_axis_value(3, JoyAxis::RIGHT_Y), 0.75f);
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputStateTest, MouseButtonIndicesOutsideTheMask) {
	EXPECT_FALSE(input->is_mouse_button_pressed(MouseButton::NONE));
	EXPECT_EQ(single_report(take_err(), "mouse_button_to_mask", "core/input/input_enums.h"), "ERROR: Condition \"p_button == MouseButton::NONE\" is true. Returning: MouseButtonMask::NONE");

	// Button 64 is the last bit; beyond it and below 0 no bit is touched.
	parse_now(mouse_button(MouseButton(64)));
	EXPECT_TRUE(input->is_mouse_button_pressed(MouseButton(64)));
	EXPECT_EQ(take_err(), "");
	for (int64_t index : { int64_t(65), int64_t(1000), int64_t(-3) }) {
		parse_now(mouse_button(MouseButton(index)));
		EXPECT_EQ(report_heads(take_err())[0], "ERROR: Index bit = " + std::to_string(index - 1) + " is out of bounds (64 = 64).");
		EXPECT_FALSE(input->is_mouse_button_pressed(MouseButton(index)));
		take_err();
	}
	EXPECT_EQ(uint64_t(input->get_mouse_button_mask()), uint64_t(1) << 63);
}

TEST_F(InputStateTest, UntouchedAndMissingActions) {
	EXPECT_FALSE(input->is_action_pressed("a"));
	EXPECT_FALSE(input->is_action_just_pressed("a"));
	EXPECT_FALSE(input->is_action_just_released("a"));
	EXPECT_EQ(input->get_action_strength("a"), 0.0f);
	EXPECT_EQ(take_err(), "");

	struct Case {
		std::function<void()> call;
		const char *function;
		const char *head;
	} cases[] = {
		{ [&] { EXPECT_FALSE(input->is_action_pressed("nope")); }, "is_action_pressed", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { EXPECT_FALSE(input->is_action_just_released("nope")); }, "is_action_just_released", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { EXPECT_EQ(input->get_action_strength("nope"), 0.0f); }, "get_action_strength", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { EXPECT_EQ(input->get_action_raw_strength("nope"), 0.0f); }, "get_action_raw_strength", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { input->action_press("nope"); }, "action_press", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { input->action_release("nope"); }, "action_release", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { EXPECT_FALSE(input->is_action_just_pressed_by_event("a", Ref<InputEvent>())); }, "is_action_just_pressed_by_event", "ERROR: Required object \"p_event\" is null." },
	};
	for (const Case &c : cases) {
		c.call();
		const std::string err = take_err();
		EXPECT_EQ(single_report(err, c.function, "core/input/input.cpp"), c.head) << c.function;
	}
	map->add_action("nope");
	EXPECT_FALSE(input->is_action_pressed("nope")); // No record was left behind.
}

TEST_F(InputStateTest, JustPressedAndReleasedByFrame) {
	input->action_press("a");
	EXPECT_TRUE(input->is_action_pressed("a"));
	EXPECT_TRUE(input->is_action_just_pressed("a"));
	physics_step_begin();
	EXPECT_TRUE(input->is_action_just_pressed("a"));
	physics_step_end();
	next_process_frame();
	EXPECT_FALSE(input->is_action_just_pressed("a"));
	input->action_press("a"); // Already held: not pressed anew.
	EXPECT_FALSE(input->is_action_just_pressed("a"));

	input->action_release("a");
	EXPECT_TRUE(input->is_action_just_released("a"));
	map->add_action("never");
	input->action_release("never");
	EXPECT_TRUE(input->is_action_just_released("never"));

	// A key pressed and released within one frame.
	next_process_frame();
	parse_now(key(KEY_A));
	parse_now(key(KEY_A, false));
	EXPECT_TRUE(input->is_action_just_pressed("a"));
	EXPECT_TRUE(input->is_action_just_released("a"));
	input->set_legacy_just_pressed_behavior(true);
	EXPECT_FALSE(input->is_action_just_pressed("a"));
	EXPECT_TRUE(input->is_action_just_released("a"));
}

TEST_F(InputStateTest, JustPressedByTheVeryEvent) {
	Ref<InputEventKey> press = key(KEY_A);
	parse_now(press);
	EXPECT_TRUE(input->is_action_just_pressed_by_event("a", press));
	EXPECT_FALSE(input->is_action_just_pressed_by_event("a", key(KEY_A)));
	EXPECT_TRUE(press->is_action_just_pressed_or_echo("a"));
	Ref<InputEventKey> release = key(KEY_A, false);
	parse_now(release);
	EXPECT_TRUE(input->is_action_just_released_by_event("a", release));
	input->action_press("a");
	EXPECT_FALSE(input->is_action_just_pressed_by_event("a", press));
}

TEST_F(InputStateTest, ExactFlagStrengthsAndScriptedPress) {
	Ref<InputEventKey> shift_a = key(KEY_A);
	shift_a->set_shift_pressed(true);
	parse_now(shift_a);
	EXPECT_TRUE(input->is_action_pressed("a"));
	EXPECT_FALSE(input->is_action_pressed("a", true));

	map->add_action("stick", 0.0f);
	map->action_add_event("stick", InputEventJoypadMotion::create_reference(JoyAxis::LEFT_X, 1.0f));
	parse_now(joy_motion(JoyAxis::LEFT_X, 0.3f, 0));
	parse_now(joy_motion(JoyAxis::LEFT_X, 0.8f, 1));
	EXPECT_FLOAT_EQ(input->get_action_strength("stick"), 0.8f);
	parse_now(joy_motion(JoyAxis::LEFT_X, 0.0f, 1));
	EXPECT_FLOAT_EQ(input->get_action_strength("stick"), 0.3f);

	map->add_action("s");
	input->action_press("s", 2.5f);
	EXPECT_EQ(input->get_action_strength("s"), 1.0f);
	input->action_press("s", -1.0f);
	EXPECT_EQ(input->get_action_strength("s"), 0.0f);
	EXPECT_TRUE(input->is_action_pressed("s"));

	// A matching event that does not hold the action ends the scripted press.
	input->action_press("a");
	parse_now(key(KEY_A, false));
	EXPECT_FALSE(input->is_action_pressed("a"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputStateTest, AxisAndVector) {
	for (const char *name : { "left", "right", "up", "down" }) {
		map->add_action(name, 0.2f);
	}
	EXPECT_EQ(input->get_vector("left", "right", "up", "down"), Vector2());
	input->action_press("right", 0.5f);
	EXPECT_FLOAT_EQ(input->get_axis("left", "right"), 0.5f);
	const Vector2 v = input->get_vector("left", "right", "up", "down", 0.2f);
	EXPECT_FLOAT_EQ(v.x, 0.375f);
	EXPECT_FLOAT_EQ(v.y, 0.0f);
	// A negative dead zone takes the mean of the four actions' dead zones.
	map->action_set_deadzone("left", 1.4f);
	EXPECT_EQ(input->get_vector("left", "right", "up", "down"), Vector2());
	input->action_press("right", 1.0f);
	input->action_press("down", 1.0f);
	const Vector2 diagonal = input->get_vector("left", "right", "up", "down", 0.2f);
	EXPECT_NEAR(diagonal.x, 0.7071f, 1e-4);
	EXPECT_NEAR(diagonal.y, 0.7071f, 1e-4);
}

TEST_F(InputStateTest, ManyBindingsStayWithinTheSlots) {
	// More bindings than slots: the refresh reads the 32 slots only.
	map->add_action("many");
	for (int i = 0; i < 40; i++) {
		map->action_add_event("many", joy_button(JoyButton(i), false));
	}
	parse_now(joy_button(JoyButton(31), true));
	EXPECT_TRUE(input->is_action_pressed("many"));
	parse_now(joy_button(JoyButton(31), false));
	EXPECT_FALSE(input->is_action_pressed("many"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputStateTest, VelocityTracker) {
	TestOS *clock = test_os();
	// After a long pause the estimate starts over.
	clock->ticks_usec += 4000000;
	EXPECT_EQ(input->get_last_mouse_velocity(), Vector2());
	parse_now(mouse_motion(Vector2(10, 0)));
	clock->ticks_usec += 50000;
	parse_now(mouse_motion(Vector2(10, 0)));
	EXPECT_EQ(input->get_last_mouse_velocity(), Vector2());
	clock->ticks_usec += 100000;
	parse_now(mouse_motion(Vector2(10, 0)));
	EXPECT_NEAR(input->get_last_mouse_velocity().x, 200.0f, 1e-3);

	// A pause of 2^32 microseconds and a little is a pause, not a few
	// milliseconds: no huge velocity from one step.
	clock->ticks_usec += (uint64_t(1) << 32) + 5000;
	EXPECT_EQ(input->get_last_mouse_velocity(), Vector2());
	parse_now(mouse_motion(Vector2(1000, 0)));
	clock->ticks_usec += 100000;
	parse_now(mouse_motion(Vector2(0, 0)));
	EXPECT_NEAR(input->get_last_mouse_velocity().x, 10000.0f, 1e-1);
	clock->ticks_usec += 3100000;
	EXPECT_EQ(input->get_last_mouse_velocity(), Vector2());
}

static Input::MouseMode stub_mode = Input::MOUSE_MODE_VISIBLE;
static Vector2i stub_warp;
static int stub_calls = 0;

TEST_F(InputStateTest, RequestsPassedOnToTheDisplayServer) {
	// Without a display server the requests do nothing.
	input->set_mouse_mode(Input::MOUSE_MODE_CAPTURED);
	input->warp_mouse(Vector2(1, 1));
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CURSOR_HELP);
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(input->get_current_cursor_shape(), Input::CURSOR_ARROW);
	input->vibrate_handheld(100, 0.5f);
	EXPECT_EQ(take_err(), "");

	Input::DisplayServerHooks hooks;
	hooks.mouse_set_mode = [](Input::MouseMode p_mode) { stub_mode = p_mode; stub_calls++; };
	hooks.mouse_get_mode = []() { return stub_mode; };
	hooks.warp_mouse = [](const Vector2i &p_position) { stub_warp = p_position; };
	hooks.cursor_set_custom_image = [](const Ref<Resource> &, Input::CursorShape, const Vector2 &) { stub_calls++; };
	Input::set_display_server_hooks(hooks);
	stub_calls = 0;

	input->set_mouse_mode(Input::MOUSE_MODE_CONFINED);
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_CONFINED);
	input->set_mouse_mode(Input::MouseMode(5));
	EXPECT_EQ(single_report(take_err(), "set_mouse_mode", "core/input/input.cpp"), "ERROR: Index p_mode = 5 is out of bounds (MouseMode::MOUSE_MODE_MAX = 5).");
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CursorShape(17));
	EXPECT_EQ(single_report(take_err(), "set_custom_mouse_cursor", "core/input/input.cpp"), "ERROR: Index p_shape = 17 is out of bounds (CursorShape::CURSOR_MAX = 17).");
	EXPECT_EQ(stub_calls, 1);
	input->warp_mouse(Vector2(10.9f, -3.7f));
	EXPECT_EQ(stub_warp, Vector2i(10, -3));
	Input::set_display_server_hooks(Input::DisplayServerHooks());
}

TEST_F(InputStateTest, DefaultCursorShapeSendsOneMotion) {
	input->set_dispatch_callback(&DispatchLog::record);
	parse_now(mouse_button(MouseButton::LEFT, false));
	DispatchLog::clear();
	input->set_default_cursor_shape(Input::CURSOR_ARROW);
	EXPECT_TRUE(DispatchLog::events.empty());
	input->set_default_cursor_shape(Input::CURSOR_IBEAM);
	ASSERT_EQ(DispatchLog::events.size(), 1u);
	EXPECT_EQ(DispatchLog::events[0]->get_device(), -2);
	EXPECT_EQ(DispatchLog::events[0]->get_class(), "InputEventMouseMotion");
}

// Input events: the action-matching contract of each binding class, the
// equality of bindings, the modifier layer, transformed copies, merging of
// motion events and which setters emit "changed".

#include "tests/core/input/input_test_support.h"

#include <gtest/gtest.h>

class InputEventMatchTest : public InputTest {};

// The outputs of one match_for_action call; the sentinels show which were
// written.
struct MatchResult {
	bool matched = false;
	bool pressed = true;
	float strength = -7.0f;
	float raw = -7.0f;
};

static MatchResult match(const Ref<InputEvent> &p_binding, const Ref<InputEvent> &p_event, bool p_exact = false, float p_deadzone = 0.2f) {
	MatchResult r;
	r.matched = p_binding->match_for_action(p_event, p_exact, p_deadzone, &r.pressed, &r.strength, &r.raw);
	return r;
}

TEST_F(InputEventMatchTest, BaseStateAndKinds) {
	Ref<InputEventMouseButton> mb = mouse_button(MouseButton::LEFT);
	mb->set_canceled(true);
	EXPECT_FALSE(mb->is_pressed());
	EXPECT_FALSE(mb->is_released());
	EXPECT_TRUE(mb->is_canceled());

	EXPECT_EQ(key(KEY_A)->get_device(), InputEvent::DEVICE_ID_KEYBOARD);
	EXPECT_EQ(mb->get_device(), InputEvent::DEVICE_ID_MOUSE);
	EXPECT_EQ(mouse_motion(Vector2())->get_event_kind(), InputEventKind::MOUSE_MOTION);
	EXPECT_EQ(int(action_event("a", true)->get_event_kind()), 11);
	Ref<InputEventMIDI> midi;
	midi.instantiate();
	EXPECT_EQ(midi->get_device(), 0);

	// Events without coordinates give themselves; the rest a new copy.
	const Ref<InputEvent> same[] = { key(KEY_A), joy_button(JoyButton::A), joy_motion(JoyAxis::LEFT_X, 0), action_event("a", true), midi };
	for (const Ref<InputEvent> &ev : same) {
		EXPECT_EQ(ev->xformed_by(Transform2D()), ev) << utf8_text(ev->get_class());
		EXPECT_FALSE(ev->accumulate(ev)) << utf8_text(ev->get_class());
	}
	EXPECT_NE(Ref<InputEvent>(touch(0, true))->xformed_by(Transform2D()), Ref<InputEvent>());
}

TEST_F(InputEventMatchTest, KeyBindings) {
	Ref<InputEventKey> shift_a = key(KEY_A, false);
	shift_a->set_shift_pressed(true);
	Ref<InputEventKey> ctrl_shift_a = key(KEY_A);
	ctrl_shift_a->set_ctrl_pressed(true);
	ctrl_shift_a->set_shift_pressed(true);

	MatchResult r = match(shift_a, ctrl_shift_a);
	EXPECT_TRUE(r.matched);
	EXPECT_TRUE(r.pressed);
	EXPECT_EQ(r.strength, 1.0f);
	EXPECT_EQ(r.raw, 1.0f);
	r = match(shift_a, ctrl_shift_a, true);
	EXPECT_FALSE(r.matched);
	EXPECT_TRUE(r.pressed); // Nothing written without a match.
	EXPECT_EQ(r.strength, -7.0f);

	// A release with no modifiers still matches, and releases.
	r = match(shift_a, key(KEY_A, false));
	EXPECT_TRUE(r.matched);
	EXPECT_FALSE(r.pressed);
	EXPECT_EQ(r.strength, 0.0f);
	EXPECT_EQ(r.raw, 0.0f);
	EXPECT_FALSE(match(shift_a, key(KEY_B)).matched);
	EXPECT_FALSE(match(shift_a, mouse_button(MouseButton::LEFT)).matched);

	// Physical bindings look at the location only when they set one; key
	// code bindings ignore physical codes and locations.
	Ref<InputEventKey> left_shift = key(KEY_NONE);
	left_shift->set_physical_keycode(KEY_SHIFT);
	left_shift->set_location(KeyLocation::LEFT);
	Ref<InputEventKey> right_shift_press = key(KEY_SHIFT);
	right_shift_press->set_physical_keycode(KEY_SHIFT);
	right_shift_press->set_location(KeyLocation::RIGHT);
	EXPECT_FALSE(match(left_shift, right_shift_press).matched);
	EXPECT_FALSE(left_shift->is_match(right_shift_press, false));
	left_shift->set_location(KeyLocation::UNSPECIFIED);
	EXPECT_TRUE(match(left_shift, right_shift_press).matched);
	EXPECT_TRUE(match(key(KEY_SHIFT), right_shift_press).matched);

	Ref<InputEventKey> label = key(KEY_NONE);
	label->set_key_label(KEY_Q);
	Ref<InputEventKey> label_press = key(KEY_A);
	label_press->set_key_label(KEY_Q);
	EXPECT_TRUE(match(label, label_press).matched);
	EXPECT_FALSE(match(key(KEY_NONE), key(KEY_NONE)).matched);

	EXPECT_TRUE(shift_a->is_match(ctrl_shift_a, false));
	EXPECT_FALSE(shift_a->is_match(ctrl_shift_a, true));
	EXPECT_TRUE(key(KEY_A, false)->is_match(key(KEY_A, true), true));
}

TEST_F(InputEventMatchTest, MouseButtonBindings) {
	Ref<InputEventMouseButton> left = mouse_button(MouseButton::LEFT, false);
	Ref<InputEventMouseButton> alt_left = mouse_button(MouseButton::LEFT);
	alt_left->set_alt_pressed(true);
	MatchResult r = match(left, alt_left);
	EXPECT_TRUE(r.matched);
	EXPECT_TRUE(r.pressed);
	EXPECT_FALSE(match(left, alt_left, true).matched);
	EXPECT_FALSE(match(mouse_button(MouseButton::WHEEL_UP), mouse_button(MouseButton::WHEEL_DOWN)).matched);
	EXPECT_FALSE(match(mouse_motion(Vector2()), mouse_motion(Vector2())).matched);
	EXPECT_TRUE(left->is_match(alt_left, false));
	EXPECT_FALSE(left->is_match(alt_left, true));
}

TEST_F(InputEventMatchTest, JoypadBindings) {
	const Ref<InputEventJoypadMotion> negative = joy_motion(JoyAxis::LEFT_X, -1.0f);
	struct Case {
		float value;
		bool exact;
		float deadzone;
		bool matched;
		bool pressed;
		float strength;
		float raw;
	} cases[] = {
		{ -0.6f, false, 0.2f, true, true, 0.5f, 0.6f },
		{ 0.7f, false, 0.2f, true, false, 0.0f, 0.0f },
		{ 0.7f, true, 0.2f, false, true, -7.0f, -7.0f },
		{ -0.1f, false, 0.2f, true, false, 0.0f, 0.1f },
		{ -1.0f, false, 1.0f, true, true, 1.0f, 1.0f },
		{ -0.99f, false, 1.0f, true, false, 0.0f, 0.99f },
		{ 0.0f, false, 0.0f, true, true, 0.0f, 0.0f },
		{ 0.0f, true, 0.2f, false, true, -7.0f, -7.0f },
	};
	for (const Case &c : cases) {
		const MatchResult r = match(negative, joy_motion(JoyAxis::LEFT_X, c.value), c.exact, c.deadzone);
		EXPECT_EQ(r.matched, c.matched) << c.value;
		EXPECT_EQ(r.pressed, c.pressed) << c.value;
		EXPECT_NEAR(r.strength, c.strength, 1e-6) << c.value;
		EXPECT_NEAR(r.raw, c.raw, 1e-6) << c.value;
	}
	EXPECT_FALSE(match(negative, joy_motion(JoyAxis::LEFT_Y, -1.0f)).matched);
	EXPECT_TRUE(negative->is_match(joy_motion(JoyAxis::LEFT_X, 0.5f), false));
	EXPECT_FALSE(negative->is_match(joy_motion(JoyAxis::LEFT_X, 0.5f), true));

	MatchResult r = match(joy_button(JoyButton::B, false), joy_button(JoyButton::B, true));
	EXPECT_TRUE(r.matched);
	EXPECT_TRUE(r.pressed);
	EXPECT_EQ(r.strength, 1.0f);
	r = match(joy_button(JoyButton::B, true), joy_button(JoyButton::B, false));
	EXPECT_TRUE(r.matched);
	EXPECT_FALSE(r.pressed);
	EXPECT_EQ(r.raw, 0.0f);
	EXPECT_FALSE(match(joy_button(JoyButton::B), joy_button(JoyButton::A)).matched);

	EXPECT_EQ(InputEventJoypadMotion::create_reference(JoyAxis::RIGHT_Y, 1.0f)->get_device(), -1);
	EXPECT_EQ(InputEventJoypadButton::create_reference(JoyButton::X)->get_device(), -1);
}

TEST_F(InputEventMatchTest, JoypadAxisRangeAndPressedThreshold) {
	Ref<InputEventJoypadMotion> jm = joy_motion(JoyAxis::RIGHT_X, -0.5f);
	EXPECT_TRUE(jm->is_pressed());
	jm->set_axis_value(0.49f);
	EXPECT_FALSE(jm->is_pressed());
	for (JoyAxis bad : { JoyAxis(11), JoyAxis(-2) }) {
		jm->set_axis(bad);
		EXPECT_EQ(single_report(take_err(), "set_axis", "core/input/input_event_joypad.cpp"), "ERROR: Condition \"p_axis < JoyAxis::INVALID || p_axis > JoyAxis::MAX\" is true.");
		EXPECT_EQ(jm->get_axis(), JoyAxis::RIGHT_X);
	}
}

TEST_F(InputEventMatchTest, ActionEventBindings) {
	Ref<InputEventAction> binding = action_event("jump", false);
	MatchResult r = match(binding, action_event("jump", true, 0.3f));
	EXPECT_TRUE(r.matched);
	EXPECT_TRUE(r.pressed);
	EXPECT_EQ(r.strength, 1.0f);
	EXPECT_EQ(r.raw, 1.0f);
	r = match(binding, action_event("jump", false));
	EXPECT_TRUE(r.matched);
	EXPECT_FALSE(r.pressed);
	EXPECT_EQ(r.strength, 0.0f);
	EXPECT_FALSE(match(binding, action_event("run", true)).matched);

	Ref<InputEventAction> a = action_event("a", true);
	a->set_strength(1.5f);
	EXPECT_EQ(a->get_strength(), 1.0f);
	a->set_strength(-0.2f);
	EXPECT_EQ(a->get_strength(), 0.0f);
	Ref<InputEventAction> fresh;
	fresh.instantiate();
	EXPECT_EQ(fresh->get_strength(), 1.0f);
	EXPECT_EQ(fresh->get_event_index(), -1);
	EXPECT_FALSE(fresh->is_match(Ref<InputEvent>()));
}

TEST_F(InputEventMatchTest, ModifierLayer) {
	ChangeCounter counter;
	Ref<InputEventKey> k = key(KEY_S);
	k->set_ctrl_pressed(true);
	k->set_shift_pressed(true);
	k->connect_changed(counter.callable());

	k->set_command_or_control_autoremap(true);
	EXPECT_FALSE(k->is_ctrl_pressed());
	EXPECT_TRUE(k->is_meta_pressed());
	EXPECT_TRUE(k->is_command_or_control_pressed());
	EXPECT_EQ(k->get_modifiers_mask(), uint32_t(KEY_MASK_META | KEY_MASK_SHIFT));
	EXPECT_EQ(counter.count, 1);
	k->set_command_or_control_autoremap(true);
	EXPECT_EQ(counter.count, 1);

	k->set_ctrl_pressed(true);
	EXPECT_EQ(single_report(take_err(), "set_ctrl_pressed", "core/input/input_event.cpp"), "ERROR: Command or Control autoremapping is enabled, cannot set Control directly!");
	k->set_meta_pressed(false);
	const std::string meta_error = take_err();
	EXPECT_NE(meta_error.find("Command or Control autoremapping is enabled, cannot set Meta directly!"), std::string::npos) << meta_error;
	EXPECT_TRUE(k->is_meta_pressed());
	EXPECT_FALSE(k->is_ctrl_pressed());
	k->set_alt_pressed(true);
	EXPECT_EQ(counter.count, 2);

	// Autoremapped: Ctrl and Meta are neither stored nor shown; plain: the
	// flag is shown but not stored.
	auto stored = [](const Ref<InputEventKey> &p_key) {
		std::vector<std::string> names;
		List<PropertyInfo> list;
		p_key->get_property_list(&list);
		for (const PropertyInfo &info : list) {
			const std::string name = utf8_text(info.name);
			if ((info.usage & PROPERTY_USAGE_STORAGE) && (name == "ctrl_pressed" || name == "meta_pressed" || name == "command_or_control_autoremap")) {
				names.push_back(name);
			}
		}
		return names;
	};
	EXPECT_EQ(stored(k), std::vector<std::string>({ "command_or_control_autoremap" }));
	EXPECT_EQ(stored(key(KEY_A)), std::vector<std::string>({ "ctrl_pressed", "meta_pressed" }));

	k->set_command_or_control_autoremap(false);
	EXPECT_FALSE(k->is_ctrl_pressed());
	EXPECT_FALSE(k->is_meta_pressed());
	k->disconnect_changed(counter.callable());
}

TEST_F(InputEventMatchTest, KeyFactory) {
	Ref<InputEventKey> k = InputEventKey::create_reference(KEY_S | KEY_MASK_CMD_OR_CTRL | KEY_MASK_CTRL);
	const std::string warning = take_err();
	EXPECT_EQ(report_heads(warning)[0], "WARNING: Invalid Key Modifiers: Command or Control autoremapping is enabled, Meta and Control values are ignored!");
	EXPECT_TRUE(k->is_command_or_control_autoremap());
	EXPECT_TRUE(k->is_meta_pressed());
	EXPECT_FALSE(k->is_ctrl_pressed());
	EXPECT_EQ(k->get_unicode(), char32_t('S'));
	EXPECT_EQ(k->get_device(), 16);
	EXPECT_FALSE(k->is_pressed());

	Ref<InputEventKey> esc = InputEventKey::create_reference(Key(KEY_ESCAPE | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_CTRL));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(esc->get_unicode(), char32_t(0));
	EXPECT_EQ(esc->get_keycode_with_modifiers(), Key(KEY_ESCAPE | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_CTRL));
}

TEST_F(InputEventMatchTest, TransformedCopies) {
	Transform2D scale_and_move;
	scale_and_move.columns[0] = Vector2(2, 0);
	scale_and_move.columns[1] = Vector2(0, 2);
	scale_and_move.columns[2] = Vector2(100, 0);

	Ref<InputEventMouseMotion> mm = mouse_motion(Vector2(3, 0), MouseButtonMask::LEFT);
	mm->set_command_or_control_autoremap(true);
	mm->set_position(Vector2(1, 1));
	mm->set_global_position(Vector2(7, 7));
	mm->set_velocity(Vector2(10, 0));
	mm->set_meta("tag", 5);
	Ref<InputEventMouseMotion> copy = mm->xformed_by(scale_and_move, Vector2(1, 0));
	EXPECT_EQ(copy->get_position(), Vector2(104, 2));
	EXPECT_EQ(copy->get_relative(), Vector2(6, 0));
	EXPECT_EQ(copy->get_velocity(), Vector2(20, 0));
	EXPECT_EQ(copy->get_screen_relative(), Vector2(3, 0));
	EXPECT_EQ(copy->get_global_position(), Vector2(7, 7));
	EXPECT_EQ(copy->get_button_mask(), MouseButtonMask::LEFT);
	EXPECT_FALSE(copy->is_command_or_control_autoremap());
	EXPECT_TRUE(copy->is_meta_pressed());
	EXPECT_EQ(int(copy->get_meta("tag")), 5);

	Ref<InputEventScreenDrag> sd = drag(4, Vector2(3, 0));
	Ref<InputEventScreenDrag> sd_copy = sd->xformed_by(scale_and_move);
	EXPECT_EQ(sd_copy->get_relative(), Vector2(6, 0));
	EXPECT_EQ(sd_copy->get_position(), Vector2(100, 0));
	EXPECT_EQ(sd_copy->get_index(), 4);

	Ref<InputEventScreenTouch> st = touch(1, true, Vector2(5, 5));
	Ref<InputEventScreenTouch> st_copy = st->xformed_by(Transform2D());
	EXPECT_NE(st_copy, st);
	st_copy->set_position(Vector2(9, 9));
	EXPECT_EQ(st->get_position(), Vector2(5, 5));

	Ref<InputEventPanGesture> pan;
	pan.instantiate();
	pan->set_delta(Vector2(1, 1));
	pan->set_position(Vector2(1, 1));
	pan->set_alt_pressed(true);
	Ref<InputEventPanGesture> pan_copy = pan->xformed_by(scale_and_move);
	EXPECT_EQ(pan_copy->get_delta(), Vector2(1, 1));
	EXPECT_EQ(pan_copy->get_position(), Vector2(102, 2));
	EXPECT_TRUE(pan_copy->is_alt_pressed());

	Ref<InputEventMouseButton> mb = mouse_button(MouseButton::RIGHT);
	mb->set_factor(3.0f);
	mb->set_double_click(true);
	Ref<InputEventMouseButton> mb_copy = mb->xformed_by(scale_and_move);
	EXPECT_EQ(mb_copy->get_button_index(), MouseButton::RIGHT);
	EXPECT_EQ(mb_copy->get_factor(), 3.0f);
	EXPECT_TRUE(mb_copy->is_double_click());
	EXPECT_TRUE(mb_copy->is_pressed());
	EXPECT_EQ(mb_copy->get_position(), Vector2(100, 0));
}

TEST_F(InputEventMatchTest, MotionMerging) {
	Ref<InputEventMouseMotion> first = mouse_motion(Vector2(1, 2));
	first->set_pressure(0.25f);
	Ref<InputEventMouseMotion> second = mouse_motion(Vector2(3, 4));
	second->set_pressure(0.75f);
	second->set_position(Vector2(8, 9));
	second->set_velocity(Vector2(5, 5));
	EXPECT_TRUE(first->accumulate(second));
	EXPECT_EQ(first->get_relative(), Vector2(4, 6));
	EXPECT_EQ(first->get_position(), Vector2(8, 9));
	EXPECT_EQ(first->get_velocity(), Vector2(5, 5));
	EXPECT_EQ(first->get_pressure(), 0.25f);

	Ref<InputEventMouseMotion> other_window = mouse_motion(Vector2(1, 1));
	other_window->set_window_id(2);
	Ref<InputEventMouseMotion> other_mask = mouse_motion(Vector2(1, 1), MouseButtonMask::LEFT);
	Ref<InputEventMouseMotion> other_alt = mouse_motion(Vector2(1, 1));
	other_alt->set_alt_pressed(true);
	for (const Ref<InputEventMouseMotion> &other : { other_window, other_mask, other_alt }) {
		EXPECT_FALSE(first->accumulate(other));
	}
	EXPECT_EQ(first->get_relative(), Vector2(4, 6));

	Ref<InputEventScreenDrag> d0 = drag(0, Vector2(1, 2));
	EXPECT_FALSE(d0->accumulate(drag(1, Vector2(9, 9))));
	EXPECT_TRUE(d0->accumulate(drag(0, Vector2(3, 4))));
	EXPECT_EQ(d0->get_relative(), Vector2(4, 6));
}

TEST_F(InputEventMatchTest, OnlyTheNamedSettersEmitChanged) {
	ChangeCounter counter;
	auto count = [&counter](const Ref<InputEvent> &p_event, const std::function<void()> &p_change) {
		p_event->connect_changed(counter.callable());
		counter.count = 0;
		p_change();
		p_event->disconnect_changed(counter.callable());
		return counter.count;
	};
	Ref<InputEventMouseButton> mb = mouse_button(MouseButton::LEFT);
	EXPECT_EQ(count(mb, [&] { mb->set_pressed(false); mb->set_canceled(true); mb->set_double_click(true); mb->set_factor(2); mb->set_position(Vector2(1, 1)); }), 0);
	EXPECT_EQ(count(mb, [&] { mb->set_button_index(MouseButton::RIGHT); mb->set_button_mask(MouseButtonMask::LEFT); }), 2);
	Ref<InputEventJoypadButton> jb = joy_button(JoyButton::A);
	EXPECT_EQ(count(jb, [&] { jb->set_pressure(1); jb->set_pressed(false); }), 0);
	EXPECT_EQ(count(jb, [&] { jb->set_button_index(JoyButton::B); }), 1);
	Ref<InputEventScreenTouch> st = touch(0, true);
	EXPECT_EQ(count(st, [&] { st->set_index(2); st->set_pressed(false); st->set_position(Vector2(1, 1)); }), 0);
	EXPECT_EQ(count(st, [&] { st->set_window_id(3); st->set_device(4); }), 2);
	Ref<InputEventKey> k = key(KEY_A);
	EXPECT_EQ(count(k, [&] { k->set_pressed(false); k->set_echo(true); k->set_unicode('a'); k->set_location(KeyLocation::LEFT); k->set_shift_pressed(true); }), 5);
	Ref<InputEventAction> act = action_event("a", true);
	EXPECT_EQ(count(act, [&] { act->set_action("b"); act->set_strength(0.5f); act->set_event_index(3); }), 0);
}

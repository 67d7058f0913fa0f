// InputMap: actions in insertion order, dead zones, bindings without
// duplicates, the device of key and mouse bindings, matching by device, the
// missing-action message with its suggestion, descriptions, loading from the
// "input/" settings, and the action queries of events.

#include "tests/core/config/project_settings_test_support.h"
#include "tests/core/input/input_test_support.h"

#include <gtest/gtest.h>

class InputMapTest : public InputTest {};

TEST_F(InputMapTest, ActionsInInsertionOrderWithTheirDeadzones) {
	map->add_action("zeta");
	map->add_action("alpha", 0.7f);
	map->add_action("mid");
	const Array actions = map->get_actions();
	ASSERT_EQ(actions.size(), 3);
	EXPECT_EQ(StringName(actions[0]), StringName("zeta"));
	EXPECT_EQ(StringName(actions[1]), StringName("alpha"));
	EXPECT_EQ(StringName(actions[2]), StringName("mid"));
	EXPECT_FLOAT_EQ(map->action_get_deadzone("zeta"), 0.2f);
	EXPECT_FLOAT_EQ(map->action_get_deadzone("alpha"), 0.7f);

	map->add_action("alpha", 0.1f);
	EXPECT_EQ(single_report(take_err(), "add_action", "core/input/input_map.cpp"), "ERROR: InputMap already has action \"alpha\".");
	EXPECT_FLOAT_EQ(map->action_get_deadzone("alpha"), 0.7f);

	map->action_set_deadzone("mid", 0.4f);
	EXPECT_FLOAT_EQ(map->action_get_deadzone("mid"), 0.4f);
	map->erase_action("zeta");
	EXPECT_FALSE(map->has_action("zeta"));
	EXPECT_EQ(map->get_actions().size(), 2);
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputMapTest, MissingActionMessagesAndSuggestions) {
	map->add_action("ui_accept");
	map->add_action("jump");

	EXPECT_EQ(map->action_get_deadzone("ui_accep"), 0.0f);
	EXPECT_EQ(single_report(take_err(), "action_get_deadzone", "core/input/input_map.cpp"), "ERROR: The InputMap action \"ui_accep\" doesn't exist. Did you mean \"ui_accept\"?");

	EXPECT_EQ(utf8_text(map->missing_action_message("qqqq")), "The InputMap action \"qqqq\" doesn't exist.");

	struct Case {
		std::function<void()> call;
		const char *function;
		const char *head;
	} cases[] = {
		{ [&] { EXPECT_EQ(map->get_action_description("nope"), String()); }, "get_action_description", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { EXPECT_FALSE(map->action_has_event("nope", key(KEY_A))); }, "action_has_event", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { map->action_add_event("nope", key(KEY_A)); }, "action_add_event", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { map->erase_action("nope"); }, "erase_action", "ERROR: The InputMap action \"nope\" doesn\'t exist." },
		{ [&] { EXPECT_FALSE(map->event_is_action(key(KEY_A), "nope")); }, "event_get_action_status", "ERROR: The InputMap action \"nope\" doesn't exist." },
		{ [&] { map->action_add_event("jump", Ref<InputEvent>()); }, "action_add_event", "ERROR: It's not a reference to a valid InputEvent object." },
		{ [&] { EXPECT_FALSE(map->event_is_action(Ref<InputEvent>(), "jump")); }, "event_is_action", "ERROR: Required object \"p_event\" is null." },
		{ [&] { map->action_erase_event("nope", Ref<InputEvent>()); }, "action_erase_event", "ERROR: Required object \"p_event\" is null." },
	};
	for (const Case &c : cases) {
		c.call();
		EXPECT_EQ(single_report(take_err(), c.function, "core/input/input_map.cpp"), c.head) << c.function;
	}
	EXPECT_EQ(map->action_get_events("nope").size(), 0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputMapTest, BindingsWithoutDuplicatesAndTheirDevices) {
	map->add_action("fire");
	Ref<InputEventKey> space = key(KEY_SPACE, false);
	map->action_add_event("fire", space);
	map->action_add_event("fire", space);
	EXPECT_EQ(map->action_get_events("fire").size(), 1);
	EXPECT_EQ(space->get_device(), 16);

	// An equal key made with device 0 is the same binding: stored once, and
	// erasing it leaves no live copy behind.
	Ref<InputEventKey> space_device0 = key(KEY_SPACE, false);
	space_device0->set_device(0);
	map->action_add_event("fire", space_device0);
	EXPECT_EQ(space_device0->get_device(), 16);
	EXPECT_EQ(map->action_get_events("fire").size(), 1);
	map->action_erase_event("fire", space_device0);
	EXPECT_EQ(map->action_get_events("fire").size(), 0);
	EXPECT_FALSE(map->event_is_action(key(KEY_SPACE), "fire"));

	Ref<InputEventMouseButton> left = mouse_button(MouseButton::LEFT, false);
	left->set_device(0);
	map->action_add_event("fire", left);
	EXPECT_EQ(left->get_device(), 32);
	Ref<InputEventJoypadButton> pad = joy_button(JoyButton::A, false, 0);
	map->action_add_event("fire", pad);
	EXPECT_EQ(pad->get_device(), 0);
	EXPECT_TRUE(map->action_has_event("fire", mouse_button(MouseButton::LEFT)));

	// A binding of device 0 matches only device 0; device -1 every device.
	EXPECT_TRUE(map->event_is_action(joy_button(JoyButton::A, true, 0), "fire"));
	EXPECT_FALSE(map->event_is_action(joy_button(JoyButton::A, true, 3), "fire"));
	map->action_add_event("fire", InputEventJoypadButton::create_reference(JoyButton::B));
	EXPECT_TRUE(map->event_is_action(joy_button(JoyButton::B, true, 3), "fire"));
	Ref<InputEventKey> keyboard_only = key(KEY_ENTER, false);
	map->action_add_event("fire", keyboard_only);
	Ref<InputEventKey> other_device = key(KEY_ENTER);
	other_device->set_device(2);
	EXPECT_FALSE(map->event_is_action(other_device, "fire"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputMapTest, StatusOfActionEventsAndOfBindings) {
	map->add_action("a");
	map->add_action("b");
	map->action_add_event("a", key(KEY_A, false));
	map->action_add_event("a", joy_button(JoyButton::A, false));

	bool pressed = false;
	float strength = -1, raw = -1;
	int index = -5;
	// An action event answers from its own fields, for any action asked.
	EXPECT_FALSE(map->event_get_action_status(action_event("a", true, 0.3f), "b", false, &pressed, &strength, &raw, &index));
	EXPECT_TRUE(pressed);
	EXPECT_FLOAT_EQ(strength, 0.3f);
	EXPECT_FLOAT_EQ(raw, 0.3f);
	EXPECT_EQ(index, 0);
	EXPECT_TRUE(map->event_get_action_status(action_event("a", true, 0.3f), "a", false, nullptr, nullptr, nullptr, &index));
	EXPECT_EQ(index, 2);
	Ref<InputEventAction> indexed = action_event("a", false);
	indexed->set_event_index(7);
	EXPECT_TRUE(map->event_get_action_status(indexed, "a", false, &pressed, &strength, nullptr, &index));
	EXPECT_FALSE(pressed);
	EXPECT_EQ(strength, 0.0f);
	EXPECT_EQ(index, 7);

	EXPECT_TRUE(map->event_get_action_status(joy_button(JoyButton::A, true), "a", false, &pressed, nullptr, nullptr, &index));
	EXPECT_EQ(index, 1);

	// The action queries of events.
	Ref<InputEventKey> echo = key(KEY_A);
	echo->set_echo(true);
	EXPECT_FALSE(echo->is_action_pressed("a"));
	EXPECT_TRUE(echo->is_action_pressed("a", true));
	EXPECT_TRUE(key(KEY_A, false)->is_action_released("a"));
	EXPECT_FALSE(key(KEY_B, false)->is_action_released("a"));
	EXPECT_EQ(key(KEY_A)->get_action_strength("a"), 1.0f);
	EXPECT_EQ(key(KEY_A, false)->get_action_strength("a"), 0.0f);
	EXPECT_EQ(key(KEY_B)->get_action_strength("a"), 0.0f);
	EXPECT_TRUE(action_event("a", true)->is_match(key(KEY_A)));
	EXPECT_FALSE(action_event("b", true)->is_match(key(KEY_A)));
	EXPECT_EQ(take_err(), "");
}

TEST_F(InputMapTest, Descriptions) {
	map->add_action("accept");
	map->add_action("empty");
	map->action_add_event("accept", key(KEY_ENTER));
	map->action_add_event("accept", joy_button(JoyButton::A));
	EXPECT_EQ(utf8_text(map->get_action_description("accept")), "Enter or Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B)");
	EXPECT_EQ(utf8_text(map->get_action_description("empty")), "Action has no bound inputs");
}

TEST_F(InputMapTest, ErasingBindingsReleasesHeldActions) {
	map->add_action("hold");
	map->action_add_event("hold", key(KEY_H, false));
	parse_now(key(KEY_H));
	EXPECT_TRUE(input->is_action_pressed("hold"));
	map->action_erase_events("hold");
	EXPECT_FALSE(input->is_action_pressed("hold"));
	EXPECT_TRUE(input->is_action_just_released("hold"));

	// Erasing the action releases it too, so the name added again starts
	// released although the key is still down.
	map->action_add_event("hold", key(KEY_J, false));
	parse_now(key(KEY_J));
	EXPECT_TRUE(input->is_action_pressed("hold"));
	map->erase_action("hold");
	EXPECT_FALSE(input->is_action_pressed("hold"));
	EXPECT_EQ(single_report(take_err(), "is_action_pressed", "core/input/input.cpp"), "ERROR: The InputMap action \"hold\" doesn't exist.");
	map->add_action("hold");
	EXPECT_FALSE(input->is_action_pressed("hold"));
	EXPECT_EQ(take_err(), "");
}

class InputMapSettingsTest : public ProjectSettingsTest {
protected:
	InputMap *map = nullptr;
	void SetUp() override {
		ProjectSettingsTest::SetUp();
		register_input_test_classes();
		map = memnew(InputMap);
	}
	void TearDown() override {
		memdelete(map);
		ProjectSettingsTest::TearDown();
	}
};

TEST_F(InputMapSettingsTest, LoadsActionsFromInputSettings) {
	Array events;
	events.push_back(InputEventKey::create_reference(KEY_W));
	events.push_back(Variant());
	events.push_back(5);
	Dictionary walk;
	walk["deadzone"] = 0.35;
	walk["events"] = events;
	settings->set_setting("input/walk", walk);
	Dictionary no_deadzone;
	no_deadzone["events"] = Array();
	settings->set_setting("input/crouch", no_deadzone);
	Dictionary no_events;
	no_events["deadzone"] = 0.1;
	settings->set_setting("input/skipped", no_events);
	settings->set_setting("input/not_a_dictionary", 12);
	Dictionary bad_events;
	bad_events["events"] = "text";
	settings->set_setting("input/bad_events", bad_events);

	map->add_action("stale");
	map->load_from_project_settings();
	EXPECT_FALSE(map->has_action("stale"));
	EXPECT_FALSE(map->has_action("skipped"));
	EXPECT_FALSE(map->has_action("not_a_dictionary"));
	ASSERT_TRUE(map->has_action("walk"));
	EXPECT_FLOAT_EQ(map->action_get_deadzone("walk"), 0.35f);
	EXPECT_EQ(map->action_get_events("walk").size(), 1);
	ASSERT_TRUE(map->has_action("crouch"));
	EXPECT_FLOAT_EQ(map->action_get_deadzone("crouch"), 0.2f);
	EXPECT_TRUE(map->has_action("bad_events"));
	EXPECT_EQ(map->action_get_events("bad_events").size(), 0);
	EXPECT_EQ(take_err(), "");
}

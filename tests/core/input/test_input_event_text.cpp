// Input events: the display text (as_text) and the object text form of
// every event class, with modifiers, unset keys and out-of-table numbers.

#include "tests/core/input/input_test_support.h"

#include <gtest/gtest.h>

#include <functional>

class InputEventTextTest : public InputTest {};

struct EventTextCase {
	const char *label;
	std::function<Ref<InputEvent>()> make;
	const char *as_text;
	const char *object_text;
};

static void check_event_texts(const std::vector<EventTextCase> &p_cases) {
	for (const EventTextCase &c : p_cases) {
		const Ref<InputEvent> ev = c.make();
		EXPECT_EQ(utf8_text(ev->as_text()), c.as_text) << c.label;
		if (c.object_text) {
			EXPECT_EQ(utf8_text(ev->to_string()), c.object_text) << c.label;
		}
	}
}

TEST_F(InputEventTextTest, KeyTexts) {
	check_event_texts({
			{ "plain press", [] { return key(KEY_A); }, "A", "InputEventKey: keycode=65 (A), mods=none, physical=false, location=unspecified, pressed=true, echo=false" },
			{ "physical letter", [] {
				 Ref<InputEventKey> k = key(KEY_NONE, false);
				 k->set_physical_keycode(KEY_A);
				 return k;
			 },
					"A - Physical", "InputEventKey: keycode=65 (A), mods=none, physical=true, location=unspecified, pressed=false, echo=false" },
			{ "physical special", [] {
				 Ref<InputEventKey> k = key(KEY_NONE);
				 k->set_physical_keycode(KEY_ESCAPE);
				 return k;
			 },
					"Escape", nullptr },
			{ "label", [] {
				 Ref<InputEventKey> k = key(KEY_NONE);
				 k->set_key_label(KEY_A);
				 return k;
			 },
					"A - Unicode", nullptr },
			{ "unicode only", [] {
				 Ref<InputEventKey> k = key(KEY_NONE);
				 k->set_unicode(0xe9);
				 k->set_echo(true);
				 k->set_location(KeyLocation::RIGHT);
				 return k;
			 },
					"(unset)", "InputEventKey: keycode=U+e9 (\u00e9), mods=none, physical=false, location=right, pressed=true, echo=true" },
			{ "nothing set", [] { return key(KEY_NONE, false); }, "(unset)", "InputEventKey: keycode=(unset), mods=none, physical=false, location=unspecified, pressed=false, echo=false" },
			{ "ctrl", [] {
				 Ref<InputEventKey> k = key(KEY_S);
				 k->set_ctrl_pressed(true);
				 return k;
			 },
					"Ctrl+S", "InputEventKey: keycode=83 (S), mods=Ctrl, physical=false, location=unspecified, pressed=true, echo=false" },
			{ "four modifiers", [] {
				 Ref<InputEventKey> k = key(KEY_A);
				 k->set_meta_pressed(true);
				 k->set_shift_pressed(true);
				 k->set_alt_pressed(true);
				 k->set_ctrl_pressed(true);
				 return k;
			 },
					"Ctrl+Option+Shift+Command+A", nullptr },
	});
}

TEST_F(InputEventTextTest, KeySingleNameTexts) {
	Ref<InputEventKey> k = key(KEY_NONE);
	EXPECT_EQ(utf8_text(k->as_text_keycode()), "(unset)");
	EXPECT_EQ(utf8_text(k->as_text_physical_keycode()), "(unset)");
	EXPECT_EQ(utf8_text(k->as_text_key_label()), "(unset)");
	EXPECT_EQ(utf8_text(k->as_text_location()), "");

	k->set_shift_pressed(true);
	k->set_physical_keycode(KEY_A);
	k->set_key_label(KEY_S);
	EXPECT_EQ(utf8_text(k->as_text_physical_keycode()), "Shift+A");
	EXPECT_EQ(utf8_text(k->as_text_key_label()), "Shift+S");
	EXPECT_EQ(utf8_text(k->as_text_keycode()), "Shift+(unset)");
	k->set_location(KeyLocation::LEFT);
	EXPECT_EQ(utf8_text(k->as_text_location()), "left");
	k->set_location(KeyLocation(7));
	EXPECT_EQ(utf8_text(k->as_text_location()), "");
	EXPECT_EQ(k->get_physical_keycode_with_modifiers(), KEY_A | KEY_MASK_SHIFT);
}

TEST_F(InputEventTextTest, MouseTexts) {
	check_event_texts({
			{ "new button", [] { return mouse_button(MouseButton::NONE, false); }, "Button #0", nullptr },
			{ "shift double click", [] {
				 Ref<InputEventMouseButton> mb = mouse_button(MouseButton::LEFT);
				 mb->set_shift_pressed(true);
				 mb->set_double_click(true);
				 return mb;
			 },
					"Shift+Left Mouse Button (Double Click)", nullptr },
			{ "left press", [] {
				 Ref<InputEventMouseButton> mb = mouse_button(MouseButton::LEFT);
				 mb->set_position(Vector2(3, 4));
				 mb->set_button_mask(MouseButtonMask::LEFT);
				 return mb;
			 },
					"Left Mouse Button", "InputEventMouseButton: button_index=1 (Left Mouse Button), mods=none, pressed=true, canceled=false, position=((3.0, 4.0)), button_mask=1, double_click=false" },
			{ "unnamed button", [] { return mouse_button(MouseButton(12)); }, "Button #12", "InputEventMouseButton: button_index=12, mods=none, pressed=true, canceled=false, position=((0.0, 0.0)), button_mask=0, double_click=false" },
			{ "motion left and right", [] {
				 Ref<InputEventMouseMotion> mm = mouse_motion(Vector2(1, 2), MouseButtonMask::LEFT | MouseButtonMask::RIGHT);
				 mm->set_velocity(Vector2(5, 0));
				 mm->set_pressure(0.126f);
				 return mm;
			 },
					"Mouse motion at position ((0.0, 0.0)) with velocity ((5.0, 0.0))", "InputEventMouseMotion: button_mask=3 (Left Mouse Button) (Right Mouse Button), position=((0.0, 0.0)), relative=((1.0, 2.0)), velocity=((5.0, 0.0)), pressure=0.13, tilt=((0.0, 0.0)), pen_inverted=(false)" },
			{ "motion middle and right", [] { return mouse_motion(Vector2(), MouseButtonMask::MIDDLE | MouseButtonMask::RIGHT); }, "Mouse motion at position ((0.0, 0.0)) with velocity ((0.0, 0.0))", "InputEventMouseMotion: button_mask=6 (Middle Mouse Button) (Right Mouse Button), position=((0.0, 0.0)), relative=((0.0, 0.0)), velocity=((0.0, 0.0)), pressure=0.00, tilt=((0.0, 0.0)), pen_inverted=(false)" },
	});
}

TEST_F(InputEventTextTest, JoypadTexts) {
	check_event_texts({
			{ "motion", [] { return joy_motion(JoyAxis::LEFT_X, -0.5f); }, "Joypad Motion on Axis 0 (Left Stick X-Axis, Joystick 0 X-Axis) with Value -0.50", "InputEventJoypadMotion: axis=0, axis_value=-0.50" },
			{ "axis -1", [] { return joy_motion(JoyAxis::INVALID, 0.25f); }, "Joypad Motion on Axis -1 (Unknown Joypad Axis) with Value 0.25", nullptr },
			{ "axis 10", [] { return joy_motion(JoyAxis::MAX, 1.0f); }, "Joypad Motion on Axis 10 (Unknown Joypad Axis) with Value 1.00", nullptr },
			{ "button 0", [] { return joy_button(JoyButton::A, true); }, "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B)", "InputEventJoypadButton: button_index=0, pressed=true, pressure=0.00" },
			{ "button 20", [] { return joy_button(JoyButton::TOUCHPAD, false); }, "Joypad Button 20 (PS4/5 Touchpad)", "InputEventJoypadButton: button_index=20, pressed=false, pressure=0.00" },
			{ "button 22 with pressure", [] {
				 Ref<InputEventJoypadButton> jb = joy_button(JoyButton::MISC3);
				 jb->set_pressure(0.5f);
				 return jb;
			 },
					"Joypad Button 22, Pressure: 0.5", "InputEventJoypadButton: button_index=22, pressed=true, pressure=0.50" },
			{ "button -1", [] { return joy_button(JoyButton::INVALID); }, "Joypad Button -1", nullptr },
			{ "button 300", [] { return joy_button(JoyButton(300)); }, "Joypad Button 300", nullptr },
	});
}

TEST_F(InputEventTextTest, TouchActionGestureAndMidiTexts) {
	check_event_texts({
			{ "touch canceled", [] {
				 Ref<InputEventScreenTouch> st = touch(2, true, Vector2(1, 2));
				 st->set_canceled(true);
				 return st;
			 },
					"Screen canceled at ((1.0, 2.0)) with 2 touch points", "InputEventScreenTouch: index=2, pressed=true, canceled=true, position=((1.0, 2.0)), double_tap=false long_press=false" },
			{ "touch released", [] { return touch(0, false); }, "Screen released at ((0.0, 0.0)) with 0 touch points", nullptr },
			{ "touch touched", [] { return touch(1, true); }, "Screen touched at ((0.0, 0.0)) with 1 touch points", nullptr },
			{ "drag", [] {
				 Ref<InputEventScreenDrag> sd = drag(1, Vector2(3, 0));
				 sd->set_pressure(0.5f);
				 return sd;
			 },
					"Screen dragged with 1 touch points at position ((0.0, 0.0)) with velocity of ((0.0, 0.0))", "InputEventScreenDrag: index=1, position=((0.0, 0.0)), relative=((3.0, 0.0)), velocity=((0.0, 0.0)), pressure=0.50, tilt=((0.0, 0.0)), pen_inverted=(false)" },
			{ "action", [] { return action_event("jump", true); }, "", "InputEventAction: action=\"jump\", pressed=true" },
			{ "magnify", [] {
				 Ref<InputEventMagnifyGesture> g;
				 g.instantiate();
				 g->set_factor(1.5f);
				 g->set_position(Vector2(2, 3));
				 return g;
			 },
					"Magnify Gesture at ((2.0, 3.0)) with factor 1.5", "InputEventMagnifyGesture: factor=1.50, position=((2.0, 3.0))" },
			{ "pan", [] {
				 Ref<InputEventPanGesture> g;
				 g.instantiate();
				 g->set_delta(Vector2(0, -1));
				 return g;
			 },
					"Pan Gesture at ((0.0, 0.0)) with delta ((0.0, -1.0))", "InputEventPanGesture: delta=((0.0, -1.0)), position=((0.0, 0.0))" },
	});
}

TEST_F(InputEventTextTest, MidiObjectTextsByMessage) {
	struct Case {
		MIDIMessage message;
		const char *text;
	} cases[] = {
		{ MIDIMessage::NOTE_OFF, "InputEventMIDI: Note Off: channel=3, pitch=60, velocity=100" },
		{ MIDIMessage::NOTE_ON, "InputEventMIDI: Note On: channel=3, pitch=60, velocity=100" },
		{ MIDIMessage::CONTROL_CHANGE, "InputEventMIDI: Control Change: channel=3, controller_number=7, controller_value=8" },
		{ MIDIMessage::CHANNEL_PRESSURE, "InputEventMIDI: Channel Pressure: channel=3, pressure=40" },
		{ MIDIMessage::PITCH_BEND, "InputEventMIDI: Pitch Bend: channel=3, pitch=60" },
		{ MIDIMessage::PROGRAM_CHANGE, "InputEventMIDI: channel=3, message=12, pitch=60, velocity=100, pressure=40, controller_number=7, controller_value=8, instrument=5" },
	};
	for (const Case &c : cases) {
		Ref<InputEventMIDI> m;
		m.instantiate();
		m->set_channel(3);
		m->set_message(c.message);
		m->set_pitch(60);
		m->set_velocity(100);
		m->set_pressure(40);
		m->set_controller_number(7);
		m->set_controller_value(8);
		m->set_instrument(5);
		EXPECT_EQ(utf8_text(m->to_string()), c.text);
	}
	Ref<InputEventMIDI> fresh;
	fresh.instantiate();
	EXPECT_EQ(utf8_text(fresh->as_text()), "MIDI Input on Channel=0 Message=0");
}

TEST_F(InputEventTextTest, ActionTextIsItsFirstBindingAndNeverRecurses) {
	map->add_action("jump");
	EXPECT_EQ(utf8_text(action_event("jump", true)->as_text()), "");
	EXPECT_EQ(utf8_text(action_event("missing", true)->as_text()), "");
	map->action_add_event("jump", key(KEY_SPACE, false));
	map->action_add_event("jump", joy_button(JoyButton::A, false));
	EXPECT_EQ(utf8_text(action_event("jump", true)->as_text()), "Space");

	// An action whose first binding is an action event of itself, and a
	// cycle of two actions: the description stops where it would repeat.
	map->add_action("self");
	map->action_add_event("self", action_event("self", false));
	EXPECT_EQ(utf8_text(action_event("self", true)->as_text()), "");
	map->add_action("a");
	map->add_action("b");
	map->action_add_event("a", action_event("b", false));
	map->action_add_event("b", action_event("a", false));
	EXPECT_EQ(utf8_text(action_event("a", true)->as_text()), "");
	EXPECT_EQ(utf8_text(map->get_action_description("self")), "Action has no bound inputs");
	EXPECT_EQ(take_err(), "");
}

#pragma once

// Keyboard events. A key is named three ways at once: the key code of the
// current layout, the layout-independent position of the key, and the label
// printed on it; a binding uses the first of these it has set.

#include "core/input/input_event.h"

class InputEventKey : public InputEventWithModifiers {
	KXCLASS(InputEventKey, InputEventWithModifiers);

	Key keycode = KEY_NONE;
	Key physical_keycode = KEY_NONE;
	Key key_label = KEY_NONE;
	uint32_t unicode = 0;
	KeyLocation location = KeyLocation::UNSPECIFIED;
	bool echo = false;

	// The key part of as_text and the single-name texts, then the modifiers.
	String _with_modifier_text(const String &p_key_text) const;
	// Identity of step 2 of matching: key code, else physical code (and
	// location when set), else label.
	bool _same_key(const InputEventKey *p_event) const;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_pressed(bool p_pressed);

	void set_keycode(Key p_keycode);
	Key get_keycode() const { return keycode; }
	void set_physical_keycode(Key p_keycode);
	Key get_physical_keycode() const { return physical_keycode; }
	void set_key_label(Key p_label);
	Key get_key_label() const { return key_label; }
	void set_unicode(char32_t p_unicode);
	char32_t get_unicode() const { return unicode; }
	void set_location(KeyLocation p_location);
	KeyLocation get_location() const { return location; }
	void set_echo(bool p_echo);
	bool is_echo() const override { return echo; }

	Key get_keycode_with_modifiers() const { return Key(keycode | get_modifiers_mask()); }
	Key get_physical_keycode_with_modifiers() const { return Key(physical_keycode | get_modifiers_mask()); }
	Key get_key_label_with_modifiers() const { return Key(key_label | get_modifiers_mask()); }

	virtual String as_text_physical_keycode() const;
	virtual String as_text_keycode() const;
	virtual String as_text_key_label() const;
	virtual String as_text_location() const;

	String as_text() const override;
	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	InputEventKind get_event_kind() const override { return InputEventKind::KEY; }

	// A binding made in code from a key code with modifier bits.
	static Ref<InputEventKey> create_reference(Key p_keycode_with_modifier_masks);

	InputEventKey();
};

#include "core/input/input_event_key.h"

#include "core/input/input_event_text.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

InputEventKey::InputEventKey() {
	set_device(DEVICE_ID_KEYBOARD);
}

void InputEventKey::set_pressed(bool p_pressed) {
	pressed = p_pressed;
	emit_changed();
}

void InputEventKey::set_keycode(Key p_keycode) {
	keycode = p_keycode;
	emit_changed();
}

void InputEventKey::set_physical_keycode(Key p_keycode) {
	physical_keycode = p_keycode;
	emit_changed();
}

void InputEventKey::set_key_label(Key p_label) {
	key_label = p_label;
	emit_changed();
}

void InputEventKey::set_unicode(char32_t p_unicode) {
	unicode = p_unicode;
	emit_changed();
}

void InputEventKey::set_location(KeyLocation p_location) {
	location = p_location;
	emit_changed();
}

void InputEventKey::set_echo(bool p_echo) {
	echo = p_echo;
	emit_changed();
}

static String key_unset_text() {
	return "(" + input_tr("unset") + ")";
}

String InputEventKey::_with_modifier_text(const String &p_key_text) const {
	if (p_key_text.is_empty()) {
		return p_key_text;
	}
	const String mods = InputEventWithModifiers::as_text();
	return mods.is_empty() ? p_key_text : mods + "+" + p_key_text;
}

String InputEventKey::as_text() const {
	String key_text;
	if (keycode != KEY_NONE) {
		key_text = get_keycode_string(keycode);
	} else if (physical_keycode != KEY_NONE) {
		key_text = get_keycode_string(physical_keycode);
		if (!(physical_keycode & KEY_SPECIAL)) {
			key_text += " - " + input_tr("Physical");
		}
	} else if (key_label != KEY_NONE) {
		key_text = get_keycode_string(key_label) + " - Unicode";
	} else {
		key_text = key_unset_text();
	}
	return _with_modifier_text(key_text);
}

static String single_key_text(Key p_code) {
	return p_code != KEY_NONE ? get_keycode_string(p_code) : key_unset_text();
}

String InputEventKey::as_text_keycode() const {
	return _with_modifier_text(single_key_text(keycode));
}

String InputEventKey::as_text_physical_keycode() const {
	return _with_modifier_text(single_key_text(physical_keycode));
}

String InputEventKey::as_text_key_label() const {
	return _with_modifier_text(single_key_text(key_label));
}

String InputEventKey::as_text_location() const {
	switch (location) {
		case KeyLocation::LEFT:
			return "left";
		case KeyLocation::RIGHT:
			return "right";
		default:
			return String();
	}
}

String InputEventKey::_to_string() {
	bool physical = false;
	String kc;
	if (keycode != KEY_NONE) {
		kc = String::num_int64(keycode) + " (" + get_keycode_string(keycode) + ")";
	} else if (physical_keycode != KEY_NONE) {
		kc = String::num_int64(physical_keycode) + " (" + get_keycode_string(physical_keycode) + ")";
		physical = true;
	} else if (unicode != 0) {
		String character;
		character += char32_t(unicode);
		kc = "U+" + String::num_uint64(unicode, 16) + " (" + character + ")";
	} else {
		kc = key_unset_text();
	}

	String mods = InputEventWithModifiers::as_text();
	if (mods.is_empty()) {
		mods = "none";
	}
	String loc = as_text_location();
	if (loc.is_empty()) {
		loc = "unspecified";
	}
	return vformat("InputEventKey: keycode=%s, mods=%s, physical=%s, location=%s, pressed=%s, echo=%s", kc, mods, input_bool_text(physical), loc, input_bool_text(is_pressed()), input_bool_text(is_echo()));
}

bool InputEventKey::_same_key(const InputEventKey *p_event) const {
	if (keycode != KEY_NONE) {
		return keycode == p_event->keycode;
	}
	if (physical_keycode != KEY_NONE) {
		return physical_keycode == p_event->physical_keycode && (location == KeyLocation::UNSPECIFIED || location == p_event->location);
	}
	if (key_label != KEY_NONE) {
		return key_label == p_event->key_label;
	}
	return false;
}

bool InputEventKey::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr());
	if (!key || !_same_key(key) || !modifiers_match(key, p_exact_match)) {
		return false;
	}
	const float strength = key->is_pressed() ? 1.0f : 0.0f;
	_write_match(key->is_pressed(), strength, strength, r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventKey::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr());
	if (!key || !_same_key(key)) {
		return false;
	}
	return !p_exact_match || get_modifiers_mask() == key->get_modifiers_mask();
}

Ref<InputEventKey> InputEventKey::create_reference(Key p_keycode_with_modifier_masks) {
	Ref<InputEventKey> ie;
	ie.instantiate();
	const uint32_t code = p_keycode_with_modifier_masks;
	const Key key = Key(code & KEY_CODE_MASK);
	ie->set_keycode(key);
	if (key < 0xD800 || (key >= 0xE000 && key <= 0x10FFFF)) {
		ie->set_unicode(char32_t(key));
	}
	if (code & KEY_MASK_SHIFT) {
		ie->set_shift_pressed(true);
	}
	if (code & KEY_MASK_ALT) {
		ie->set_alt_pressed(true);
	}
	if (code & KEY_MASK_CMD_OR_CTRL) {
		ie->set_command_or_control_autoremap(true);
		if (code & (KEY_MASK_META | KEY_MASK_CTRL)) {
			WARN_PRINT("Invalid Key Modifiers: Command or Control autoremapping is enabled, Meta and Control values are ignored!");
		}
	} else {
		if (code & KEY_MASK_CTRL) {
			ie->set_ctrl_pressed(true);
		}
		if (code & KEY_MASK_META) {
			ie->set_meta_pressed(true);
		}
	}
	return ie;
}

void InputEventKey::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_pressed"), &InputEventKey::set_pressed);
	ClassDB::bind_method(D_METHOD("set_keycode"), &InputEventKey::set_keycode);
	ClassDB::bind_method(D_METHOD("get_keycode"), &InputEventKey::get_keycode);
	ClassDB::bind_method(D_METHOD("set_physical_keycode"), &InputEventKey::set_physical_keycode);
	ClassDB::bind_method(D_METHOD("get_physical_keycode"), &InputEventKey::get_physical_keycode);
	ClassDB::bind_method(D_METHOD("set_key_label"), &InputEventKey::set_key_label);
	ClassDB::bind_method(D_METHOD("get_key_label"), &InputEventKey::get_key_label);
	ClassDB::bind_method(D_METHOD("set_unicode"), &InputEventKey::set_unicode);
	ClassDB::bind_method(D_METHOD("get_unicode"), &InputEventKey::get_unicode);
	ClassDB::bind_method(D_METHOD("set_location"), &InputEventKey::set_location);
	ClassDB::bind_method(D_METHOD("get_location"), &InputEventKey::get_location);
	ClassDB::bind_method(D_METHOD("set_echo"), &InputEventKey::set_echo);
	ClassDB::bind_method(D_METHOD("get_keycode_with_modifiers"), &InputEventKey::get_keycode_with_modifiers);
	ClassDB::bind_method(D_METHOD("get_physical_keycode_with_modifiers"), &InputEventKey::get_physical_keycode_with_modifiers);
	ClassDB::bind_method(D_METHOD("get_key_label_with_modifiers"), &InputEventKey::get_key_label_with_modifiers);
	ClassDB::bind_method(D_METHOD("as_text_keycode"), &InputEventKey::as_text_keycode);
	ClassDB::bind_method(D_METHOD("as_text_physical_keycode"), &InputEventKey::as_text_physical_keycode);
	ClassDB::bind_method(D_METHOD("as_text_key_label"), &InputEventKey::as_text_key_label);
	ClassDB::bind_method(D_METHOD("as_text_location"), &InputEventKey::as_text_location);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "keycode"), "set_keycode", "get_keycode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "physical_keycode"), "set_physical_keycode", "get_physical_keycode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "key_label"), "set_key_label", "get_key_label");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "unicode"), "set_unicode", "get_unicode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "location", PROPERTY_HINT_ENUM, "Unspecified,Left,Right"), "set_location", "get_location");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "echo"), "set_echo", "is_echo");
}

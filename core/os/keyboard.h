#pragma once

// Key codes, modifier masks and key names. A key value is 32 bits: the key
// code in the low 23 bits and the modifier flags above it. Printable keys have
// the code of their character (upper case for letters); keys that produce no
// character have codes from KEY_SPECIAL up.

#include "core/typedefs.h"

#include <cstdint>

class String;

enum Key : uint32_t {
	KEY_NONE = 0,
	KEY_SPECIAL = 0x400000,
	KEY_ESCAPE = KEY_SPECIAL | 0x01,
	KEY_TAB = KEY_SPECIAL | 0x02,
	KEY_SHIFT = KEY_SPECIAL | 0x15,
	KEY_CTRL = KEY_SPECIAL | 0x16,
	KEY_META = KEY_SPECIAL | 0x17,
	KEY_ALT = KEY_SPECIAL | 0x18,
	KEY_UNKNOWN = 0x7FFFFF,
};

enum KeyModifierMask : uint32_t {
	KEY_CODE_MASK = 0x7FFFFF,
	KEY_MODIFIER_MASK = 0x7F000000,
	KEY_MASK_CMD_OR_CTRL = 1 << 24,
	KEY_MASK_SHIFT = 1 << 25,
	KEY_MASK_ALT = 1 << 26,
	KEY_MASK_META = 1 << 27,
	KEY_MASK_CTRL = 1 << 28,
	KEY_MASK_KPAD = 1 << 29,
	KEY_MASK_GROUP_SWITCH = 1 << 30,
};

// Text of a key with modifiers, such as "Ctrl+Shift+A": the modifier names in
// the order Ctrl, Option, Shift, Command (command-or-control bit), Command
// (meta bit), then the key's name, joined with "+".
String get_keycode_string(uint32_t p_code);
// The key with modifiers named by text like "ctrl+shift+a" (case ignored);
// 0 when the last piece names no key.
uint32_t find_keycode_from_string(const String &p_code);
// Whether the key code can produce a character.
bool keycode_has_unicode(uint32_t p_keycode);
// The key code of a typed character: its upper-case form, or the given key
// code for control characters.
uint32_t fix_keycode(char32_t p_char, uint32_t p_keycode);

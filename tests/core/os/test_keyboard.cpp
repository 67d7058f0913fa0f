// Key codes, key names and the conversions between them.

#include "core/os/keyboard.h"
#include "core/string/ustring.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

TEST(KeyboardTest, KeycodeStringTable) {
	const struct {
		uint32_t code;
		const char *text;
	} cases[] = {
		{ 0, "" },
		{ 0x400001, "Escape" },
		{ 0x400017, "Command" },
		{ 0x400018, "Option" },
		{ 0x400006, "Kp Enter" },
		{ 0x400071, "On-screen keyboard" },
		{ 0x40003E, "F35" },
		{ 0x40008F, "Kp 9" },
		{ 0x40006F, "LaunchF" },
		{ KEY_UNKNOWN, "Unknown" },
		{ 0x20, "Space" },
		{ 0x39, "9" },
		{ 0x5F, "UnderScore" },
		{ 0xA7, "Section" },
		{ 0x10000041, "Ctrl+A" },
		{ 0x1C00004B, "Ctrl+Option+Command+K" },
		{ KEY_MASK_CTRL | KEY_MASK_SHIFT | 0x41, "Ctrl+Shift+A" },
		{ KEY_MASK_CMD_OR_CTRL | KEY_MASK_META | 0x51, "Command+Command+Q" },
		{ KEY_MASK_SHIFT | KEY_MASK_ALT, "Option+Shift" },
		{ KEY_MASK_KPAD | 0x400086, "Kp 0" },
		{ 0xE9, "é" },
		{ KEY_MASK_SHIFT | 0x4E2D, "Shift+中" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.code);
		EXPECT_EQ(utf8_text(get_keycode_string(c.code)), c.text);
	}
}

TEST(KeyboardTest, FindKeycodeFromString) {
	const struct {
		const char *text;
		uint32_t code;
	} cases[] = {
		{ "Command+Q", KEY_MASK_META | 0x51 },
		{ "ctrl+shift+a", KEY_MASK_CTRL | KEY_MASK_SHIFT | 0x41 },
		{ "CTRL+OPTION+k", KEY_MASK_CTRL | KEY_MASK_ALT | 0x4B },
		// Only the first name of a modifier key is a modifier.
		{ "Alt+A", 0x41 },
		{ "Meta+A", 0x41 },
		{ "Windows", 0x400017 },
		{ "Alt", 0x400018 },
		{ "kp enter", 0x400006 },
		{ "", 0 },
		{ "Ctrl+", KEY_MASK_CTRL },
		{ "Ctrl+NoSuchKey", KEY_MASK_CTRL },
		{ "Escapes", 0 },
		{ "Shift+Ctrl+Command+Option+F1", KEY_MASK_SHIFT | KEY_MASK_CTRL | KEY_MASK_META | KEY_MASK_ALT | 0x40001C },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(find_keycode_from_string(S(c.text)), c.code);
	}
}

TEST(KeyboardTest, NamesRoundTrip) {
	// Every key with a single-modifier text comes back as the same key.
	for (uint32_t code : { 0x400001u, 0x40001Cu, 0x400086u, 0x41u, 0x5Au, 0x7Eu, 0xA5u }) {
		SCOPED_TRACE(code);
		const uint32_t key = KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_MASK_ALT | code;
		EXPECT_EQ(find_keycode_from_string(get_keycode_string(key)), key);
	}
}

TEST(KeyboardTest, KeycodeHasUnicode) {
	for (uint32_t code : { 0x400001u, 0x400015u, 0x40003Eu, 0x400042u, 0x400043u, 0x400045u, 0x400048u, 0x40004Eu, 0x400054u, 0x400073u }) {
		SCOPED_TRACE(code);
		EXPECT_FALSE(keycode_has_unicode(code));
	}
	for (uint32_t code : { 0x41u, 0x400086u, 0x400081u, 0x40008Fu, 0x400044u, 0x400046u, 0x400053u, 0x400074u, (uint32_t)KEY_UNKNOWN, 0u }) {
		SCOPED_TRACE(code);
		EXPECT_TRUE(keycode_has_unicode(code));
	}
}

// Exactly the named special keys from KEY_ESCAPE to KEY_JIS_KANA produce no
// text; the codes are tested as given, modifier bits included.
TEST(KeyboardTest, KeycodeIsUnicodeOverTheWholeTestedRange) {
	const uint32_t no_text_ranges[][2] = { { KEY_ESCAPE, KEY_F35 }, { KEY_MENU, KEY_HYPER }, { KEY_HELP, KEY_HELP }, { KEY_BACK, KEY_VOLUMEUP }, { KEY_MEDIAPLAY, KEY_JIS_KANA } };
	int no_text = 0;
	for (uint32_t code = KEY_SPECIAL - 0x100; code <= KEY_SPECIAL + 0x100; code++) {
		bool expected = true;
		for (const auto &range : no_text_ranges) {
			expected = expected && !(code >= range[0] && code <= range[1]);
		}
		ASSERT_EQ(keycode_is_unicode(code), expected) << code;
		no_text += !expected;
	}
	EXPECT_EQ(no_text, 62 + 2 + 1 + 7 + 32);
	for (uint32_t code : { 0u, 32u, (uint32_t)KEY_A, (uint32_t)KEY_UNKNOWN, uint32_t(KEY_ESCAPE | KEY_MASK_SHIFT), uint32_t(KEY_F1 | KEY_MASK_CTRL), 0xFFFFFFFFu }) {
		EXPECT_TRUE(keycode_is_unicode(code)) << code;
	}
	EXPECT_FALSE(keycode_is_unicode(KEY_ESCAPE));
	EXPECT_FALSE(keycode_is_unicode(KEY_F35));
}

TEST(KeyboardTest, FixKeycode) {
	EXPECT_EQ(fix_keycode('a', 0x400002), 0x41u);
	EXPECT_EQ(fix_keycode('A', 0), 0x41u);
	EXPECT_EQ(fix_keycode(0x09, 0x400002), 0x400002u);
	EXPECT_EQ(fix_keycode(127, 0x400008), 0x400008u);
	EXPECT_EQ(fix_keycode(U'é', 0), (uint32_t)U'É');
	EXPECT_EQ(fix_keycode('1', 0), 0x31u);
}

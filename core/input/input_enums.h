#pragma once

// The button, axis and message numbers that mouse, joypad and MIDI input
// events carry. Scripts see the same values as the global constants
// MOUSE_BUTTON_*, MOUSE_BUTTON_MASK_*, JOY_BUTTON_*, JOY_AXIS_* and
// MIDI_MESSAGE_*.

#include "core/reporting/error_macros.h"

#include <cstdint>

// The wheel directions count as buttons.
enum class MouseButton : int64_t {
	NONE = 0,
	LEFT = 1,
	RIGHT = 2,
	MIDDLE = 3,
	WHEEL_UP = 4,
	WHEEL_DOWN = 5,
	WHEEL_LEFT = 6,
	WHEEL_RIGHT = 7,
	XBUTTON1 = 8,
	XBUTTON2 = 9,
};

// Bits of a set of held mouse buttons: button b is bit b - 1. The wheel
// directions have no mask.
enum class MouseButtonMask : int64_t {
	NONE = 0,
	LEFT = 1 << 0,
	RIGHT = 1 << 1,
	MIDDLE = 1 << 2,
	MB_XBUTTON1 = 1 << 7,
	MB_XBUTTON2 = 1 << 8,
};

constexpr MouseButtonMask operator|(MouseButtonMask p_a, MouseButtonMask p_b) {
	return MouseButtonMask(int64_t(p_a) | int64_t(p_b));
}
constexpr MouseButtonMask operator&(MouseButtonMask p_a, MouseButtonMask p_b) {
	return MouseButtonMask(int64_t(p_a) & int64_t(p_b));
}
constexpr MouseButtonMask operator~(MouseButtonMask p_a) {
	return MouseButtonMask(~int64_t(p_a));
}
inline MouseButtonMask &operator|=(MouseButtonMask &p_a, MouseButtonMask p_b) {
	return p_a = p_a | p_b;
}
inline MouseButtonMask &operator&=(MouseButtonMask &p_a, MouseButtonMask p_b) {
	return p_a = p_a & p_b;
}

// The mask bit of a button; MouseButton::NONE has none and is reported.
inline MouseButtonMask mouse_button_to_mask(MouseButton p_button) {
	ERR_FAIL_COND_V(p_button == MouseButton::NONE, MouseButtonMask::NONE);
	return MouseButtonMask(int64_t(1) << (int64_t(p_button) - 1));
}

// Buttons 0 to 25 have names; raw devices may report up to MAX buttons.
enum class JoyButton : int {
	INVALID = -1,
	A = 0,
	B = 1,
	X = 2,
	Y = 3,
	BACK = 4,
	GUIDE = 5,
	START = 6,
	LEFT_STICK = 7,
	RIGHT_STICK = 8,
	LEFT_SHOULDER = 9,
	RIGHT_SHOULDER = 10,
	DPAD_UP = 11,
	DPAD_DOWN = 12,
	DPAD_LEFT = 13,
	DPAD_RIGHT = 14,
	MISC1 = 15,
	PADDLE1 = 16,
	PADDLE2 = 17,
	PADDLE3 = 18,
	PADDLE4 = 19,
	TOUCHPAD = 20,
	MISC2 = 21,
	MISC3 = 22,
	MISC4 = 23,
	MISC5 = 24,
	MISC6 = 25,
	SDL_MAX = 26,
	MAX = 128,
};

// Axes 0 to 5 have names; raw devices may report up to MAX axes.
enum class JoyAxis : int {
	INVALID = -1,
	LEFT_X = 0,
	LEFT_Y = 1,
	RIGHT_X = 2,
	RIGHT_Y = 3,
	TRIGGER_LEFT = 4,
	TRIGGER_RIGHT = 5,
	SDL_MAX = 6,
	MAX = 10,
};

// MIDI 1.0 status values: the high nibble of the status byte for channel
// messages, the whole status byte for system messages.
enum class MIDIMessage : int {
	NONE = 0,
	NOTE_OFF = 0x8,
	NOTE_ON = 0x9,
	AFTERTOUCH = 0xA,
	CONTROL_CHANGE = 0xB,
	PROGRAM_CHANGE = 0xC,
	CHANNEL_PRESSURE = 0xD,
	PITCH_BEND = 0xE,
	SYSTEM_EXCLUSIVE = 0xF0,
	QUARTER_FRAME = 0xF1,
	SONG_POSITION_POINTER = 0xF2,
	SONG_SELECT = 0xF3,
	TUNE_REQUEST = 0xF6,
	TIMING_CLOCK = 0xF8,
	START = 0xFA,
	CONTINUE = 0xFB,
	STOP = 0xFC,
	ACTIVE_SENSING = 0xFE,
	SYSTEM_RESET = 0xFF,
};

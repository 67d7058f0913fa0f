#pragma once

// One complete MIDI 1.0 message. `message` is the message number (the status
// byte's high nibble for channel messages, the whole status byte for system
// messages); the data fields are 0 unless the message carries them.

#include "core/input/input_enums.h"
#include "core/input/input_event.h"

class InputEventMIDI : public InputEvent {
	KXCLASS(InputEventMIDI, InputEvent);

	int channel = 0;
	MIDIMessage message = MIDIMessage::NONE;
	int pitch = 0;
	int velocity = 0;
	int instrument = 0;
	int pressure = 0;
	int controller_number = 0;
	int controller_value = 0;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_channel(int p_channel) { channel = p_channel; }
	int get_channel() const { return channel; }
	void set_message(MIDIMessage p_message) { message = p_message; }
	MIDIMessage get_message() const { return message; }
	void set_pitch(int p_pitch) { pitch = p_pitch; }
	int get_pitch() const { return pitch; }
	void set_velocity(int p_velocity) { velocity = p_velocity; }
	int get_velocity() const { return velocity; }
	void set_instrument(int p_instrument) { instrument = p_instrument; }
	int get_instrument() const { return instrument; }
	void set_pressure(int p_pressure) { pressure = p_pressure; }
	int get_pressure() const { return pressure; }
	void set_controller_number(int p_number) { controller_number = p_number; }
	int get_controller_number() const { return controller_number; }
	void set_controller_value(int p_value) { controller_value = p_value; }
	int get_controller_value() const { return controller_value; }

	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::MIDI; }
};

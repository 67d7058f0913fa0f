#include "core/os/midi_driver.h"

#include "core/input/input.h"
#include "core/input/input_event_midi.h"
#include "core/reporting/error_macros.h"

MIDIDriver *MIDIDriver::singleton = nullptr;

MIDIDriver::MIDIDriver() {
	singleton = this;
}

MIDIDriver::~MIDIDriver() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

uint8_t MIDIDriver::Parser::message_of(uint8_t p_status) {
	if (p_status >= 0xF0) {
		return p_status;
	}
	return p_status >= 0x80 ? uint8_t(p_status >> 4) : 0;
}

uint32_t MIDIDriver::Parser::expected_data(uint8_t p_msg) {
	switch (p_msg) {
		case 0x8: // Note off.
		case 0x9: // Note on.
		case 0xA: // Polyphonic aftertouch.
		case 0xB: // Control change.
		case 0xE: // Pitch bend.
		case 0xF2: // Song position pointer.
			return 2;
		case 0xC: // Program change.
		case 0xD: // Channel pressure.
		case 0xF1: // Time-code quarter frame.
		case 0xF3: // Song select.
			return 1;
		default:
			return 0;
	}
}

void MIDIDriver::Parser::parse_fragment(uint8_t p_byte) {
	if (p_byte >= 0xF8) {
		// System real-time: may come between any two bytes and leaves the
		// message being collected untouched.
		send_event(device_index, p_byte);
		return;
	}
	if (p_byte == 0xF0) {
		// Start of system exclusive: its data bytes are skipped.
		status = 0xF0;
		in_sysex = true;
		return;
	}
	if (p_byte == 0xF7) {
		status = 0;
		in_sysex = false;
		return;
	}
	if (p_byte >= 0x80) {
		// Any other status byte ends system exclusive and drops a partly
		// collected message.
		in_sysex = false;
		received = 0;
		status = 0;
		if (expected_data(message_of(p_byte)) > 0) {
			status = p_byte;
		} else {
			// Tune request and the undefined system-common bytes carry no data.
			send_event(device_index, p_byte);
		}
		return;
	}

	// A data byte.
	if (in_sysex) {
		return;
	}
	const uint32_t expected = expected_data(message_of(status));
	if (expected == 0) {
		return; // No status waiting for data.
	}
	data[received++] = p_byte;
	if (received == expected) {
		send_event(device_index, status, data, received);
		received = 0;
		if (status >= 0xF0) {
			// Running status holds for channel messages only.
			status = 0;
		}
	}
}

// Message fields by message number:
//   8, 9  note off/on      pitch, velocity
//   10    aftertouch       pitch, pressure
//   11    control change   controller number, controller value
//   12    program change   instrument
//   13    channel pressure pressure
//   14    pitch bend       pitch = 14-bit value, least significant 7 bits first
//   system messages fill no data fields
// Runs on the driver's receive thread, like the parser.

void MIDIDriver::send_event(int32_t p_device_index, uint8_t p_status, const uint8_t *p_data, uint32_t p_data_len) {
	const uint8_t msg = Parser::message_of(p_status);
	ERR_FAIL_COND(p_data_len < Parser::expected_data(msg));

	Ref<InputEventMIDI> event;
	event.instantiate();
	event->set_device(p_device_index);
	event->set_channel(p_status < 0xF0 ? (p_status & 0x0F) : 0);
	event->set_message(MIDIMessage(msg));
	switch (msg) {
		case 0x8:
		case 0x9:
			event->set_pitch(p_data[0]);
			event->set_velocity(p_data[1]);
			break;
		case 0xA:
			event->set_pitch(p_data[0]);
			event->set_pressure(p_data[1]);
			break;
		case 0xB:
			event->set_controller_number(p_data[0]);
			event->set_controller_value(p_data[1]);
			break;
		case 0xC:
			event->set_instrument(p_data[0]);
			break;
		case 0xD:
			event->set_pressure(p_data[0]);
			break;
		case 0xE:
			event->set_pitch((p_data[1] << 7) | p_data[0]);
			break;
		default:
			break;
	}

	Input *input = Input::get_singleton();
	if (input) {
		input->parse_input_event(event);
	}
}

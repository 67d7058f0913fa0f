#pragma once

// MIDIDriver: the base of the platform MIDI input drivers. The platform driver
// owns the connections and feeds every received byte of a source to that
// source's Parser, which assembles complete MIDI 1.0 messages (running status,
// real-time bytes anywhere, system-exclusive data skipped) and hands each one
// to send_event, which turns it into an InputEventMIDI for the input system.
//
// One driver exists at a time and is the MIDI driver singleton.

#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class MIDIDriver {
	static MIDIDriver *singleton;

protected:
	// Names of the connected inputs; a source's index here is its device index.
	Vector<String> connected_input_names;

public:
	// Parse state of one connected source. Not shared between threads: the
	// platform driver feeds it from its receive thread under its own lock.
	class Parser {
		int32_t device_index = 0;
		uint8_t status = 0; // Current running status (0 = none).
		uint8_t data[2] = { 0, 0 };
		uint32_t received = 0; // Data bytes collected for the current message.
		bool in_sysex = false;

	public:
		// Message number of a status byte: the high nibble of a channel
		// status, the whole byte of a system status, 0 for a data byte.
		static uint8_t message_of(uint8_t p_status);
		// Data bytes a message of that number carries.
		static uint32_t expected_data(uint8_t p_msg);

		void parse_fragment(uint8_t p_byte);

		explicit Parser(int32_t p_device_index = 0) :
				device_index(p_device_index) {}
	};

	static MIDIDriver *get_singleton() { return singleton; }

	// Emits one message as an InputEventMIDI; too few data bytes for the
	// message is an error and emits nothing.
	static void send_event(int32_t p_device_index, uint8_t p_status, const uint8_t *p_data = nullptr, uint32_t p_data_len = 0);

	virtual Error open() = 0;
	virtual void close() = 0;

	const Vector<String> &get_connected_inputs() const { return connected_input_names; }

	MIDIDriver();
	virtual ~MIDIDriver();
};

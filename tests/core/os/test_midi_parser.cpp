#include "core/os/midi_driver.h"

#include "core/input/input.h"
#include "core/input/input_event_midi.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

static std::string midi_event_text(int p_dev, int p_ch, int p_msg, int p_pitch = 0, int p_vel = 0, int p_instr = 0, int p_press = 0, int p_cn = 0, int p_cv = 0) {
	char text[160];
	snprintf(text, sizeof(text), "dev=%d ch=%d msg=%d pitch=%d vel=%d instr=%d press=%d cn=%d cv=%d",
			p_dev, p_ch, p_msg, p_pitch, p_vel, p_instr, p_press, p_cn, p_cv);
	return text;
}

// An input system that records the MIDI events it is handed, as text.
class MIDIRecordingInput : public Input {
	KXCLASS(MIDIRecordingInput, Input);

public:
	std::vector<std::string> events;

	void parse_input_event(const Ref<InputEvent> &p_event) override {
		const InputEventMIDI *m = Object::cast_to<InputEventMIDI>(p_event.ptr());
		ASSERT_NE(m, nullptr);
		events.push_back(midi_event_text(m->get_device(), m->get_channel(), int(m->get_message()), m->get_pitch(), m->get_velocity(),
				m->get_instrument(), m->get_pressure(), m->get_controller_number(), m->get_controller_value()));
	}
};

class MIDIParserTest : public CaptureTest {
protected:
	MIDIRecordingInput *input = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		input = memnew(MIDIRecordingInput);
	}
	void TearDown() override {
		memdelete(input);
		CaptureTest::TearDown();
	}

	std::vector<std::string> feed(std::initializer_list<uint8_t> p_bytes, int32_t p_device = 0) {
		MIDIDriver::Parser parser(p_device);
		for (uint8_t b : p_bytes) {
			parser.parse_fragment(b);
		}
		std::vector<std::string> out = std::move(input->events);
		input->events.clear();
		return out;
	}
};

TEST_F(MIDIParserTest, ChannelMessagesAndTheirFields) {
	struct Case {
		std::initializer_list<uint8_t> bytes;
		std::string event;
	} cases[] = {
		{ { 0x83, 0x40, 0x10 }, midi_event_text(0, 3, 8, 0x40, 0x10) },
		{ { 0x9F, 0x3C, 0x64 }, midi_event_text(0, 15, 9, 60, 100) },
		{ { 0xA1, 0x3C, 0x22 }, midi_event_text(0, 1, 10, 60, 0, 0, 0x22) },
		{ { 0xB2, 0x07, 0x7F }, midi_event_text(0, 2, 11, 0, 0, 0, 0, 7, 127) },
		{ { 0xC5, 0x07 }, midi_event_text(0, 5, 12, 0, 0, 7) },
		{ { 0xD0, 0x55 }, midi_event_text(0, 0, 13, 0, 0, 0, 0x55) },
		{ { 0xE0, 0x00, 0x40 }, midi_event_text(0, 0, 14, 8192) },
		{ { 0xE0, 0x7F, 0x7F }, midi_event_text(0, 0, 14, 16383) },
	};
	for (const Case &c : cases) {
		std::vector<std::string> events = feed(c.bytes);
		ASSERT_EQ(events.size(), 1u) << c.event;
		EXPECT_EQ(events[0], c.event);
	}
	EXPECT_EQ(feed({ 0x90, 0x3C, 0x64 }, 4), std::vector<std::string>{ midi_event_text(4, 0, 9, 60, 100) });
	EXPECT_EQ(take_err(), "");
}

TEST_F(MIDIParserTest, RunningStatusAndRealTimeBytes) {
	EXPECT_EQ(feed({ 0x90, 0x3C, 0x64, 0x3E, 0x64 }),
			(std::vector<std::string>{ midi_event_text(0, 0, 9, 60, 100), midi_event_text(0, 0, 9, 62, 100) }));
	// A clock between the data bytes is emitted at once; the note still completes.
	EXPECT_EQ(feed({ 0x90, 0x3C, 0xF8, 0x64 }),
			(std::vector<std::string>{ midi_event_text(0, 0, 248), midi_event_text(0, 0, 9, 60, 100) }));
	// A new status drops a half-collected message.
	EXPECT_EQ(feed({ 0x90, 0x3C, 0xC1, 0x05 }), std::vector<std::string>{ midi_event_text(0, 1, 12, 0, 0, 5) });
	// Data without any status is ignored.
	EXPECT_TRUE(feed({ 0x3C, 0x64 }).empty());
}

TEST_F(MIDIParserTest, SystemMessages) {
	// System exclusive is skipped; after its end there is no status.
	EXPECT_TRUE(feed({ 0xF0, 0x01, 0x02, 0xF7, 0x3C }).empty());
	// A status byte ends system exclusive too.
	EXPECT_EQ(feed({ 0xF0, 0x01, 0x90, 0x3C, 0x64 }), std::vector<std::string>{ midi_event_text(0, 0, 9, 60, 100) });
	// System common messages end the running status.
	EXPECT_EQ(feed({ 0xF2, 0x10, 0x20, 0x30 }), std::vector<std::string>{ midi_event_text(0, 0, 242) });
	EXPECT_EQ(feed({ 0xF1, 0x10, 0xF3, 0x02 }), (std::vector<std::string>{ midi_event_text(0, 0, 241), midi_event_text(0, 0, 243) }));
	// Tune request carries no data and clears the running status.
	EXPECT_EQ(feed({ 0x90, 0xF6, 0x3C, 0x64 }), std::vector<std::string>{ midi_event_text(0, 0, 246) });
	// Real-time inside system exclusive still comes through.
	EXPECT_EQ(feed({ 0xF0, 0x01, 0xFE, 0x02, 0xF7 }), std::vector<std::string>{ midi_event_text(0, 0, 254) });
}

TEST_F(MIDIParserTest, SendEventRefusesShortData) {
	const uint8_t data[2] = { 0x3C, 0x64 };
	MIDIDriver::send_event(0, 0x90, data, 1);
	EXPECT_EQ(single_report(take_err(), "send_event", "core/os/midi_driver.cpp"), "ERROR: Condition \"p_data_len < Parser::expected_data(msg)\" is true.");
	EXPECT_TRUE(input->events.empty());
	MIDIDriver::send_event(2, 0xFA);
	EXPECT_EQ(input->events, std::vector<std::string>{ midi_event_text(2, 0, 250) });
	EXPECT_EQ(take_err(), "");
}

TEST_F(MIDIParserTest, ExpectedDataLengths) {
	const uint8_t two[] = { 0x8, 0x9, 0xA, 0xB, 0xE, 0xF2 };
	const uint8_t one[] = { 0xC, 0xD, 0xF1, 0xF3 };
	const uint8_t none[] = { 0, 7, 0xF0, 0xF4, 0xF6, 0xF7, 0xF8, 0xFF };
	for (uint8_t m : two) {
		EXPECT_EQ(MIDIDriver::Parser::expected_data(m), 2u) << int(m);
	}
	for (uint8_t m : one) {
		EXPECT_EQ(MIDIDriver::Parser::expected_data(m), 1u) << int(m);
	}
	for (uint8_t m : none) {
		EXPECT_EQ(MIDIDriver::Parser::expected_data(m), 0u) << int(m);
	}
}

// The driver base: the singleton and the list of connected inputs.
class MIDITestDriver : public MIDIDriver {
public:
	Error open() override {
		connected_input_names.push_back("Keys");
		return OK;
	}
	void close() override { connected_input_names.clear(); }
};

TEST_F(MIDIParserTest, DriverSingletonAndInputs) {
	EXPECT_EQ(MIDIDriver::get_singleton(), nullptr);
	{
		MIDITestDriver driver;
		EXPECT_EQ(MIDIDriver::get_singleton(), &driver);
		EXPECT_EQ(driver.open(), OK);
		ASSERT_EQ(driver.get_connected_inputs().size(), 1);
		EXPECT_EQ(driver.get_connected_inputs()[0], "Keys");
		driver.close();
		EXPECT_TRUE(driver.get_connected_inputs().is_empty());
	}
	EXPECT_EQ(MIDIDriver::get_singleton(), nullptr);
}

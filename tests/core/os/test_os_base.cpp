// The OS base class: defaults, feature tags, safe directory names, frame
// pacing, the boot image rectangle and the MIDI and platform-string reports.

#include "core/config/engine.h"
#include "core/math/rect2.h"
#include "core/os/midi_driver.h"
#include "core/variant/variant.h"
#include "support/capture_logger.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <string>

using string_ops_test::S;

namespace {

using OSBaseTest = CaptureTest;

TestOS &test_os(OS *p_os) {
	return *static_cast<TestOS *>(p_os);
}

// The first line of a report and the start of its "at:" line.
void expect_report(const std::string &p_text, const std::string &p_first_line, const std::string &p_at_prefix) {
	const size_t eol = p_text.find('\n');
	ASSERT_NE(eol, std::string::npos) << p_text;
	EXPECT_EQ(p_text.substr(0, eol + 1), p_first_line);
	EXPECT_EQ(p_text.compare(eol + 1, p_at_prefix.size(), p_at_prefix), 0) << p_text;
}

TEST(OSBaseSafeDirName, Table) {
	const struct {
		const char *name;
		bool allow_paths;
		const char *safe;
	} cases[] = {
		{ "My:Game?", false, "My-Game-" },
		{ " .. ", false, "twodots" },
		{ ".", false, "dot" },
		{ "a\\b//c.", true, "a/b/c" },
		{ "..", true, "-" },
		{ "a/b\\c", false, "a-b-c" },
		{ "  x*y<z>|\"  ", false, "x-y-z---" },
		{ "Game...", false, "Game" },
		{ "a/../b", true, "a/-/b" },
		{ "[Demo]", false, "[Demo]" },
		{ "", false, "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(utf8_text(OS::get_safe_dir_name(S(c.name), c.allow_paths)), c.safe);
	}
}

TEST_F(OSBaseTest, Defaults) {
	EXPECT_EQ(utf8_text(os->get_identifier()), "testos");
	EXPECT_EQ(utf8_text(os->get_model_name()), "GenericDevice");
	EXPECT_EQ(utf8_text(os->get_version_alias()), "1.0"); // The version, as the OS gives it.
	EXPECT_EQ(utf8_text(os->get_locale()), "en");
	const Vector<String> locales = os->get_preferred_locales();
	ASSERT_EQ(locales.size(), 1);
	EXPECT_EQ(utf8_text(locales[0]), "en");
	EXPECT_EQ(utf8_text(os->get_engine_dir_name()), "kelvo");
	EXPECT_EQ(utf8_text(os->get_cwd()), ".");
	EXPECT_EQ(utf8_text(os->get_data_dir()), ".");
	EXPECT_EQ(utf8_text(os->get_user_data_dir_for(S("x"))), ".");
	EXPECT_EQ(os->get_stdout_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ((int)OS::STD_HANDLE_UNKNOWN, 4);
	EXPECT_EQ(os->get_process_id(), -1);
	EXPECT_EQ(os->set_cwd(S("/")), ERR_CANT_OPEN);
	EXPECT_EQ(os->move_to_trash(S("x")), FAILED);
	void *handle = nullptr;
	EXPECT_EQ(os->open_dynamic_library(S("lib.so"), handle), ERR_UNAVAILABLE);
	EXPECT_GE(os->get_processor_count(), 1);
	EXPECT_EQ(os->get_default_thread_pool_size(), os->get_processor_count());
	EXPECT_TRUE(os->is_userfs_persistent());
	EXPECT_TRUE(os->request_permission(S("camera")));
	EXPECT_FALSE(os->is_in_low_processor_usage_mode());
	EXPECT_EQ(os->get_low_processor_usage_mode_sleep_usec(), 10000);
	EXPECT_EQ(os->get_preferred_texture_format(), 0);
	EXPECT_TRUE(os->execute_with_pipe(S("/bin/true"), List<String>()).is_empty());
	EXPECT_EQ(utf8_text(Variant(os->get_memory_info()).stringify()), "{ \"physical\": -1, \"free\": -1, \"available\": -1, \"stack\": -1 }");
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSBaseTest, CommandLine) {
	List<String> args;
	args.push_back(S("--verbose"));
	args.push_back(S("scene.tscn"));
	List<String> user_args;
	user_args.push_back(S("--level=2"));
	os->set_cmdline("/opt/kélvo/bin", args, user_args);
	EXPECT_EQ(utf8_text(os->get_executable_path()), "/opt/kélvo/bin");
	args.push_back(S("added later"));
	const List<String> stored = os->get_cmdline_args();
	ASSERT_EQ(stored.size(), 2);
	EXPECT_EQ(utf8_text(stored.front()->get()), "--verbose");
	EXPECT_EQ(os->get_cmdline_user_args().size(), 1);
	EXPECT_EQ(os->get_cmdline_platform_args().size(), 0);

	// A new instance runs the stored executable path.
	EXPECT_EQ(os->create_instance(List<String>()), OK);
	EXPECT_EQ(os->open_with_program(S("/usr/bin/viewer"), List<String>()), OK);
	const Vector<String> &opened = test_os(os).opened;
	ASSERT_EQ(opened.size(), 2);
	EXPECT_EQ(utf8_text(opened[0]), "/opt/kélvo/bin");
	EXPECT_EQ(utf8_text(opened[1]), "/usr/bin/viewer");
}

bool server_has_feature(const String &p_feature) {
	return p_feature == "server_tag";
}

TEST_F(OSBaseTest, HasFeature) {
	test_os(os).internal_features.push_back(S("pc"));
	for (const char *tag : { "testos", "template", "template_release", "release", "single", "64", "universal", "x86_64", "x86", "threads", "pc" }) {
		SCOPED_TRACE(tag);
		EXPECT_TRUE(os->has_feature(S(tag)));
	}
	EXPECT_FALSE(os->has_feature(S("nothreads")));
	EXPECT_FALSE(os->has_feature(S("TestOS")));
	EXPECT_FALSE(os->has_feature(S("movie")));
	os->set_writing_movie(true);
	EXPECT_TRUE(os->has_feature(S("movie")));
	EXPECT_FALSE(os->has_feature(S("server_tag")));
	os->set_has_server_feature_callback(server_has_feature);
	EXPECT_TRUE(os->has_feature(S("server_tag")));
	EXPECT_FALSE(os->has_feature(S("unknown_tag")));
}

TEST_F(OSBaseTest, FramePacingAtMaximumFrameRate) {
	Engine engine;
	engine.set_max_fps(60);
	TestOS &t = test_os(os);
	EXPECT_EQ(os->get_frame_delay(true), 16666u);
	// The target starts far behind the clock and is pulled up to it.
	os->add_frame_delay(true);
	os->add_frame_delay(true);
	t.delays.clear();
	for (int i = 0; i < 3; i++) {
		const uint64_t before = t.ticks_usec;
		os->add_frame_delay(true);
		EXPECT_EQ(t.ticks_usec - before, 16666u);
	}
	// Work done during a frame shortens the wait.
	t.ticks_usec += 5000;
	os->add_frame_delay(true);
	EXPECT_EQ(t.delays[t.delays.size() - 1], 11666u);
	// After a frame far over its time, the target is pulled up to one delay
	// behind the clock: two frames run at once, then pacing resumes instead
	// of running frames early to catch up.
	t.ticks_usec += 1000000;
	uint64_t before = t.ticks_usec;
	os->add_frame_delay(true);
	os->add_frame_delay(true);
	EXPECT_EQ(t.ticks_usec, before);
	for (int i = 0; i < 2; i++) {
		before = t.ticks_usec;
		os->add_frame_delay(true);
		EXPECT_EQ(t.ticks_usec - before, 16666u);
	}
}

TEST_F(OSBaseTest, FramePacingInLowProcessorModeAndFrameDelay) {
	TestOS &t = test_os(os);
	// Nothing to wait for: a drawable frame, unlimited rate, no fixed delay.
	os->add_frame_delay(true);
	EXPECT_EQ(t.delays.size(), 0);
	EXPECT_EQ(os->get_frame_delay(true), 0u);
	// A frame that cannot be drawn sleeps the low-processor sleep.
	EXPECT_EQ(os->get_frame_delay(false), 10000u);

	os->set_low_processor_usage_mode(true);
	EXPECT_EQ(os->get_frame_delay(true), 10000u);
	for (int i = 0; i < 4; i++) {
		os->add_frame_delay(true);
	}
	uint64_t before = t.ticks_usec;
	os->add_frame_delay(true);
	EXPECT_GE(t.ticks_usec - before, 10000u);

	Engine engine;
	engine.set_frame_delay(3);
	engine.set_max_fps(200); // 5000 µs, below the sleep.
	EXPECT_EQ(os->get_frame_delay(true), 13000u);
	t.delays.clear();
	before = t.ticks_usec;
	os->add_frame_delay(true);
	ASSERT_GE(t.delays.size(), 1);
	// The fixed delay comes first; the clock it advanced counts towards the
	// pacing wait.
	EXPECT_EQ(t.delays[0], 3000u);
	EXPECT_EQ(t.ticks_usec - before, 10000u);
}

TEST(OSBaseBootImage, FitRect) {
	TestOS os;
	const struct {
		Vector2 window;
		Vector2 image;
		Rect2 rect;
	} cases[] = {
		{ Vector2(1920, 1080), Vector2(1000, 1000), Rect2(420, 0, 1080, 1080) },
		{ Vector2(1080, 1920), Vector2(1000, 500), Rect2(0, 690, 1080, 540) },
		{ Vector2(500, 500), Vector2(250, 1000), Rect2(0, -750, 500, 2000) },
	};
	for (const auto &c : cases) {
		const Rect2 r = os.fit_boot_image_rect(c.window, c.image);
		EXPECT_FLOAT_EQ(r.position.x, c.rect.position.x);
		EXPECT_FLOAT_EQ(r.position.y, c.rect.position.y);
		EXPECT_FLOAT_EQ(r.size.x, c.rect.size.x);
		EXPECT_FLOAT_EQ(r.size.y, c.rect.size.y);
	}
}

TEST_F(OSBaseTest, MidiWithoutDriver) {
	test_os(os).name = "macOS";
	EXPECT_EQ(os->get_connected_midi_inputs().size(), 0);
	expect_report(take_err(), "ERROR: MIDI input isn't supported on macOS.\n", "   at: get_connected_midi_inputs (core/os/os.cpp:");
	os->open_midi_inputs();
	expect_report(take_err(), "ERROR: MIDI input isn't supported on macOS.\n", "   at: open_midi_inputs (core/os/os.cpp:");
	os->close_midi_inputs();
	expect_report(take_err(), "ERROR: MIDI input isn't supported on macOS.\n", "   at: close_midi_inputs (core/os/os.cpp:");
}

class FakeMIDIDriver : public MIDIDriver {
public:
	int opens = 0;
	int closes = 0;
	FakeMIDIDriver() { connected_input_names.push_back(S("Keys 1")); }
	Error open() override {
		opens++;
		return OK;
	}
	void close() override { closes++; }
};

TEST_F(OSBaseTest, MidiThroughDriver) {
	FakeMIDIDriver driver;
	const Vector<String> inputs = os->get_connected_midi_inputs();
	ASSERT_EQ(inputs.size(), 1);
	EXPECT_EQ(utf8_text(inputs[0]), "Keys 1");
	os->open_midi_inputs();
	os->close_midi_inputs();
	EXPECT_EQ(driver.opens, 1);
	EXPECT_EQ(driver.closes, 1);
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSBaseTest, PlatformStrings) {
	EXPECT_EQ(utf8_text(os->get_platform_string(0)), "Open in File Manager");
	EXPECT_EQ(utf8_text(os->get_platform_string(1)), "Show in File Manager");
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(utf8_text(os->get_platform_string(7)), "");
	expect_report(take_err(), "ERROR: Couldn't find a string for platform string: 7.\n", "   at: get_platform_string (core/os/os.cpp:");
}

TEST_F(OSBaseTest, ShowInFileManager) {
	const Vector<String> &opened = test_os(os).opened;
	EXPECT_EQ(os->shell_show_in_file_manager(S("/")), OK);
	EXPECT_EQ(os->shell_show_in_file_manager(S("file:///no/such/dir/file.txt")), OK);
	EXPECT_EQ(os->shell_show_in_file_manager(S("/no/such/dir/file.txt"), false), OK);
	ASSERT_EQ(opened.size(), 3);
	EXPECT_EQ(utf8_text(opened[0]), "file:///");
	EXPECT_EQ(utf8_text(opened[1]), "file:///no/such/dir");
	EXPECT_EQ(utf8_text(opened[2]), "file:///no/such/dir");
}

TEST(OSBaseAlert, WritesTitleAndText) {
	TestOS os;
	testing::internal::CaptureStderr();
	os.alert(S("Something broke"), S("Kelvo"));
	os.alert(S("Default title"));
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Kelvo: Something broke\nALERT!: Default title\n");
}

} // namespace

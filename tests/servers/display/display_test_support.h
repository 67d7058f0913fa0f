#pragma once

// Test support for the display servers: a display server that implements
// only what every server must (so the base answers show), with screens a
// test describes, and a callable that records the arguments of its calls.

#include "core/os/memory.h"
#include "servers/display/display_server.h"

#include <vector>

namespace display_test {

// Records each call's arguments as an Array.
class RecordingCallable : public CallableCustom {
public:
	std::vector<Array> *calls = nullptr;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 11; }
	String get_as_text() const override { return "recording"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		Array args;
		for (int i = 0; i < p_argcount; i++) {
			args.push_back(*p_arguments[i]);
		}
		calls->push_back(args);
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

inline Callable recording(std::vector<Array> *r_calls) {
	RecordingCallable *custom = memnew(RecordingCallable);
	custom->calls = r_calls;
	return Callable(custom);
}

struct TestScreen {
	Vector2i position;
	Vector2i size;
	float scale = 1.0f;
};

// Every operation a display server must provide, answered neutrally.
class MinimalDisplayServer : public DisplayServer {
public:
	std::vector<TestScreen> screens;

	String get_name() const override { return "minimal"; }
	bool has_feature(Feature p_feature) const override { return false; }
	void process_events() override {}
	int get_screen_count() const override { return int(screens.size()); }
	int get_primary_screen() const override { return 0; }
	Vector2i screen_get_position(int p_screen) const override { return screens[p_screen].position; }
	Vector2i screen_get_size(int p_screen) const override { return screens[p_screen].size; }
	Rect2i screen_get_usable_rect(int p_screen) const override { return Rect2i(1, 2, 3, 4); }
	int screen_get_dpi(int p_screen) const override { return 72; }
	float screen_get_scale(int p_screen) const override { return screens[p_screen].scale; }
	float screen_get_refresh_rate(int p_screen) const override { return refresh_rate_fallback; }
	Vector<int> get_window_list() const override { return Vector<int>(); }
	int get_window_at_screen_position(const Vector2i &p_position) const override { return 0; }
	void window_attach_instance_id(ObjectID p_instance, int p_window) override {}
	ObjectID window_get_attached_instance_id(int p_window) const override { return ObjectID(); }
	void window_set_rect_changed_callback(const Callable &p_callable, int p_window) override {}
	void window_set_window_event_callback(const Callable &p_callable, int p_window) override {}
	void window_set_input_event_callback(const Callable &p_callable, int p_window) override {}
	void window_set_input_text_callback(const Callable &p_callable, int p_window) override {}
	void window_set_drop_files_callback(const Callable &p_callable, int p_window) override {}
	void window_set_title(const String &p_title, int p_window) override {}
	int window_get_current_screen(int p_window) const override { return 0; }
	void window_set_current_screen(int p_screen, int p_window) override {}
	Vector2i window_get_position(int p_window) const override { return Vector2i(); }
	Vector2i window_get_position_with_decorations(int p_window) const override { return Vector2i(); }
	void window_set_position(const Vector2i &p_position, int p_window) override {}
	void window_set_transient(int p_window, int p_parent) override {}
	void window_set_max_size(const Vector2i p_size, int p_window) override {}
	Vector2i window_get_max_size(int p_window) const override { return Vector2i(); }
	void window_set_min_size(const Vector2i p_size, int p_window) override {}
	Vector2i window_get_min_size(int p_window) const override { return Vector2i(); }
	void window_set_size(const Vector2i p_size, int p_window) override {}
	Vector2i window_get_size(int p_window) const override { return Vector2i(); }
	Vector2i window_get_size_with_decorations(int p_window) const override { return Vector2i(); }
	void window_set_mode(WindowMode p_mode, int p_window) override {}
	WindowMode window_get_mode(int p_window) const override { return DisplayServerEnums::WINDOW_MODE_WINDOWED; }
	bool window_is_maximize_allowed(int p_window) const override { return false; }
	void window_set_flag(WindowFlags p_flag, bool p_enabled, int p_window) override {}
	bool window_get_flag(WindowFlags p_flag, int p_window) const override { return false; }
	void window_request_attention(int p_window) override {}
	void window_move_to_foreground(int p_window) override {}
	bool window_is_focused(int p_window) const override { return true; }
	bool window_can_draw(int p_window) const override { return false; }
	bool any_window_can_draw() const override { return false; }
};

} // namespace display_test

#include "core/io/logger.h"
#include "core/os/os.h"
#include "support/test_os.h"

#include <gtest/gtest.h>

#include <string>

namespace display_test {

// One error report with all its parts.
struct Report {
	std::string function;
	std::string file;
	std::string message;
	std::string detail;
	ErrorType type;
};

class ReportLogger : public Logger {
public:
	std::vector<Report> reports;

	void logv(const char *p_format, va_list p_list, bool p_err) override {}
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override {
		reports.push_back({ p_function, p_file, p_message, p_detail ? p_detail : "", p_type });
	}
};

// Fixture: a live OS whose logger records every report whole.
class ReportTest : public ::testing::Test {
protected:
	OS *os = nullptr;
	ReportLogger *logger = nullptr;

	void SetUp() override {
		os = new TestOS;
		logger = memnew(ReportLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
	}
	void TearDown() override {
		print_ready = false;
		delete os;
	}
	std::vector<Report> take_reports() {
		std::vector<Report> taken = std::move(logger->reports);
		logger->reports.clear();
		return taken;
	}
	// Checks that exactly one report was printed and returns it.
	Report take_single() {
		std::vector<Report> taken = take_reports();
		EXPECT_EQ(taken.size(), 1u);
		return taken.empty() ? Report{} : taken[0];
	}
};

} // namespace display_test

#include "core/reporting/error_list.h"
#include "core/string/print_string.h"
#include "support/capture_logger.h"

#include <string>

namespace {

using ErrorReportTest = CaptureTest;

const char *const THIS_FILE = "tests/core/reporting/test_error_macros.cpp";

// The "at:" line of a report raised in this file by the given function.
std::string at_line_prefix(const char *p_function) {
	return std::string("   at: ") + p_function + " (" + THIS_FILE + ":";
}

// Splits a two-line report into its first line and checks where it was raised.
std::string first_line(const std::string &p_report, const char *p_function) {
	size_t nl = p_report.find('\n');
	EXPECT_NE(nl, std::string::npos) << p_report;
	std::string rest = p_report.substr(nl + 1);
	EXPECT_EQ(rest.rfind(at_line_prefix(p_function), 0), 0u) << rest;
	EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
	return p_report.substr(0, nl);
}

int value = 5;

void fail_cond() { ERR_FAIL_COND(value > 3); }
void fail_cond_msg() { ERR_FAIL_COND_MSG(value > 3, "Too large."); }
int fail_cond_v() {
	ERR_FAIL_COND_V(value > 3, -1);
	return 0;
}
int fail_cond_v_msg() {
	ERR_FAIL_COND_V_MSG(value > 3, -1, "Too large.");
	return 0;
}
void fail_null() {
	int *p_ptr = nullptr;
	ERR_FAIL_NULL(p_ptr);
}
bool fail_null_v() {
	int *p_ptr = nullptr;
	ERR_FAIL_NULL_V(p_ptr, false);
	return true;
}
void fail_required() {
	int *p_object = nullptr;
	ERR_FAIL_REQUIRED_OBJECT(p_object);
}
void fail_plain() { ERR_FAIL(); }
int fail_plain_v() { ERR_FAIL_V(ERR_INVALID_DATA); }
void fail_index() {
	int p_index = 7;
	ERR_FAIL_INDEX(p_index, value);
}
int fail_index_v() {
	int p_index = -2;
	ERR_FAIL_INDEX_V_MSG(p_index, value, 0, "Bad index.");
	return 1;
}
void fail_unsigned_index() {
	uint32_t p_index = 9;
	ERR_FAIL_UNSIGNED_INDEX(p_index, (uint32_t)value);
}
void loop_continue() {
	for (int i = 0; i < 1; i++) {
		ERR_CONTINUE(i == 0);
	}
}
void loop_break() {
	for (int i = 0; i < 2; i++) {
		ERR_BREAK_MSG(i == 0, "Stop.");
	}
}
void print_err() { ERR_PRINT("Something failed."); }
void print_warn() { WARN_PRINT("Something odd."); }

TEST_F(ErrorReportTest, CheckForms) {
	struct Case {
		void (*run)();
		const char *function;
		const char *line;
	};
	const Case cases[] = {
		{ fail_cond, "fail_cond", "ERROR: Condition \"value > 3\" is true." },
		{ fail_cond_msg, "fail_cond_msg", "ERROR: Too large." },
		{ [] { EXPECT_EQ(fail_cond_v(), -1); }, "fail_cond_v", "ERROR: Condition \"value > 3\" is true. Returning: -1" },
		{ [] { EXPECT_EQ(fail_cond_v_msg(), -1); }, "fail_cond_v_msg", "ERROR: Too large." },
		{ fail_null, "fail_null", "ERROR: Parameter \"p_ptr\" is null." },
		{ [] { EXPECT_FALSE(fail_null_v()); }, "fail_null_v", "ERROR: Parameter \"p_ptr\" is null." },
		{ fail_required, "fail_required", "ERROR: Required object \"p_object\" is null." },
		{ fail_plain, "fail_plain", "ERROR: Method/function failed." },
		{ [] { EXPECT_EQ(fail_plain_v(), ERR_INVALID_DATA); }, "fail_plain_v", "ERROR: Method/function failed. Returning: ERR_INVALID_DATA" },
		{ fail_index, "fail_index", "ERROR: Index p_index = 7 is out of bounds (value = 5)." },
		{ [] { EXPECT_EQ(fail_index_v(), 0); }, "fail_index_v", "ERROR: Bad index." },
		{ fail_unsigned_index, "fail_unsigned_index", "ERROR: Index p_index = 9 is out of bounds ((uint32_t)value = 5)." },
		{ loop_continue, "loop_continue", "ERROR: Condition \"i == 0\" is true. Continuing." },
		{ loop_break, "loop_break", "ERROR: Stop." },
		{ print_err, "print_err", "ERROR: Something failed." },
		{ print_warn, "print_warn", "WARNING: Something odd." },
	};
	for (const Case &c : cases) {
		c.run();
		EXPECT_EQ(first_line(take_err(), c.function), c.line);
	}
	EXPECT_EQ(take_out(), "");
}

// A logger that sees the message and the detail separately.
class RecordingLogger : public Logger {
public:
	std::string message, detail;
	void logv(const char *, va_list, bool) override {}
	void log_error(const char *, const char *, int, const char *p_message, const char *p_detail, bool, ErrorType, const ScriptBacktraces &) override {
		message = p_message;
		detail = p_detail;
	}
};

TEST_F(ErrorReportTest, MessageAndDetailReachTheLogger) {
	RecordingLogger *rec = memnew(RecordingLogger);
	os->add_logger(rec);
	fail_cond_v_msg();
	EXPECT_EQ(rec->message, "Condition \"value > 3\" is true. Returning: -1");
	EXPECT_EQ(rec->detail, "Too large.");
	fail_index_v();
	EXPECT_EQ(rec->message, "Index p_index = -2 is out of bounds (value = 5).");
	EXPECT_EQ(rec->detail, "Bad index.");
}

TEST_F(ErrorReportTest, IndexMessages) {
	print_index_error("f", "x.cpp", 3, 5, 3, "p_index", "size()", "", false);
	EXPECT_EQ(take_err(), "ERROR: Index p_index = 5 is out of bounds (size() = 3).\n   at: f (x.cpp:3)\n");
	print_index_error("f", "x.cpp", 3, 5, 3, "p_index", "size()", "", true);
	EXPECT_EQ(take_err(), "ERROR: FATAL: Index p_index = 5 is out of bounds (size() = 3).\n   at: f (x.cpp:3)\n");
	print_index_error("f", "x.cpp", 3, -1, 0, "i", "n", "", false);
	EXPECT_EQ(take_err(), "ERROR: Index i = -1 is out of bounds (n = 0).\n   at: f (x.cpp:3)\n");
}

void warn_once() { WARN_PRINT_ONCE("Only once."); }
void deprecated() { WARN_DEPRECATED_MSG("Use other() instead."); }

TEST_F(ErrorReportTest, OnceChecksFireOnce) {
	warn_once();
	warn_once();
	EXPECT_EQ(first_line(take_err(), "warn_once"), "WARNING: Only once.");
	deprecated();
	deprecated();
	EXPECT_EQ(first_line(take_err(), "deprecated"), "WARNING: Use other() instead.");
}

TEST_F(ErrorReportTest, StderrSwitch) {
	os->set_stderr_enabled(false);
	fail_cond();
	EXPECT_EQ(take_err(), "");
	os->set_stderr_enabled(true);

	print_error_enabled = false;
	fail_cond();
	EXPECT_EQ(take_err(), "");
	print_error_enabled = true;
}

TEST_F(ErrorReportTest, ErrorTypesAndLabels) {
	print_error("f", "a.cpp", 1, "m", false, ERROR_TYPE_SCRIPT);
	print_error("f", "a.cpp", 2, "m", false, ERROR_TYPE_SHADER);
	print_error("f", "a.cpp", 3, "m", false, (ErrorType)9);
	EXPECT_EQ(take_err(), "SCRIPT ERROR: m\n   at: f (a.cpp:1)\n"
						  "SHADER ERROR: m\n   at: f (a.cpp:2)\n"
						  "UNKNOWN ERROR: m\n   at: f (a.cpp:3)\n");
}

// A logger whose error output itself raises an error.
class FaultyLogger : public Logger {
public:
	void logv(const char *, va_list, bool) override {}
	void log_error(const char *, const char *, int, const char *, const char *, bool, ErrorType, const ScriptBacktraces &) override {
		print_error("inner", "inner.cpp", 9, "Inner failure.");
	}
};

TEST_F(ErrorReportTest, ReentryGoesToStderr) {
	os->set_logger(memnew(CompositeLogger({ memnew(FaultyLogger) })));
	testing::internal::CaptureStderr();
	print_error("outer", "outer.cpp", 1, "Outer failure.");
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			"While attempting to print an error, another error was printed:\n"
			"ERROR: Inner failure.\n   at: inner (inner.cpp:9)\n");
}

TEST_F(ErrorReportTest, ErrorNames) {
	struct Case {
		int code;
		const char *text;
	};
	const Case cases[] = {
		{ OK, "OK" }, { FAILED, "Failed" }, { ERR_FILE_BAD_DRIVE, "File: Bad drive" },
		{ ERR_CYCLIC_LINK, "Cyclic link detected" }, { ERR_PRINTER_ON_FIRE, "Printer on fire" },
		{ 48, "Printer on fire" }, { 49, "(invalid error code)" }, { -1, "(invalid error code)" },
	};
	for (const Case &c : cases) {
		EXPECT_STREQ(error_name(c.code), c.text) << c.code;
	}
	EXPECT_EQ(ERR_PRINTER_ON_FIRE, 48);
}

// Without print_ready every report goes straight to standard error.
TEST(ErrorFallback, BeforeStartup) {
	ASSERT_FALSE(print_ready);
	testing::internal::CaptureStderr();
	Memory::free_static(nullptr);
	print_error_full("f", "a.cpp", 4, "message", "detail");
	print_error("f", nullptr, 4, "no file");
	print_error(nullptr, "a.cpp", 4, "no function");
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			"ERROR: Parameter \"p_ptr\" is null.\n   at: free_static (core/os/memory.cpp:182)\n"
			"ERROR: detail\n   at: f (a.cpp:4)\n"
			"ERROR: no file\n"
			"ERROR: no function\n");
}

// A live OS with its stderr switch off does not silence reports before start-up.
TEST(ErrorFallback, StderrSwitchIgnoredBeforeStartup) {
	TestOS os;
	os.set_stderr_enabled(false);
	testing::internal::CaptureStderr();
	print_error("f", "a.cpp", 5, "still printed");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: still printed\n   at: f (a.cpp:5)\n");
}

void crash_cond() { CRASH_COND(value == 5); }
void crash_index() {
	int p_index = 6;
	CRASH_BAD_INDEX(p_index, value);
}
void crash_now() { CRASH_NOW_MSG("Unrecoverable."); }

TEST(ErrorFatalDeathTest, FatalChecksStopTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(crash_cond(), "ERROR: FATAL: Condition \"value == 5\" is true\\.\n   at: crash_cond");
	EXPECT_DEATH(crash_index(), "ERROR: FATAL: Index p_index = 6 is out of bounds \\(value = 5\\)\\.");
	EXPECT_DEATH(crash_now(), "ERROR: Unrecoverable\\.");
}

} // namespace

#include "core/object/script_backtrace.h"
#include "core/object/test_script_support.h"
#include "core/string/print_string.h"
#include "drivers/unix/unix_terminal_logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The terminal logger with the terminal test forced and its error channel
// recorded instead of written.
class RecordingTerminalLogger : public UnixTerminalLogger {
public:
	bool colors = false;
	std::string err;

	bool use_colors() const override { return colors; }
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		ASSERT_TRUE(p_err);
		char buffer[1024];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		err += buffer;
	}
};

TEST(UnixTerminalLoggerTest, ReportLinesPerKindWithAndWithoutColour) {
	struct Case {
		int type;
		const char *plain;
		const char *colored;
	};
	const Case cases[] = {
		{ ERROR_TYPE_ERROR,
				"ERROR: Boom\n   at: f (a/b.cpp:12)\n",
				"\033[1;31mERROR:\033[0;91m Boom\n\033[0;90m   at: f (a/b.cpp:12)\033[0m\n" },
		{ ERROR_TYPE_WARNING,
				"WARNING: Boom\n     at: f (a/b.cpp:12)\n",
				"\033[1;33mWARNING:\033[0;93m Boom\n\033[0;90m     at: f (a/b.cpp:12)\033[0m\n" },
		{ ERROR_TYPE_SCRIPT,
				"SCRIPT ERROR: Boom\n          at: f (a/b.cpp:12)\n",
				"\033[1;35mSCRIPT ERROR:\033[0;95m Boom\n\033[0;90m          at: f (a/b.cpp:12)\033[0m\n" },
		{ ERROR_TYPE_SHADER,
				"SHADER ERROR: Boom\n          at: f (a/b.cpp:12)\n",
				"\033[1;36mSHADER ERROR:\033[0;96m Boom\n\033[0;90m          at: f (a/b.cpp:12)\033[0m\n" },
		{ 7,
				"UNKNOWN ERROR: Boom\n           at: f (a/b.cpp:12)\n",
				"\033[1;31mUNKNOWN ERROR:\033[0;91m Boom\n\033[0;90m           at: f (a/b.cpp:12)\033[0m\n" },
	};
	for (const Case &c : cases) {
		for (bool colors : { false, true }) {
			RecordingTerminalLogger logger;
			logger.colors = colors;
			logger.log_error("f", "a/b.cpp", 12, "Condition \"x\" is true.", "Boom", false, ErrorType(c.type), ScriptBacktraces());
			EXPECT_EQ(logger.err, colors ? c.colored : c.plain) << c.type;
		}
	}
}

TEST(UnixTerminalLoggerTest, EmptyDetailShowsTheMessage) {
	RecordingTerminalLogger logger;
	logger.log_error("get", "core/x.h", 3, "Index p_index = 7 is out of bounds (size() = 5).", "", false, ERROR_TYPE_ERROR, ScriptBacktraces());
	logger.log_error("get", "core/x.h", 4, "Parameter \"p\" is null.", nullptr, false, ERROR_TYPE_ERROR, ScriptBacktraces());
	EXPECT_EQ(logger.err,
			"ERROR: Index p_index = 7 is out of bounds (size() = 5).\n   at: get (core/x.h:3)\n"
			"ERROR: Parameter \"p\" is null.\n   at: get (core/x.h:4)\n");
}

TEST(UnixTerminalLoggerTest, SilentWhileErrorPrintingIsOff) {
	RecordingTerminalLogger logger;
	logger.colors = true;
	print_error_enabled = false;
	logger.log_error("f", "a.cpp", 1, "m", "d", false, ERROR_TYPE_WARNING, ScriptBacktraces());
	print_error_enabled = true;
	EXPECT_EQ(logger.err, "");
}

TEST(UnixTerminalLoggerTest, BacktracesFollowTheLocationLineInGrey) {
	TestScriptLanguage language("KXScript", "KXScript", "kx");
	TestScriptLanguage idle("Idle", "Idle", "idle");
	ScriptBacktraces backtraces;
	backtraces.push_back(script_test_backtrace(language, "res://main.kx", "_ready", 7));
	backtraces.push_back(Ref<ScriptBacktrace>(memnew(ScriptBacktrace(&idle, false)))); // No frames: skipped.

	for (bool colors : { false, true }) {
		RecordingTerminalLogger logger;
		logger.colors = colors;
		logger.log_error("f", "a.cpp", 2, "m", "Boom", false, ERROR_TYPE_WARNING, backtraces);
		const std::string grey = colors ? "\033[0;90m" : "";
		const std::string reset = colors ? "\033[0m" : "";
		const std::string bold = colors ? "\033[1;33m" : "";
		const std::string text = colors ? "\033[0;93m" : "";
		EXPECT_EQ(logger.err, bold + "WARNING:" + text + " Boom\n" + grey + "     at: f (a.cpp:2)" + reset + "\n" + grey + "     KXScript backtrace (most recent call first):\n         [0] _ready (res://main.kx:7)" + reset + "\n");
	}
}

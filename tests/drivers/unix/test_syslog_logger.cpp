#include "core/object/script_backtrace.h"
#include "core/object/test_script_support.h"
#include "drivers/unix/syslog_logger.h"

#include <gtest/gtest.h>

#include <syslog.h>

#include <string>
#include <vector>

namespace {

struct Entry {
	int priority;
	std::string text;
};
std::vector<Entry> entries;

void record(int p_priority, const char *p_text) {
	entries.push_back({ p_priority, p_text });
}

class SysLogLoggerTest : public ::testing::Test {
protected:
	SysLogLogger::Sink saved = nullptr;
	void SetUp() override {
		saved = SysLogLogger::sink;
		SysLogLogger::sink = record;
		entries.clear();
	}
	void TearDown() override {
		SysLogLogger::sink = saved;
		entries.clear();
	}
};

} // namespace

TEST_F(SysLogLoggerTest, MissingIdentifierIsAnnouncedOnce) {
	{
		SysLogLogger logger(nullptr);
	}
	ASSERT_EQ(entries.size(), 1u);
	EXPECT_EQ(entries[0].priority, LOG_INFO);
	EXPECT_EQ(entries[0].text, std::string("engine: Missing subsystem for os_log logging; using ") + SysLogLogger::DEFAULT_IDENTIFIER);
	SysLogLogger named("org.example.game");
	EXPECT_EQ(entries.size(), 1u);
}

TEST_F(SysLogLoggerTest, LinesAreWholeAtTheirLevel) {
	SysLogLogger logger("org.example.game");
	logger.logf("hello %d", 5);
	logger.logf_error("bad %s", "thing");
	const std::string long_text(5000, 'x');
	logger.logf("%s", long_text.c_str());
	ASSERT_EQ(entries.size(), 3u);
	EXPECT_EQ(entries[0].priority, LOG_INFO);
	EXPECT_EQ(entries[0].text, "engine: hello 5");
	EXPECT_EQ(entries[1].priority, LOG_ERR);
	EXPECT_EQ(entries[1].text, "engine: bad thing");
	EXPECT_EQ(entries[2].text, "engine: " + long_text);
}

TEST_F(SysLogLoggerTest, ErrorReportsByKind) {
	SysLogLogger logger("org.example.game");
	const struct {
		int type;
		int priority;
		const char *text;
	} cases[] = {
		{ ERROR_TYPE_ERROR, LOG_ERR, "ERROR: a/b.cpp:12:f(): Boom Condition \"x\" is true." },
		{ ERROR_TYPE_WARNING, LOG_WARNING, "WARNING: a/b.cpp:12:f(): Boom Condition \"x\" is true." },
		{ ERROR_TYPE_SCRIPT, LOG_ERR, "SCRIPT ERROR: a/b.cpp:12:f(): Boom Condition \"x\" is true." },
		{ ERROR_TYPE_SHADER, LOG_ERR, "SHADER ERROR: a/b.cpp:12:f(): Boom Condition \"x\" is true." },
		{ 7, LOG_ERR, "ERROR: a/b.cpp:12:f(): Boom Condition \"x\" is true." },
	};
	for (const auto &c : cases) {
		entries.clear();
		logger.log_error("f", "a/b.cpp", 12, "Condition \"x\" is true.", "Boom", false, ErrorType(c.type), ScriptBacktraces());
		ASSERT_EQ(entries.size(), 1u) << c.type;
		EXPECT_EQ(entries[0].priority, c.priority) << c.type;
		EXPECT_EQ(entries[0].text, c.text) << c.type;
	}

	// Without details the code stands twice; a backtrace follows on its own lines.
	TestScriptLanguage language("KXScript", "KXScript", "kx");
	ScriptBacktraces backtraces;
	backtraces.push_back(script_test_backtrace(language, "res://main.kx", "_ready", 7));
	entries.clear();
	logger.log_error("f", "a.cpp", 3, "Code", "", false, ERROR_TYPE_ERROR, backtraces);
	ASSERT_EQ(entries.size(), 1u);
	EXPECT_EQ(entries[0].text, "ERROR: a.cpp:3:f(): Code Code\n   KXScript backtrace (most recent call first):\n       [0] _ready (res://main.kx:7)");
}

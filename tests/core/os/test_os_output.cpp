#include "support/capture_logger.h"

#include "core/string/print_string.h"

#include <string>

namespace {

using OSOutputTest = CaptureTest;

TEST_F(OSOutputTest, StdoutSwitchGatesPrintOnly) {
	os->set_stdout_enabled(false);
	os->print("%s\n", "hidden");
	os->print_rich("%s\n", "hidden");
	os->printerr("%s\n", "shown");
	EXPECT_EQ(take_out(), "");
	EXPECT_EQ(take_err(), "shown\n");

	os->set_stdout_enabled(true);
	os->set_stderr_enabled(false);
	os->print("%d-%s\n", 7, "x");
	os->printerr("%s\n", "hidden");
	EXPECT_EQ(take_out(), "7-x\n");
	EXPECT_EQ(take_err(), "");
}

// Records calls into a log shared by several loggers, tagged by name.
class TaggedLogger : public Logger {
public:
	std::string *log;
	const char *tag;
	bool *destroyed = nullptr;
	TaggedLogger(std::string *p_log, const char *p_tag, bool *p_destroyed = nullptr) :
			log(p_log), tag(p_tag), destroyed(p_destroyed) {}
	~TaggedLogger() override {
		if (destroyed) {
			*destroyed = true;
		}
	}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buffer[256];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		*log += std::string(tag) + (p_err ? "!" : ":") + buffer;
	}
};

TEST(OSLoggers, FreshOSHasOneStdLogger) {
	TestOS os;
	ASSERT_NE(os.get_logger(), nullptr);
	EXPECT_EQ(os.get_logger()->get_logger_count(), 1);
	EXPECT_EQ(OS::get_singleton(), &os);
	EXPECT_FALSE(os.is_stdout_verbose());
	EXPECT_TRUE(os.is_stdout_enabled());
	EXPECT_TRUE(os.is_stderr_enabled());
}

TEST(OSLoggers, SingletonClearedOnDestruction) {
	{
		TestOS os;
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
}

TEST(OSLoggers, AddedLoggersReceiveInOrder) {
	TestOS os;
	std::string log;
	os.set_logger(memnew(CompositeLogger({ memnew(TaggedLogger(&log, "a")) })));
	os.add_logger(memnew(TaggedLogger(&log, "b")));
	os.print("%s\n", "one");
	os.printerr("%s\n", "two");
	EXPECT_EQ(log, "a:one\nb:one\na!two\nb!two\n");
}

TEST(OSLoggers, SetLoggerDeletesOldOne) {
	TestOS os;
	std::string log;
	bool destroyed = false;
	os.set_logger(memnew(CompositeLogger({ memnew(TaggedLogger(&log, "old", &destroyed)) })));
	os.set_logger(memnew(CompositeLogger({ memnew(TaggedLogger(&log, "new")) })));
	EXPECT_TRUE(destroyed);
	os.print("x\n");
	EXPECT_EQ(log, "new:x\n");
}

TEST(OSLoggers, StdLoggerWritesToTheStreams) {
	TestOS os;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	os.print("out %d\n", 1);
	os.printerr("err %d\n", 2);
	print_line_enabled = false;
	print_error_enabled = false;
	os.print("hidden\n");
	os.printerr("hidden\n");
	print_line_enabled = true;
	print_error_enabled = true;
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "out 1\n");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "err 2\n");
}

TEST(OSLoggers, BaseLoggerErrorFormat) {
	std::string log;
	TaggedLogger logger(&log, "t");
	logger.log_error("fn", "f.cpp", 12, "message", "", false, ERROR_TYPE_WARNING, ScriptBacktraces());
	logger.log_error("fn", "f.cpp", 13, "message", "detail", false, (ErrorType)4, ScriptBacktraces());
	EXPECT_EQ(log, "t!WARNING: message\nt!   at: fn (f.cpp:12)\nt!UNKNOWN ERROR: detail\nt!   at: fn (f.cpp:13)\n");
	log.clear();
	print_error_enabled = false;
	logger.log_error("fn", "f.cpp", 12, "message", "", false, ERROR_TYPE_ERROR, ScriptBacktraces());
	print_error_enabled = true;
	EXPECT_EQ(log, "");
}

TEST_F(OSOutputTest, VerboseFlag) {
	EXPECT_FALSE(kelvo_is_stdout_verbose());
	os->set_verbose_stdout(true);
	EXPECT_TRUE(kelvo_is_stdout_verbose());
}

} // namespace

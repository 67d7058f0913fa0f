#include "support/capture_logger.h"
#include "support/report_text.h"

#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PrintLineTest = CaptureTest;

TEST_F(PrintLineTest, LinesGoThroughTheLoggerAsUtf8) {
	print_line(String::from_utf8("caf\xc3\xa9"));
	print_line(String());
	print_line_c_string("from C");
	print_line_string(String("from String"));
	EXPECT_EQ(take_out(), "caf\xc3\xa9\n\nfrom C\nfrom String\n");
	print_error_line(String("problem"));
	EXPECT_EQ(take_err(), "problem\n");
	EXPECT_EQ(take_out(), "");
}

TEST_F(PrintLineTest, SwitchesGateEachPrinter) {
	print_line_enabled = false;
	print_line(String("hidden"));
	print_error_line(String("shown"));
	print_line_enabled = true;
	EXPECT_EQ(take_out(), "");
	EXPECT_EQ(take_err(), "shown\n");

	print_error_enabled = false;
	print_error_line(String("hidden"));
	print_error_enabled = true;
	EXPECT_EQ(take_err(), "");

	// The OS switches drop the text silently.
	os->set_stdout_enabled(false);
	print_line(String("dropped"));
	os->set_stdout_enabled(true);
	EXPECT_EQ(take_out(), "");
}

TEST_F(PrintLineTest, StringFormsOfTheErrorPrinter) {
	print_error_string("fn", "core/file.cpp", 12, String::from_utf8("bad \xc3\xa9"));
	EXPECT_EQ(take_err(), "ERROR: bad \xc3\xa9\n   at: fn (core/file.cpp:12)\n");
	print_error_string("fn", "core/file.cpp", 12, String(), false, ERROR_TYPE_WARNING);
	EXPECT_EQ(take_err(), "WARNING: \n   at: fn (core/file.cpp:12)\n");
	print_error_detail_string("fn", "core/file.cpp", 3, "Condition \"x\" is true.", String("the detail"));
	EXPECT_EQ(take_err(), "ERROR: the detail\n   at: fn (core/file.cpp:3)\n");
	print_error_detail_string("fn", "core/file.cpp", 3, "Condition \"x\" is true.", String());
	EXPECT_EQ(take_err(), "ERROR: Condition \"x\" is true.\n   at: fn (core/file.cpp:3)\n");
	print_index_error_string("fn", "core/file.cpp", 4, 7, 5, "p_index", "size()", String());
	EXPECT_EQ(take_err(), "ERROR: Index p_index = 7 is out of bounds (size() = 5).\n   at: fn (core/file.cpp:4)\n");
	print_index_error_string("fn", "core/file.cpp", 4, -1, 5, "p_index", "size()", String("why"));
	EXPECT_EQ(take_err(), "ERROR: why\n   at: fn (core/file.cpp:4)\n");
}

// A logger that prints a line of its own from inside every line it receives.
class EchoingLogger : public Logger {
public:
	std::string out;
	std::string err;
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buffer[256];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		(p_err ? err : out) += buffer;
		if (p_err) {
			print_error_line(String("nested error"));
		} else {
			print_line(String("nested line"));
		}
	}
};

TEST_F(PrintLineTest, ReenteredLinesGoStraightToTheCStreams) {
	EchoingLogger *echo = memnew(EchoingLogger);
	os->add_logger(echo);

	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line(String("outer"));
	print_error_line(String("outer error"));
	const std::string stdout_text = testing::internal::GetCapturedStdout();
	const std::string stderr_text = testing::internal::GetCapturedStderr();

	EXPECT_EQ(echo->out, "outer\n");
	EXPECT_EQ(echo->err, "outer error\n");
	EXPECT_EQ(stdout_text, "While attempting to print an error, another error was printed:\nnested line\n");
	EXPECT_EQ(stderr_text, "While attempting to print an error, another error was printed:\nnested error\n");
	EXPECT_EQ(take_out(), "outer\n");
	EXPECT_EQ(take_err(), "outer error\n");
}

TEST(PrintLineBeforeReady, BothPrintersWriteToStandardOutput) {
	ASSERT_FALSE(print_ready);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line(String("line"));
	print_error_line(String("error line"));
	print_line_enabled = false;
	print_line(String("hidden"));
	print_line_enabled = true;
	const std::string stdout_text = testing::internal::GetCapturedStdout();
	const std::string stderr_text = testing::internal::GetCapturedStderr();
	EXPECT_EQ(stdout_text, "line\nerror line\n");
	EXPECT_EQ(stderr_text, "");
}

} // namespace

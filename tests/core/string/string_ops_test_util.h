#pragma once

// Helpers for the String operation tests: build a String from UTF-8 source
// text without going through the engine's own decoder (which has tests of
// its own), so a failure points at the operation under test. Results are read
// back with utf8_text (tests/support/string_text.h).

#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <string>
#include <vector>

namespace string_ops_test {

// UTF-8 text (well-formed) to a String, one code point per character.
inline String S(const char *p_utf8) {
	std::u32string points;
	const unsigned char *s = (const unsigned char *)p_utf8;
	while (*s) {
		char32_t c = *s;
		int extra = 0;
		if (c >= 0xF0) {
			c &= 0x07;
			extra = 3;
		} else if (c >= 0xE0) {
			c &= 0x0F;
			extra = 2;
		} else if (c >= 0xC0) {
			c &= 0x1F;
			extra = 1;
		}
		s++;
		for (int i = 0; i < extra && *s; i++, s++) {
			c = (c << 6) | (*s & 0x3F);
		}
		points.push_back(c);
	}
	String result;
	result.append_span_unchecked(points.data(), (int)points.size());
	return result;
}

inline Vector<String> SV(std::initializer_list<const char *> p_items) {
	Vector<String> out;
	for (const char *item : p_items) {
		out.push_back(S(item));
	}
	return out;
}

// True when the two Strings share one buffer (an unchanged result).
inline bool shares(const String &p_a, const String &p_b) {
	return p_a.ptr() != nullptr && p_a.ptr() == p_b.ptr();
}

} // namespace string_ops_test

#include "tests/support/capture_logger.h"

namespace string_ops_test {

// A capturing logger that also keeps the parts of every error report: the
// reporting function, the check's own text (condition and return value) and
// the message given with it, which the printed line shows in its place.
class ReportRecorder : public CaptureLogger {
public:
	struct Report {
		std::string function;
		std::string file;
		std::string message;
		std::string detail;
	};
	std::vector<Report> reports;

	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override {
		reports.push_back({ p_function, p_file, p_message ? p_message : "", p_detail ? p_detail : "" });
		CaptureLogger::log_error(p_function, p_file, p_line, p_message, p_detail, p_editor_notify, p_type, p_script_backtraces);
	}
};

// Fixture: the capturing OS of CaptureTest with a ReportRecorder as its only logger.
class StringReportTest : public CaptureTest {
protected:
	ReportRecorder *recorder = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		recorder = memnew(ReportRecorder);
		os->set_logger(memnew(CompositeLogger({ recorder })));
		logger = recorder;
	}

	// Checks that exactly one report was made since the last check, with these
	// parts, and that its printed form is "ERROR: <detail>" and its "at:" line.
	void expect_one_report(const std::string &p_function, const std::string &p_file, const std::string &p_message, const std::string &p_detail) {
		ASSERT_EQ(recorder->reports.size(), 1u) << recorder->err;
		const ReportRecorder::Report &r = recorder->reports[0];
		EXPECT_EQ(r.function, p_function);
		EXPECT_EQ(r.file, p_file);
		EXPECT_EQ(r.message, p_message);
		EXPECT_EQ(r.detail, p_detail);
		const std::string printed = "ERROR: " + (p_detail.empty() ? p_message : p_detail) + "\n   at: " + p_function + " (" + p_file + ":";
		EXPECT_EQ(recorder->err.substr(0, printed.size()), printed);
		clear_reports();
	}

	void expect_no_report() {
		EXPECT_TRUE(recorder->reports.empty()) << recorder->err;
		clear_reports();
	}

	void clear_reports() {
		recorder->reports.clear();
		recorder->err.clear();
		recorder->out.clear();
	}
};

} // namespace string_ops_test

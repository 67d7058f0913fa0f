#pragma once

// Test support for the file layer: a fixture whose logger records each error
// report whole: the condition text, the detail message (when there is one)
// and the function, so tests can compare both texts a check prints.

#include "core/os/memory.h"
#include "core/os/os.h"
#include "support/test_os.h"

#include <gtest/gtest.h>

#include <string>

class FullReportLogger : public Logger {
public:
	// One line per report: "<message>" or "<message> | <detail>", then
	// " @ <function>".
	std::string reports;

	void logv(const char *p_format, va_list p_list, bool p_err) override {}
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override {
		reports += p_message;
		if (p_detail && p_detail[0]) {
			reports += std::string(" | ") + p_detail;
		}
		reports += std::string(" @ ") + p_function + "\n";
	}
};

class FullReportTest : public ::testing::Test {
protected:
	OS *os = nullptr;
	FullReportLogger *logger = nullptr;

	void SetUp() override {
		os = new TestOS;
		logger = memnew(FullReportLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
	}

	void TearDown() override {
		print_ready = false;
		delete os;
	}

	// Takes the reports recorded so far.
	std::string take_reports() {
		std::string text = std::move(logger->reports);
		logger->reports.clear();
		return text;
	}
};

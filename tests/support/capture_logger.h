#pragma once

// Test support: an OS object whose only logger records everything printed,
// so tests can compare the exact text the engine produces.

#include "core/os/memory.h"
#include "core/os/os.h"
#include "support/test_os.h"

#include <gtest/gtest.h>

#include <string>

class CaptureLogger : public Logger {
public:
	std::string out; // Standard-output channel.
	std::string err; // Error channel.

	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buffer[4096];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		(p_err ? err : out) += buffer;
	}
};

// Fixture: a live OS with print_ready set and a capturing logger installed.
class CaptureTest : public ::testing::Test {
protected:
	OS *os = nullptr;
	CaptureLogger *logger = nullptr;

	void SetUp() override {
		os = new TestOS;
		logger = memnew(CaptureLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
	}

	void TearDown() override {
		print_ready = false;
		delete os;
	}

	// Takes what was printed on the error channel so far.
	std::string take_err() {
		std::string text = std::move(logger->err);
		logger->err.clear();
		return text;
	}
	std::string take_out() {
		std::string text = std::move(logger->out);
		logger->out.clear();
		return text;
	}
};

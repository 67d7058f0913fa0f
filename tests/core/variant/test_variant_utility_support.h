#pragma once

// Test support for the utility functions: calls by name through the three
// entry forms, and a logger that keeps the parts of the last error report.

#include "core/variant/variant_utility.h"
#include "support/capture_logger.h"

#include <initializer_list>
#include <string>
#include <vector>

class UtilityReportLogger : public Logger {
public:
	std::string function, file, message, detail;
	ErrorType type = ERROR_TYPE_ERROR;
	int reports = 0;
	void logv(const char *, va_list, bool) override {}
	void log_error(const char *p_function, const char *p_file, int, const char *p_message, const char *p_detail, bool, ErrorType p_type, const ScriptBacktraces &) override {
		function = p_function;
		file = p_file;
		message = p_message;
		detail = p_detail;
		type = p_type;
		reports++;
	}
};

class UtilityTest : public CaptureTest {
protected:
	UtilityReportLogger *reports = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		reports = memnew(UtilityReportLogger);
		os->add_logger(reports);
	}

public:
	static std::vector<const Variant *> pointers(const std::vector<Variant> &p_args) {
		std::vector<const Variant *> ptrs;
		for (const Variant &arg : p_args) {
			ptrs.push_back(&arg);
		}
		ptrs.push_back(nullptr);
		return ptrs;
	}

	// The call form by name; the error record starts as the caller made it.
	static Variant call(const char *p_name, std::vector<Variant> p_args, Callable::CallError *r_error = nullptr) {
		std::vector<const Variant *> ptrs = pointers(p_args);
		Callable::CallError error;
		Variant result;
		Variant::call_utility_function(StringName(p_name), &result, ptrs.data(), (int)p_args.size(), error);
		if (r_error) {
			*r_error = error;
		} else {
			EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_name;
		}
		return result;
	}

	static Variant validated(const char *p_name, std::vector<Variant> p_args) {
		std::vector<const Variant *> ptrs = pointers(p_args);
		Variant::ValidatedUtilityFunction function = Variant::get_validated_utility_function(StringName(p_name));
		EXPECT_NE(function, nullptr) << p_name;
		Variant result;
		function(&result, ptrs.data(), (int)p_args.size());
		return result;
	}

protected:
	// The first line of everything printed on the error channel since the
	// last take.
	std::string take_first_error_line() {
		std::string text = take_err();
		return text.substr(0, text.find('\n'));
	}
};

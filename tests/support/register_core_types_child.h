#pragma once

// Test support for the core's start-up and shutdown: each test runs
// register_core_types and unregister_core_types in a child process.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

// The test suite keeps the name table up for all tests, so start-up and
// shutdown are run in a child process that first takes the table down. The
// child is a fresh run of the test program (the "threadsafe" style), not a
// fork: classes that earlier tests of the same process registered would
// otherwise already be in the registry.
class RegisterCoreTypesDeathTest : public CaptureTest {};

// Runs the death tests of a scope in fresh processes, as above.
class ThreadsafeDeathStyle {
	const std::string style = GTEST_FLAG_GET(death_test_style);

public:
	ThreadsafeDeathStyle() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
	~ThreadsafeDeathStyle() { GTEST_FLAG_SET(death_test_style, style); }
};

// Child-process checks collect their failures as text, print them
// and exit with 1 when any failed.
class CoreCheck {
public:
	std::string failures;
	void expect(bool p_ok, const std::string &p_what) {
		if (!p_ok) {
			failures += p_what + "\n";
		}
	}
	[[noreturn]] void finish() {
		if (!failures.empty()) {
			fprintf(stderr, "%s", failures.c_str());
		}
		_exit(failures.empty() ? 0 : 1);
	}
};

// Takes the test environment's tables down so the child can run start-up.
inline void leave_test_environment() {
	unregister_variant_type_system();
	StringName::cleanup();
}


#pragma once

// Test support for the core's start-up and shutdown: each test runs
// register_core_types and unregister_core_types in a child process.

#include "core/register_core_types.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>


// Runs the death tests of a scope in fresh processes (see below).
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

// The test suite keeps the name table up for all tests, so start-up and
// shutdown are run in a child process that first takes the table down. The
// child is a fresh run of the test program (the "threadsafe" style), not a
// fork: classes that earlier tests of the same process registered would
// otherwise already be in the registry.
class RegisterCoreTypesDeathTest : public CaptureTest {
protected:
	// Runs p_checks(check) in a child process between start-up and release,
	// with start-up's own reports taken first. The child fails when a check
	// failed or when the checks left a report behind.
	template <typename F>
	void expect_in_started_core(F p_checks) {
		ThreadsafeDeathStyle style;
		auto run = [&]() {
			leave_test_environment();
			register_core_types();
			CoreCheck check;
			take_err();
			p_checks(check);
			check.expect(take_err().empty(), "unexpected reports");
			unregister_core_types();
			check.finish();
		};
		EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
	}
};

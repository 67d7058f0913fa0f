#include "core/register_core_types.h"

#include "core/string/string_name.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// The test suite keeps the name table up for all tests, so start-up and
// shutdown are run in a child process that first takes the table down.
class RegisterCoreTypesDeathTest : public CaptureTest {};

TEST_F(RegisterCoreTypesDeathTest, SetsTheNameTableUpAndTakesItDown) {
	auto run = [this]() {
		StringName::cleanup();
		register_core_types();
		const bool named = StringName("core_name") == StringName(String("core_name"));
		unregister_core_types();
		const bool refused = StringName("core_name").is_empty();
		const std::string report = single_report(take_err(), "StringName", "core/string/string_name.cpp");
		const bool ok = named && refused && report == "ERROR: Condition \"!configured\" is true.";
		if (!ok) {
			fprintf(stderr, "named %d refused %d report '%s'\n", named, refused, report.c_str());
		}
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

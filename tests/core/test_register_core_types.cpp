#include "core/register_core_types.h"
#include "core/variant/variant_type_system.h"

#include "core/string/string_name.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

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

TEST_F(RegisterCoreTypesDeathTest, SetsTheNameTableUpAndTakesItDown) {
	const std::string style = GTEST_FLAG_GET(death_test_style);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto run = [this]() {
		unregister_variant_type_system();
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
	GTEST_FLAG_SET(death_test_style, style);
}

#include "core/object/kxtype.h"
#include "core/variant/variant.h"
#include "core/variant/variant_type_system.h"

TEST(VariantTypeSystem, OneRecordPerTypeNamedByTheType) {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		const KXType *record = get_builtin_type_record(i);
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(String(record->get_name()), Variant::get_type_name(Variant::Type(i)));
	}
	EXPECT_EQ(get_builtin_type_record(-1), nullptr);
	EXPECT_EQ(get_builtin_type_record(Variant::VARIANT_MAX), nullptr);
}

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/variant/variant.h"

namespace {

using VformatTest = CaptureTest;

TEST(CallErrorText, EveryKind) {
	using CE = Callable::CallError;
	const StringName method("foo");
	const Variant arg0 = "text";
	const Variant arg1 = 2;
	const Variant *args[2] = { &arg0, &arg1 };
	struct Case {
		CE::Error error;
		int32_t arg_index;
		int32_t expected;
		bool with_args;
		const char *text;
	};
	const Case cases[] = {
		{ CE::CALL_OK, 0, 0, true, "Call OK" },
		{ CE::CALL_ERROR_METHOD_NOT_FOUND, 0, 0, true, "'foo': Method not found" },
		{ CE::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::INT, true, "'foo': Cannot convert argument 1 from String to int" },
		{ CE::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::VECTOR2, false, "'foo': Cannot convert argument 2 from [missing argptr, type unknown] to Vector2" },
		{ CE::CALL_ERROR_TOO_MANY_ARGS, 0, 1, true, "'foo': Method expected 1 argument(s), but called with 2" },
		{ CE::CALL_ERROR_TOO_FEW_ARGS, 0, 3, true, "'foo': Method expected 3 argument(s), but called with 2" },
		{ CE::CALL_ERROR_NULL_INSTANCE, 0, 0, true, "'foo': Instance is null" },
		{ CE::CALL_ERROR_CONST_INSTANCE, 0, 0, true, "'foo': Method not const in const instance" },
		{ CE::Error(42), 0, 0, true, "'foo': " },
	};
	for (const Case &c : cases) {
		CE error;
		error.error = c.error;
		error.arg_index = c.arg_index;
		error.expected = c.expected;
		EXPECT_EQ(utf8_text(Variant::get_call_error_text(nullptr, method, c.with_args ? args : nullptr, 2, error)), c.text);
	}
}

TEST(CallErrorText, ThroughACallable) {
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
	error.expected = 2;
	const Variant arg = 1;
	const Variant *args[1] = { &arg };
	// The object of this callable is gone: no class in front of the method.
	const Callable callable(ObjectID(uint64_t(999)), StringName("bar"));
	EXPECT_EQ(utf8_text(Variant::get_callable_error_text(callable, args, 1, error)), "'bar': Method expected 2 argument(s), but called with 1");
}

TEST_F(VformatTest, FormatsOrReports) {
	EXPECT_EQ(utf8_text(vformat("plain")), "plain");
	EXPECT_EQ(utf8_text(vformat("%d and %d", (uint32_t)4294967295u, (int32_t)-1)), "4294967295 and -1");
	EXPECT_EQ(utf8_text(vformat("%s", StringName("n"))), "n");
	EXPECT_EQ(utf8_text(vformat("%s", "\xE9")), "\xC3\xA9"); // Byte 0xE9 is U+00E9.
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(utf8_text(vformat("%s %s", 1)), "");
	EXPECT_EQ(single_report(take_err(), "vformat", "core/variant/variant.h"), "ERROR: Formatting error in string \"%s %s\": not enough arguments for format string.");
}

} // namespace

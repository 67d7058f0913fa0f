// The square root the interpreter computes itself for a float argument gives
// what the utility function gives, and any other argument still goes through
// the function.

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using KXScriptSquareRootTest = KXScriptScriptTest;

Variant call_with(const Ref<KXScript> &p_script, const char *p_function, const Variant &p_argument) {
	const Variant *args[1] = { &p_argument };
	Callable::CallError error;
	return p_script->call_method(p_function, args, 1, error);
}

TEST_F(KXScriptSquareRootTest, FloatAndOtherArguments) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func root(x: float) -> float:\n"
			"\tvar r := sqrt(x)\n"
			"\treturn r\n"
			"static func root_of_int(x: int):\n"
			"\tvar r := sqrt(x)\n"
			"\treturn r\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	// The float form runs as its own instruction.
	const std::vector<int32_t> code = code_of(function(script, "root"));
	ASSERT_NE(std::find(code.begin(), code.end(), int32_t(OPC_CALL_UTILITY_VALIDATED)), code.end());

	const struct Case {
		const char *function;
		Variant argument;
		double expected;
	} cases[] = {
		{ "root", 2.25, 1.5 },
		{ "root", 0.0, 0.0 },
		{ "root", 1e300, 1e150 },
		{ "root_of_int", 16, 4.0 },
	};
	// Twice: the second run goes through the handler kept for the position.
	for (int run = 0; run < 2; run++) {
		for (const Case &test : cases) {
			const Variant result = call_with(script, test.function, test.argument);
			ASSERT_EQ(result.get_type(), Variant::FLOAT) << test.function;
			EXPECT_EQ(double(result), test.expected) << test.function;
		}
		const Variant negative = call_with(script, "root", -1.0);
		ASSERT_EQ(negative.get_type(), Variant::FLOAT);
		EXPECT_TRUE(std::isnan(double(negative)));
		EXPECT_TRUE(std::signbit(double(call_with(script, "root", -0.0))));
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace

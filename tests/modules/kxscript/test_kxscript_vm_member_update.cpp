// Compound assignments to members of other instances ("o.x += v"), which
// the interpreter may run as one step: every member ends as the read, the
// operator and the write one after the other would leave it (float and int
// members, int and float operands, a constant operand, wrapping int
// arithmetic), whatever script the instance has, and a member with a getter
// or a setter still goes through it.

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

#include <cstdint>

namespace {

using KXScriptMemberUpdateTest = KXScriptScriptTest;

const char *const MEMBER_UPDATE_SOURCE =
		"class Item:\n"
		"\tvar x: float = 1.0\n"
		"\tvar n: int = 3\n"
		"\tvar w: float:\n"
		"\t\tset(v):\n"
		"\t\t\tw = v * 2.0\n"
		"\tvar r: float = 0.5:\n"
		"\t\tget:\n"
		"\t\t\treturn r + 100.0\n"
		"class Special extends Item:\n"
		"\tvar extra := 0\n"
		"static func make(special: bool) -> Item:\n"
		"\treturn Special.new() if special else Item.new()\n"
		"static func update(o: Item, f: float, i: int) -> Array:\n"
		"\to.x += f\n"
		"\to.x *= 2.0\n"
		"\to.x -= i\n"
		"\to.x /= f\n"
		"\to.n += i\n"
		"\to.n *= i\n"
		"\to.n -= 7\n"
		"\to.w += f\n"
		"\to.r += f\n"
		"\treturn [o.x, o.n, o.w, o.r]\n";

// The members of one instance as the statements of update leave them.
struct Members {
	double x = 1.0;
	int64_t n = 3;
	double w = 0.0;
	double r = 0.5;

	void update(double p_f, int64_t p_i) {
		x = ((x + p_f) * 2.0 - double(p_i)) / p_f;
		// Int arithmetic wraps around.
		n = int64_t((uint64_t(n) + uint64_t(p_i)) * uint64_t(p_i) - uint64_t(7));
		w = (w + p_f) * 2.0;
		r = r + 100.0 + p_f;
	}
};

Variant call_script(const Ref<KXScript> &p_script, const char *p_function, const Variant &p_first, const Variant &p_second = Variant(), const Variant &p_third = Variant()) {
	const Variant *args[3] = { &p_first, &p_second, &p_third };
	Callable::CallError error;
	const Variant result = p_script->call_method(p_function, args, p_second.get_type() == Variant::NIL ? 1 : 3, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_function;
	return result;
}

TEST_F(KXScriptMemberUpdateTest, UpdatesMatchTheStepsOneByOne) {
	Error error = FAILED;
	Ref<KXScript> script = compile(MEMBER_UPDATE_SOURCE, &error);
	ASSERT_EQ(error, OK) << take_err();
	// The statements compile to the read, operator, write sequence the
	// interpreter may run in one go.
	const std::vector<int32_t> code = code_of(function(script, "update"));
	int sequences = 0;
	for (size_t i = 0; i + 9 < code.size(); i++) {
		if (code[i] == OPC_GET_NAMED && code[i + 4] == OPC_OPERATOR_VALIDATED && code[i + 9] == OPC_SET_NAMED && code[i + 10] == code[i + 1]) {
			sequences++;
		}
	}
	EXPECT_GE(sequences, 7);

	const Variant item = call_script(script, "make", false);
	const Variant special = call_script(script, "make", true);
	ASSERT_EQ(item.get_type(), Variant::OBJECT);
	ASSERT_EQ(special.get_type(), Variant::OBJECT);
	Members item_members;
	Members special_members;
	const struct Case {
		bool special;
		double f;
		int64_t i;
	} cases[] = {
		{ false, 0.5, 3 },
		{ false, -1.25, -2 },
		{ true, 3.0, 5 },
		{ false, 1e10, int64_t(1) << 40 },
		{ true, 0.1, -7 },
		{ false, 2.0, 0 },
		{ true, -0.75, int64_t(1) << 62 },
		{ false, 1.5, 11 },
	};
	for (const Case &test : cases) {
		Members &members = test.special ? special_members : item_members;
		members.update(test.f, test.i);
		const Variant result = call_script(script, "update", test.special ? special : item, test.f, test.i);
		ASSERT_EQ(result.get_type(), Variant::ARRAY);
		const Array values = result;
		ASSERT_EQ(values.size(), 4);
		EXPECT_EQ(values[0].get_type(), Variant::FLOAT);
		EXPECT_EQ(double(values[0]), members.x) << test.f;
		EXPECT_EQ(values[1].get_type(), Variant::INT);
		EXPECT_EQ(int64_t(values[1]), members.n) << test.i;
		EXPECT_EQ(double(values[2]), members.w) << test.f;
		// Read back through the getter.
		EXPECT_EQ(double(values[3]), members.r + 100.0) << test.f;
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace

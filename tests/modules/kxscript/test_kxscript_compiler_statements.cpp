// Statements of whole scripts compiled from source: the exact code of range
// loops and of a match (an if/else chain over "@match_value" and
// "@match_type"), compared with the generator calls they must make, and the
// values match branches pick when they run.

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

#include <sstream>

namespace {

using kxvm_test::Address;
using kxvm_test::builtin;
using kxvm_test::text;

using KXScriptStatementTest = KXScriptScriptTest;

std::string words(const std::vector<int32_t> &p_code) {
	std::ostringstream out;
	for (int32_t word : p_code) {
		out << word << ' ';
	}
	return out.str();
}

// The code a static function of the script must have, written by driving a
// generator the way the function compiler does around its body.
class ExpectedFunction {
public:
	KXScriptByteCodeGenerator gen;

	ExpectedFunction(KXScript *p_script, const char *p_name) {
		gen.begin_function(p_script, p_name, true, Variant(), KXScriptDataType());
	}
	Address parameter(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType()) {
		return Address(Address::FUNCTION_PARAMETER, gen.declare_parameter(p_name, false, p_type), p_type);
	}
	Address local(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType()) {
		return Address(Address::LOCAL_VARIABLE, gen.declare_local(p_name, p_type), p_type);
	}
	Address constant(const Variant &p_value) {
		return Address(Address::CONSTANT, gen.intern_constant(p_value), builtin(p_value.get_type()));
	}
	Address temporary(const KXScriptDataType &p_type = KXScriptDataType()) {
		return Address(Address::TEMPORARY, gen.acquire_temporary(p_type), p_type);
	}
	// A block: its scope and the line of each statement written by p_body.
	template <typename Body>
	void block(Body p_body) {
		gen.clear_pending_temporaries();
		gen.open_block();
		p_body();
		gen.close_block();
	}
	std::vector<int32_t> code(int p_first_line) {
		gen.set_initial_line(p_first_line);
		KXScriptFunction *function = gen.finish_function();
		std::vector<int32_t> result(function->code_ptr, function->code_ptr + function->code_size);
		memdelete(function);
		return result;
	}
};

TEST_F(KXScriptStatementTest, RangeLoopsTakeOneTwoOrThreeArguments) {
	const KXScriptDataType int_type = builtin(Variant::INT);
	struct Case {
		const char *call;
		int count;
	} cases[] = { { "range(n)", 1 }, { "range(n, m)", 2 }, { "range(n, m, k)", 3 } };
	for (const Case &c : cases) {
		const std::string source = std::string("static func f(n: int, m: int, k: int):\n\tfor i in ") + c.call + ":\n\t\tpass\n";
		Error error = FAILED;
		Ref<KXScript> script = compile(source.c_str(), &error);
		ASSERT_EQ(error, OK) << source << take_err();

		ExpectedFunction e(script.ptr(), "f");
		Address n = e.parameter("n", int_type);
		Address m = e.parameter("m", int_type);
		Address k = e.parameter("k", int_type);
		e.block([&] {
			e.gen.write_newline(2);
			e.gen.open_block();
			Address i = e.local("i", int_type);
			e.gen.begin_for(int_type, int_type, true);
			if (c.count == 1) {
				Address zero = e.constant(0);
				e.gen.write_for_range_assignment(zero, n, e.constant(1));
			} else {
				e.gen.write_for_range_assignment(n, m, c.count == 3 ? k : e.constant(1));
			}
			e.gen.write_for(i, false, true);
			e.block([&] { e.gen.write_newline(3); });
			e.gen.write_endfor(true);
			e.gen.close_block();
		});
		EXPECT_EQ(words(code_of(function(script, "f"))), words(e.code(1))) << c.call;
	}
}

TEST_F(KXScriptStatementTest, MatchIsAnIfElseChainOverTheValueAndItsType) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func g(x):\n"
			"\tmatch x:\n"
			"\t\t1:\n"
			"\t\t\treturn 10\n"
			"\t\t_:\n"
			"\t\t\treturn 20\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();

	const KXScriptDataType bool_type = builtin(Variant::BOOL);
	ExpectedFunction e(script.ptr(), "g");
	Address x = e.parameter("x");
	e.block([&] {
		e.gen.write_newline(2);
		e.gen.open_block();
		Address value = e.local("@match_value");
		e.gen.write_assign(value, x);
		Address type = e.local("@match_type", builtin(Variant::INT));
		e.gen.write_call_utility(type, "typeof", { value });

		// 1: a literal pattern tests the type, then the value.
		e.gen.open_block();
		e.gen.write_newline(3);
		Address test = e.temporary();
		Address type_matches = e.temporary(bool_type);
		e.gen.write_binary_operator(type_matches, Variant::OP_EQUAL, type, e.constant(int64_t(Variant::INT)));
		e.gen.write_and_left_operand(type_matches);
		Address one = e.constant(1);
		Address equal = e.temporary(bool_type);
		e.gen.write_binary_operator(equal, Variant::OP_EQUAL, value, one);
		e.gen.write_and_right_operand(equal);
		e.gen.write_and_end(type_matches);
		e.gen.pop_temporary();
		e.gen.write_assign(test, type_matches);
		e.gen.pop_temporary();
		e.gen.write_if(test);
		e.gen.pop_temporary();
		e.block([&] {
			e.gen.write_newline(4);
			e.gen.write_return(e.constant(10), false);
			e.gen.clear_pending_temporaries();
		});
		e.gen.close_block();

		// _: the wildcard is always true.
		e.gen.write_else();
		e.gen.open_block();
		e.gen.write_newline(5);
		Address always = e.temporary();
		e.gen.write_assign_true(always);
		e.gen.write_if(always);
		e.gen.pop_temporary();
		e.block([&] {
			e.gen.write_newline(6);
			e.gen.write_return(e.constant(20), false);
			e.gen.clear_pending_temporaries();
		});
		e.gen.close_block();

		e.gen.write_endif();
		e.gen.write_endif();
		e.gen.close_block();
		e.gen.clear_pending_temporaries();
	});
	EXPECT_EQ(words(code_of(function(script, "g"))), words(e.code(1)));
}

TEST_F(KXScriptStatementTest, MatchBranchesPickTheFirstPatternThatFits) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func pick(x):\n"
			"\tmatch x:\n"
			"\t\t1, 2:\n"
			"\t\t\treturn \"small\"\n"
			"\t\t\"name\":\n"
			"\t\t\treturn \"text\"\n"
			"\t\t[1, ..]:\n"
			"\t\t\treturn \"list\"\n"
			"\t\t{\"k\": var v}:\n"
			"\t\t\treturn v\n"
			"\t\tvar other when other is float:\n"
			"\t\t\treturn \"float\"\n"
			"\treturn \"none\"\n"
			"static func run():\n"
			"\treturn [pick(1), pick(2), pick(3), pick(\"name\"), pick(&\"name\"), pick([1]), pick([1, 5]), pick([2]), pick({\"k\": \"bound\"}), pick({\"k\": 1, \"j\": 2}), pick(1.5)]\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Callable::CallError call_error;
	const Variant result = call(script, "run", &call_error);
	EXPECT_EQ(call_error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(text(result.stringify()), "[\"small\", \"small\", \"none\", \"text\", \"text\", \"list\", \"list\", \"none\", \"bound\", \"none\", \"float\"]");
	EXPECT_EQ(take_err(), "");
}

} // namespace

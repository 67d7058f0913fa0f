// The interpreter frame: argument binding and conversions, the rest
// parameter, run-time errors in the engine's format, the nesting guard.

#include "kxscript_vm_test_util.h"

#include "core/variant/callable.h"
#include "modules/kxscript/kxscript_lambda_callable.h"
#include "modules/kxscript/kxscript_opcodes.h"

using namespace kxvm_test;

class KXScriptVMFrameTest : public kxvm_test::VMTest {};

TEST_F(KXScriptVMFrameTest, FunctionWithoutCodeReturnsTheDefaultAndKeepsTheError) {
	KXScriptFunction f;
	f.return_type = builtin(Variant::INT);
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_CONST_INSTANCE;
	Variant result = f.execute(nullptr, nullptr, 0, error);
	EXPECT_EQ(result.get_type(), Variant::INT);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CONST_INSTANCE);
}

TEST_F(KXScriptVMFrameTest, ArgumentCountErrors) {
	FunctionBuilder b("f", builtin(Variant::INT));
	b.param("p");
	KXScriptFunction *f = b.finish();
	struct Case {
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int expected;
	};
	const Case cases[] = {
		{ { 1, 2 }, Callable::CallError::CALL_ERROR_TOO_MANY_ARGS, 1 },
		{ {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS, 1 },
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		Variant result = run(f, c.args, &error);
		EXPECT_EQ(error.error, c.error);
		EXPECT_EQ(error.expected, c.expected);
		EXPECT_EQ(result, Variant(0));
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptVMFrameTest, RestParameterCollectsTheExtraArguments) {
	FunctionBuilder b;
	b.param("p");
	Address rest = b.local("rest");
	b.gen.write_return(rest, false);
	KXScriptFunction *f = b.finish();
	f->rest_parameter_slot = rest.address;
	EXPECT_EQ(run(f, { 1, 2, 3 }), Variant(Array({ 2, 3 })));
	EXPECT_EQ(run(f, { 1 }), Variant(Array()));
}

TEST_F(KXScriptVMFrameTest, ArgumentConversions) {
	FunctionBuilder b;
	Address p = b.param("p", builtin(Variant::FLOAT));
	Address q = b.param("q", typed_array(Variant::INT));
	Address result = b.local("result");
	b.gen.write_construct_array(result, { p, q });
	b.gen.write_return(result, false);
	KXScriptFunction *f = b.finish();

	PackedInt32Array packed;
	packed.push_back(4);
	Array converted = run(f, { 1, packed });
	ASSERT_EQ(converted.size(), 2);
	EXPECT_EQ(converted[0].get_type(), Variant::FLOAT);
	Array typed = converted[1];
	EXPECT_TRUE(typed.is_typed());
	EXPECT_EQ(typed.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(typed[0], Variant(4));

	// A typed array of the element type arrives as the same array.
	Array same;
	same.set_typed(Variant::INT, StringName(), Variant());
	Array shared = run(f, { 1.5, same });
	EXPECT_TRUE(Array(shared[1]).is_same_instance(same));

	struct Refused {
		std::vector<Variant> args;
		int index;
		Variant::Type expected;
	};
	const Refused refused[] = {
		{ { String("x"), same }, 0, Variant::FLOAT },
		{ { 1, Array() }, 1, Variant::ARRAY },
	};
	for (const Refused &r : refused) {
		Callable::CallError error;
		Variant none = run(f, r.args, &error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
		EXPECT_EQ(error.arg_index, r.index);
		EXPECT_EQ(error.expected, r.expected);
		EXPECT_EQ(none.get_type(), Variant::NIL);
	}
}

TEST_F(KXScriptVMFrameTest, RuntimeErrorsArePrintedAsScriptErrors) {
	FunctionBuilder b("divide");
	Address a = b.param("a");
	Address c = b.param("c");
	Address t = b.temp();
	b.gen.write_newline(12);
	b.gen.write_binary_operator(t, Variant::OP_DIVIDE, a, c);
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	KXScriptFunction *f = b.finish();
	Callable::CallError error;
	Variant result = run(f, { 1, 0 }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].rfind("SCRIPT ERROR: Operator '/' failed: ", 0), 0u) << lines[0];
	EXPECT_EQ(lines[1], "   at: divide (res://test.kx:12)");
	EXPECT_EQ(text(KXScriptFunction::get_debug_error()), lines[0].substr(strlen("SCRIPT ERROR: ")));

	// A member operand without an instance ends the function with an error.
	FunctionBuilder m("member", builtin(Variant::INT));
	m.gen.write_return(Address(Address::MEMBER, 0), false);
	Variant none = run(m.finish(), {});
	EXPECT_EQ(none, Variant(0));
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot use a member variable in a function that runs without an instance.");
}

namespace {

// A function that calls the callable it receives with itself, forever.
KXScriptFunction *build_recursion(FunctionBuilder &b) {
	Address self_callable = b.param("callable");
	Address t = b.temp();
	b.gen.write_call(t, self_callable, "call", { self_callable });
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	return b.finish();
}

} // namespace

TEST_F(KXScriptVMFrameTest, RunawayRecursionReportsOneStackOverflow) {
	FunctionBuilder b("recurse");
	KXScriptFunction *f = build_recursion(b);
	Ref<RefCounted> holder;
	holder.instantiate();
	Callable callable(memnew(KXScriptLambdaCallable(holder, f, Vector<Variant>())));
	Variant argument = callable;
	const Variant *args[1] = { &argument };
	Callable::CallError error;
	f->execute(nullptr, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Stack overflow (stack size: 2048). Check for infinite recursion in your script.");
	EXPECT_EQ(KXScriptFunction::get_interpreter_depth(), 0);
}

TEST_F(KXScriptVMFrameTest, LargeFramesLiveOnTheHeap) {
	FunctionBuilder b;
	Address last;
	for (int i = 0; i < 400; i++) {
		last = b.local(("v" + std::to_string(i)).c_str());
	}
	b.gen.write_assign(last, b.constant(7));
	b.gen.write_return(last, false);
	KXScriptFunction *f = b.finish();
	EXPECT_GT(size_t(f->stack_size) * sizeof(Variant), 4096u);
	EXPECT_EQ(run(f, {}), Variant(7));
}

TEST_F(KXScriptVMFrameTest, CallStackTrackingLinksLevels) {
	KXScriptFunction::track_call_stacks = true;
	FunctionBuilder b("tracked");
	b.gen.write_newline(5);
	Address t = b.temp();
	b.gen.write_call_kxscript_utility(t, "get_stack", {});
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	KXScriptFunction *f = b.finish();
	KXScriptFunction::track_call_stacks = false;
	EXPECT_EQ(b.code()[0], OPC_LINE);
	KXScriptFunction::track_call_stacks = true;
	Array stack = run(f, {});
	KXScriptFunction::track_call_stacks = false;
	ASSERT_EQ(stack.size(), 1);
	Dictionary level = stack[0];
	EXPECT_EQ(level.keys(), Array({ "source", "function", "line" }));
	EXPECT_EQ(level["line"], Variant(5));
	EXPECT_EQ(level["function"], Variant("tracked"));
	EXPECT_EQ(KXScriptFunction::get_call_stack_size(), 0);
	// Without tracking the stack is empty and typed to Dictionary.
	Array empty = run(f, {});
	EXPECT_TRUE(empty.is_empty());
	EXPECT_EQ(empty.get_typed_builtin(), uint32_t(Variant::DICTIONARY));
}

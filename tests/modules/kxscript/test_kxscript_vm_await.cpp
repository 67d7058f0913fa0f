// Await: plain values pass through, signals suspend the call into a
// function state, and a chain of awaits completes the first caller once.

#include "kxscript_vm_test_util.h"

#include "core/object/method_bind_t.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

using namespace kxvm_test;

namespace kxvm_await_test {

// A stand-in for the runtime's function state: it resumes the saved call
// when the awaited signal fires.
class TestFunctionState : public RefCounted {
	KXCLASS(TestFunctionState, RefCounted);

public:
	KXScriptFunction *function = nullptr;
	KXScriptCallState call_state;

	Variant signal_callback(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		const int count = p_argcount - 1;
		if (count == 1) {
			call_state.result = *p_args[0];
		} else if (count > 1) {
			Array arguments;
			for (int i = 0; i < count; i++) {
				arguments.push_back(*p_args[i]);
			}
			call_state.result = arguments;
		}
		KXScriptFunction *resumed = function;
		function = nullptr;
		if (resumed) {
			Callable::CallError error;
			resumed->execute(nullptr, nullptr, 0, error, &call_state);
		}
		return Variant();
	}

protected:
	static void _bind_methods() {
		ADD_SIGNAL(MethodInfo("completed", PropertyInfo(Variant::NIL, "result")));
		ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, StringName("_signal_callback"), &TestFunctionState::signal_callback, MethodInfo("_signal_callback"));
	}
};

// Records every value it receives.
class TestRecorder : public Object {
	KXCLASS(TestRecorder, Object);

public:
	Array values;
	void record(const Variant &p_value) { values.push_back(p_value); }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("record", "value"), &TestRecorder::record);
	}
};

} // namespace kxvm_await_test

using namespace kxvm_await_test;

class KXScriptVMAwaitTest : public VMTest {
protected:
	Object *emitter = nullptr;
	TestRecorder *recorder = nullptr;

	void SetUp() override {
		VMTest::SetUp();
		if (!ClassDB::class_exists("TestFunctionState")) {
			ClassDB::register_class<TestFunctionState>();
			ClassDB::register_class<TestRecorder>();
		}
		KXScriptRuntime &runtime = KXScriptRuntime::get();
		runtime.is_function_state = [](Object *p_object) { return p_object->is_class("TestFunctionState"); };
		runtime.create_function_state = [](KXScriptFunction *p_function, KXScriptCallState *&r_state) -> Object * {
			TestFunctionState *state = memnew(TestFunctionState);
			state->function = p_function;
			r_state = &state->call_state;
			return state;
		};
		emitter = memnew(Object);
		emitter->add_user_signal(MethodInfo("fired"));
		recorder = memnew(TestRecorder);
	}
	void TearDown() override {
		memdelete(recorder);
		memdelete(emitter);
		KXScriptRuntime &runtime = KXScriptRuntime::get();
		runtime.is_function_state = nullptr;
		runtime.create_function_state = nullptr;
		VMTest::TearDown();
	}
};

namespace {

// f(operand): var r = await operand; [var s = await operand]; return r (+ s)
KXScriptFunction *awaiting_function(FunctionBuilder &b, bool p_twice) {
	Address operand = b.param("operand");
	Address r = b.local("r");
	b.gen.write_await(r, operand);
	if (p_twice) {
		Address s = b.local("s");
		b.gen.write_await(s, operand);
		// Operator results go to a temporary of their own.
		Address sum = b.temp();
		b.gen.write_binary_operator(sum, Variant::OP_ADD, r, s);
		b.gen.write_assign(r, sum);
		b.gen.pop_temporary();
	}
	b.gen.write_return(r, false);
	return b.finish();
}

} // namespace

TEST_F(KXScriptVMAwaitTest, PlainValuesDoNotSuspend) {
	FunctionBuilder b;
	KXScriptFunction *f = awaiting_function(b, false);
	EXPECT_EQ(run(f, { 5 }), Variant(5));
	EXPECT_EQ(run(f, { Variant(recorder) }), Variant(recorder));
	EXPECT_EQ(run(f, { Variant() }), Variant());
	EXPECT_EQ(take_err(), "");
	Object *freed = memnew(Object);
	Variant gone(freed);
	memdelete(freed);
	run(f, { gone });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Trying to await a previously freed instance.");
}

TEST_F(KXScriptVMAwaitTest, SignalSuspendsAndResumesWithItsArguments) {
	FunctionBuilder b;
	KXScriptFunction *f = awaiting_function(b, false);
	Variant state = run(f, { Signal(emitter, "fired") });
	Object *state_object = state.get_validated_object();
	ASSERT_NE(state_object, nullptr);
	EXPECT_TRUE(state_object->is_class("TestFunctionState"));
	state_object->connect("completed", Callable(recorder, "record"));
	emitter->emit_signal("fired", 1, 2);
	EXPECT_EQ(recorder->values, Array({ Array({ 1, 2 }) }));
	// The connection was one-shot: a second emission resumes nothing.
	emitter->emit_signal("fired", 3, 4);
	EXPECT_EQ(recorder->values.size(), 1);
}

TEST_F(KXScriptVMAwaitTest, ChainOfAwaitsCompletesTheFirstCallerOnce) {
	FunctionBuilder b;
	KXScriptFunction *f = awaiting_function(b, true);
	Variant first = run(f, { Signal(emitter, "fired") });
	first.get_validated_object()->connect("completed", Callable(recorder, "record"));
	emitter->emit_signal("fired", 10);
	EXPECT_EQ(recorder->values.size(), 0);
	emitter->emit_signal("fired", 5);
	EXPECT_EQ(recorder->values, Array({ 15 })) << text(Variant(recorder->values).stringify());
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptVMAwaitTest, AwaitingAFunctionStateWaitsForItsCompletion) {
	FunctionBuilder inner_builder("inner");
	KXScriptFunction *inner = awaiting_function(inner_builder, false);
	FunctionBuilder outer_builder("outer");
	KXScriptFunction *outer = awaiting_function(outer_builder, false);
	Variant inner_state = run(inner, { Signal(emitter, "fired") });
	Variant outer_state = run(outer, { inner_state });
	outer_state.get_validated_object()->connect("completed", Callable(recorder, "record"));
	emitter->emit_signal("fired", 7);
	EXPECT_EQ(recorder->values, Array({ 7 }));
}

// Lambda callables: captures in front of the arguments, corrected call
// errors, text forms, identity equality and invalidation.

#include "kxscript_vm_test_util.h"

#include "core/object/object.h"
#include "core/object/object_db.h"
#include "modules/kxscript/kxscript_vm_runtime.h"
#include "core/object/ref_counted.h"
#include "modules/kxscript/kxscript_lambda_callable.h"
#include "modules/kxscript/kxscript_opcodes.h"

using namespace kxvm_test;

class KXScriptLambdaCallableTest : public kxvm_test::VMTest {
protected:
	Ref<RefCounted> script;
	void SetUp() override {
		kxvm_test::VMTest::SetUp();
		script.instantiate();
	}
	void TearDown() override {
		script.unref();
		CaptureTest::TearDown();
	}
};

namespace {

// lambda(c1, c2, p: int): return [c1, c2, p]
KXScriptFunction *capturing_lambda(FunctionBuilder &b) {
	Address c1 = b.param("c1");
	Address c2 = b.param("c2");
	Address p = b.param("p", builtin(Variant::INT));
	Address result = b.local("result");
	b.gen.write_construct_array(result, { c1, c2, p });
	b.gen.write_return(result, false);
	return b.finish();
}

} // namespace

TEST_F(KXScriptLambdaCallableTest, CapturesComeFirstAndErrorsAreShifted) {
	FunctionBuilder b("foo");
	KXScriptFunction *f = capturing_lambda(b);
	Callable callable(memnew(KXScriptLambdaCallable(script, f, Vector<Variant>({ 1, 2 }))));
	EXPECT_EQ(callable.get_argument_count(), 1);
	EXPECT_EQ(callable.call(3), Variant(Array({ 1, 2, 3 })));

	struct Case {
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int expected;
		int index;
	};
	const Case cases[] = {
		{ {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS, 1, 0 },
		{ { 1, 2 }, Callable::CallError::CALL_ERROR_TOO_MANY_ARGS, 1, 0 },
		{ { "x" }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, Variant::INT, 0 },
	};
	for (const Case &c : cases) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : c.args) {
			pointers.push_back(&arg);
		}
		Variant result;
		Callable::CallError error;
		callable.callp(pointers.data(), int(pointers.size()), result, error);
		EXPECT_EQ(error.error, c.error);
		EXPECT_EQ(error.expected, c.expected);
		EXPECT_EQ(error.arg_index, c.index);
	}
}

TEST_F(KXScriptLambdaCallableTest, TextFormsAndIdentity) {
	FunctionBuilder named("foo");
	KXScriptFunction *foo = named.finish();
	FunctionBuilder anonymous("");
	KXScriptFunction *unnamed = anonymous.finish();
	Callable a(memnew(KXScriptLambdaCallable(script, foo, Vector<Variant>())));
	Callable b(memnew(KXScriptLambdaCallable(script, foo, Vector<Variant>())));
	Callable c(memnew(KXScriptLambdaCallable(script, unnamed, Vector<Variant>())));
	Object *owner = memnew(Object);
	Callable self(memnew(KXScriptLambdaSelfCallable(owner, foo, Vector<Variant>())));
	EXPECT_EQ(text(Variant(a).stringify()), "foo(lambda)");
	EXPECT_EQ(text(Variant(c).stringify()), "(anonymous lambda)");
	EXPECT_EQ(text(Variant(self).stringify()), "foo(self lambda)");
	Callable copy = a;
	EXPECT_TRUE(a == copy);
	EXPECT_FALSE(a == b);
	EXPECT_NE(a < b, b < a);
	EXPECT_EQ(a.get_method(), StringName("foo"));
	EXPECT_EQ(a.get_object_id(), script->get_instance_id());

	// A plain bound object makes the callable invalid once it is freed.
	EXPECT_TRUE(self.is_valid());
	memdelete(owner);
	EXPECT_FALSE(self.is_valid());
	Variant result;
	Callable::CallError error;
	self.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);

	// A reference-counted bound object is kept alive.
	Ref<RefCounted> counted;
	counted.instantiate();
	ObjectID id = counted->get_instance_id();
	Callable kept(memnew(KXScriptLambdaSelfCallable(counted, foo, Vector<Variant>())));
	counted.unref();
	EXPECT_NE(ObjectDB::get_instance(id), nullptr);
	EXPECT_TRUE(kept.is_valid());
}

TEST_F(KXScriptLambdaCallableTest, InvalidatedLambdaFailsWithNullInstance) {
	FunctionBuilder b("foo");
	KXScriptFunction *f = b.finish();
	KXScriptLambdaCallable *custom = memnew(KXScriptLambdaCallable(script, f, Vector<Variant>()));
	Callable callable(custom);
	custom->set_function(nullptr);
	EXPECT_EQ(text(Variant(callable).stringify()), "<invalid lambda>");
	Variant result = 1;
	Callable::CallError error;
	custom->call(nullptr, 0, result, error);
	EXPECT_EQ(result, Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	bool valid = true;
	EXPECT_EQ(custom->get_argument_count(valid), 0);
	EXPECT_FALSE(valid);
}

TEST_F(KXScriptLambdaCallableTest, FreedCaptureIsPassedAsNull) {
	FunctionBuilder b("foo");
	KXScriptFunction *f = capturing_lambda(b);
	Object *object = memnew(Object);
	Callable callable(memnew(KXScriptLambdaCallable(script, f, Vector<Variant>({ 1, Variant(object) }))));
	memdelete(object);
	EXPECT_EQ(callable.call(3), Variant(Array({ 1, Variant(), 3 })));
	EXPECT_EQ(single_report(take_err(), "call", "modules/kxscript/kxscript_lambda_callable.cpp"), "ERROR: Lambda capture at index 1 was freed. Passed \"null\" instead.");
}

TEST_F(KXScriptLambdaCallableTest, ManyArgumentsGoThroughTheHeap) {
	FunctionBuilder b("many");
	b.param("c");
	Address rest = b.local("rest");
	b.gen.write_return(rest, false);
	KXScriptFunction *f = b.finish();
	f->rest_parameter_slot = rest.address;
	Callable callable(memnew(KXScriptLambdaCallable(script, f, Vector<Variant>({ 0 }))));
	Array arguments;
	for (int i = 0; i < 1000; i++) {
		arguments.push_back(i);
	}
	Array received = callable.callv(arguments);
	EXPECT_EQ(received.size(), 1000);
	EXPECT_EQ(received[999], Variant(999));
}

TEST_F(KXScriptLambdaCallableTest, CreatedByTheInterpreterWithCopiedCaptures) {
	FunctionBuilder lambda_builder("inner");
	KXScriptFunction *inner = capturing_lambda(lambda_builder);
	lambda_builder.function = nullptr; // Owned by the outer function from now on.
	FunctionBuilder b("outer");
	Address x = b.local("x");
	Address callable = b.local("callable");
	b.gen.write_assign(x, b.constant(1));
	b.gen.write_create_lambda(callable, inner, { x, x }, false);
	b.gen.write_assign(x, b.constant(5));
	Address t = b.temp();
	b.gen.write_call(t, callable, "call", { b.constant(9) });
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	KXScriptFunction *outer = b.finish();
	EXPECT_EQ(b.code()[3], OPC_CREATE_LAMBDA);
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	static Ref<RefCounted> *class_object = &script;
	runtime.script_object = [](KXScript *) -> Object * { return class_object->ptr(); };
	outer->script = (KXScript *)outer;
	EXPECT_EQ(run(outer, {}), Variant(Array({ 1, 1, 9 })));
	outer->script = nullptr;
	runtime.script_object = nullptr;
	EXPECT_EQ(take_err(), "");
}

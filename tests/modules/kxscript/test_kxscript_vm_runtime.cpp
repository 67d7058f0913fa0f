// Instructions that reach the script runtime (members of the running
// instance, static variables, globals and parent calls), run against
// stand-in runtime entry points.

#include "kxscript_vm_test_util.h"

#include "modules/kxscript/kxscript_vm_runtime.h"

using namespace kxvm_test;

namespace kxvm_runtime_test {

// What the stand-in runtime answers.
struct FakeRuntime {
	Object *owner = nullptr;
	Variant members[2];
	Object *script_class = nullptr;
	Vector<Variant> statics;
	Variant globals[2];
	KXScriptFunction *parent_function = nullptr;
};

FakeRuntime *fake = nullptr;

KXScript *const CHILD_SCRIPT = reinterpret_cast<KXScript *>(uintptr_t(0x10));
KXScript *const PARENT_SCRIPT = reinterpret_cast<KXScript *>(uintptr_t(0x20));
KXScriptInstance *const INSTANCE = reinterpret_cast<KXScriptInstance *>(uintptr_t(0x30));

} // namespace kxvm_runtime_test

using namespace kxvm_runtime_test;

class KXScriptVMRuntimeTest : public VMTest {
protected:
	FakeRuntime runtime_data;

	void SetUp() override {
		VMTest::SetUp();
		fake = &runtime_data;
		fake->owner = memnew(Object);
		fake->script_class = memnew(Object);
		fake->statics.push_back(1);
		fake->globals[0] = "zero";
		fake->globals[1] = "one";
		KXScriptRuntime &runtime = KXScriptRuntime::get();
		runtime.instance_owner = [](KXScriptInstance *) { return fake->owner; };
		runtime.instance_members = [](KXScriptInstance *) { return fake->members; };
		runtime.static_values = [](Object *p_object) -> Vector<Variant> * { return p_object == fake->script_class ? &fake->statics : nullptr; };
		runtime.global_array = [](int &r_count) -> const Variant * {
			r_count = 2;
			return fake->globals;
		};
		runtime.base_script = [](KXScript *p_script) { return p_script == CHILD_SCRIPT ? PARENT_SCRIPT : nullptr; };
		runtime.script_function = [](KXScript *p_script, const StringName &p_name) { return p_script == PARENT_SCRIPT && p_name == StringName("greet") ? fake->parent_function : nullptr; };
		runtime.native_class_name = [](KXScript *) { return StringName("Object"); };
	}
	void TearDown() override {
		KXScriptRuntime::get() = KXScriptRuntime();
		memdelete(fake->owner);
		memdelete(fake->script_class);
		fake = nullptr;
		VMTest::TearDown();
	}

	Variant run_on_instance(KXScriptFunction *p_function, const std::vector<Variant> &p_args) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		return p_function->execute(INSTANCE, pointers.data(), int(pointers.size()), error);
	}
};

TEST_F(KXScriptVMRuntimeTest, MembersAndSelfOfTheInstance) {
	FunctionBuilder b;
	Address value = b.param("value");
	b.gen.write_assign(Address(Address::MEMBER, 1), value);
	Address result = b.local("result");
	b.gen.write_construct_array(result, { Address(Address::MEMBER, 1), Address(Address::SELF) });
	b.gen.write_return(result, false);
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(run_on_instance(f, { 42 }), Variant(Array({ 42, Variant(fake->owner) })));
	EXPECT_EQ(fake->members[1], Variant(42));
}

TEST_F(KXScriptVMRuntimeTest, StaticVariables) {
	FunctionBuilder b;
	Address klass = b.param("klass");
	Address index_value = b.local("value");
	b.gen.write_set_static_variable(b.constant(7), klass, 0);
	b.gen.write_get_static_variable(index_value, klass, 0);
	b.gen.write_return(index_value, false);
	KXScriptFunction *f = b.finish();
	Vector<Variant> shared = fake->statics;
	EXPECT_EQ(run(f, { Variant(fake->script_class) }), Variant(7));
	// The store copied the vector another holder shared.
	EXPECT_EQ(shared[0], Variant(1));
	run(f, { Variant(fake->owner) });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot use a static variable: the class operand is not a script class.");

	FunctionBuilder o;
	Address k = o.param("klass");
	o.gen.write_set_static_variable(o.constant(7), k, 1);
	run(o.finish(), { Variant(fake->script_class) });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Static variable index 1 is out of bounds (1 static variables).");
}

TEST_F(KXScriptVMRuntimeTest, GlobalsByIndex) {
	FunctionBuilder b;
	Address result = b.local("result");
	Address one = b.local("one");
	b.gen.write_store_global(one, 1);
	b.gen.write_construct_array(result, { one });
	b.gen.write_return(result, false);
	EXPECT_EQ(run(b.finish(), {}), Variant(Array({ "one" })));

	FunctionBuilder m;
	Address t = m.local("t");
	m.gen.write_store_global(t, 5);
	m.gen.write_return(t, false);
	run(m.finish(), {});
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Global 5 does not exist.");
}

TEST_F(KXScriptVMRuntimeTest, ParentCalls) {
	FunctionBuilder parent("greet");
	Address name = parent.param("name");
	Address greeting = parent.local("greeting");
	parent.gen.write_binary_operator(greeting, Variant::OP_ADD, parent.constant(String("hello ")), name);
	parent.gen.write_return(greeting, false);
	fake->parent_function = parent.finish();

	struct Case {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *error;
	};
	const Case cases[] = {
		{ "greet", { String("you") }, "hello you", "" },
		{ "_init", {}, Variant(), "" },
		{ "nothing", {}, Variant(), "SCRIPT ERROR: Cannot call the parent method 'nothing': no parent class defines it." },
		{ "get_class", {}, Variant(), "SCRIPT ERROR: Cannot call the native parent method 'get_class': the function runs without an instance." },
		{ "greet", {}, Variant(), "SCRIPT ERROR: Too few arguments for parent method \"greet()\": expected at least 1 but received 0." },
	};
	for (const Case &c : cases) {
		FunctionBuilder b("child");
		Address result = b.local("result");
		Vector<Address> arguments;
		for (const Variant &arg : c.args) {
			arguments.push_back(b.constant(arg));
		}
		b.gen.write_call_super(result, c.method, arguments);
		b.gen.write_return(result, false);
		KXScriptFunction *f = b.finish();
		f->script = CHILD_SCRIPT;
		EXPECT_EQ(run(f, {}), c.expected) << c.method;
		std::string report = take_err();
		EXPECT_EQ(report.empty() ? std::string() : script_error(report), c.error) << c.method;
		f->script = nullptr;
	}

	// With an instance the native parent method runs on the owner.
	FunctionBuilder native("child");
	Address result = native.local("result");
	native.gen.write_call_super(result, "get_class", {});
	native.gen.write_return(result, false);
	KXScriptFunction *f = native.finish();
	f->script = CHILD_SCRIPT;
	EXPECT_EQ(run_on_instance(f, {}), Variant("Object"));
	f->script = nullptr;
}

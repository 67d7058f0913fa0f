// Script classes running compiled functions: static calls on the script
// object, instance callbacks ("_get", "_set", "_to_string"), and a failing
// "_init" that undoes the creation.

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_byte_codegen.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"

#include "core/object/class_db.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

const char *CALLS_INSTANCE_FILE = "modules/kxscript/kxscript_instance.cpp";

class KXCallsOwner : public Object {
	KXCLASS(KXCallsOwner, Object);
};

class KXScriptInstanceCallsTest : public CaptureTest {
protected:
	KXScriptLanguage *language = nullptr;
	Ref<KXScript> script;

	void SetUp() override {
		CaptureTest::SetUp();
		ClassDB::register_class<KXCallsOwner>();
		ClassDB::register_class<KXScript>();
		language = memnew(KXScriptLanguage);
		kxscript_install_runtime_hooks();
		script.instantiate();
		script->native = memnew(KXScriptNativeClass("KXCallsOwner"));
		script->valid = true;
		script->implicit_initializer = make_function("@implicit_new", false, Variant());
	}
	void TearDown() override {
		script = Ref<KXScript>();
		language->finish();
		kxscript_remove_runtime_hooks();
		memdelete(language);
		CaptureTest::TearDown();
	}

	// A function that returns a constant, with p_params required parameters.
	KXScriptFunction *make_function(const char *p_name, bool p_static, const Variant &p_value, int p_params = 0) {
		KXScriptByteCodeGenerator gen;
		gen.begin_function(script.ptr(), p_name, p_static, Variant(), KXScriptDataType());
		for (int i = 0; i < p_params; i++) {
			gen.declare_parameter(StringName("p" + String::num_int64(i)), false, KXScriptDataType());
		}
		gen.write_return(KXScriptCodeGenerator::Address(KXScriptCodeGenerator::Address::CONSTANT, gen.intern_constant(p_value)), false);
		KXScriptFunction *function = gen.finish_function();
		EXPECT_NE(function, nullptr);
		return function;
	}
	void add_function(const char *p_name, bool p_static, const Variant &p_value, int p_params = 0) {
		script->member_functions[StringName(p_name)] = make_function(p_name, p_static, p_value, p_params);
	}
};

TEST_F(KXScriptInstanceCallsTest, StaticCallsOnTheScriptObject) {
	add_function("answer", true, 42);
	add_function("method", false, 1);

	Callable::CallError ce;
	EXPECT_EQ(script->call_method("answer", nullptr, 0, ce), Variant(42));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(script->has_static_method("answer"));
	EXPECT_FALSE(script->has_static_method("method"));

	EXPECT_EQ(script->call_method("method", nullptr, 0, ce), Variant("Can't call non-static function 'method' in script."));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);

	bool valid = false;
	Variant value = script->get("answer", &valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(value.get_type(), Variant::CALLABLE);
	EXPECT_EQ(Callable(value).call(), Variant(42));
	// A non-static function is not a property of the script object.
	script->get("method", &valid);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptInstanceCallsTest, NewAndCallbacks) {
	add_function("_get", false, 7, 1);
	add_function("_set", false, 1, 2); // An int 1 is not the bool true.
	add_function("_to_string", false, 12);
	add_function("ping", false, "pong");

	Callable::CallError ce;
	Variant made = script->_new(nullptr, 0, ce);
	ASSERT_EQ(ce.error, Callable::CallError::CALL_OK);
	Object *owner = made.get_validated_object();
	ASSERT_NE(owner, nullptr);
	ScriptInstance *instance = owner->get_script_instance();
	ASSERT_NE(instance, nullptr);

	Variant value;
	EXPECT_TRUE(instance->get("anything", value));
	EXPECT_EQ(value, Variant(7));
	EXPECT_FALSE(instance->set("anything", 3));

	// Reading a function gives a callable bound to the owner.
	EXPECT_TRUE(instance->get("ping", value));
	ASSERT_EQ(value.get_type(), Variant::CALLABLE);
	EXPECT_EQ(Callable(value).get_object(), owner);
	EXPECT_EQ(instance->callp("ping", nullptr, 0, ce), Variant("pong"));
	instance->callp("missing", nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);

	bool text_valid = true;
	EXPECT_EQ(instance->to_string(&text_valid), "");
	EXPECT_FALSE(text_valid);
	EXPECT_EQ(single_report(take_err(), "to_string", CALLS_INSTANCE_FILE), "ERROR: Wrong type for _to_string, must be a String.");
	memdelete(owner);
}

TEST_F(KXScriptInstanceCallsTest, FailingInitUndoesCreation) {
	KXScriptFunction *init = make_function("_init", false, Variant(), 1);
	script->member_functions[StringName("_init")] = init;
	script->initializer = init;

	KXCallsOwner *owner = memnew(KXCallsOwner);
	EXPECT_EQ(script->instance_create(owner), nullptr);
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_GE(lines.size(), 2u);
	EXPECT_EQ(lines[lines.size() - 2].rfind("ERROR: Error constructing a KXScriptInstance: ", 0), 0u) << lines[lines.size() - 2];
	EXPECT_NE(lines[lines.size() - 2].find("_init"), std::string::npos);
	EXPECT_EQ(owner->get_script_instance(), nullptr);
	EXPECT_EQ(script->instances.first(), nullptr);
	memdelete(owner);
}

} // namespace

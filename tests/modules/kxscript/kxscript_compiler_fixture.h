#pragma once

// Test support for the compiler: a script class over a small engine class
// (a Vector2 property, methods, a static method, a signal, a constant), with
// the language object and the script cache alive.

#include "kxscript_compiler_test_util.h"

#include "core/math/vector2.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"

class KXCompilerOwner : public Object {
	KXCLASS(KXCompilerOwner, Object);

public:
	enum { LIMIT = 7 };
	Vector2 position;
	void set_position(const Vector2 &p_position) { position = p_position; }
	Vector2 get_position() const { return position; }
	int64_t scale_by(int64_t p_factor) const { return p_factor * 10; }
	String describe(const String &p_prefix, double p_scale) const { return p_prefix; }
	void take(KXCompilerOwner *p_object) {}
	static int64_t twice(int64_t p_value) { return p_value * 2; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_position", "position"), &KXCompilerOwner::set_position);
		ClassDB::bind_method(D_METHOD("get_position"), &KXCompilerOwner::get_position);
		ClassDB::bind_method(D_METHOD("scale_by", "factor"), &KXCompilerOwner::scale_by);
		ClassDB::bind_method(D_METHOD("describe", "prefix", "scale"), &KXCompilerOwner::describe, DEFVAL(1.0));
		ClassDB::bind_method(D_METHOD("take", "object"), &KXCompilerOwner::take);
		ClassDB::bind_static_method("KXCompilerOwner", D_METHOD("twice", "value"), &KXCompilerOwner::twice);
		ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position"), "set_position", "get_position");
		ADD_SIGNAL(MethodInfo("moved"));
		BIND_CONSTANT(LIMIT);
	}
};

class KXScriptCompilerTest : public kxvm_test::VMTest {
protected:
	KXScriptLanguage *language = nullptr;
	KXScriptCache *cache = nullptr;
	Ref<KXScript> script;
	kxcompiler_test::Tree tree;

	void SetUp() override {
		VMTest::SetUp();
		if (!ClassDB::class_exists("KXCompilerOwner")) {
			ClassDB::register_class<KXCompilerOwner>();
		}
		if (!ClassDB::class_exists("KXScript")) {
			ClassDB::register_class<KXScript>();
		}
		language = memnew(KXScriptLanguage);
		language->init();
		cache = memnew(KXScriptCache);
		kxscript_install_runtime_hooks();
		script.instantiate();
		script->native = memnew(KXScriptNativeClass("KXCompilerOwner"));
		script->path = "res://compiled.kx";
		script->fully_qualified_name = "res://compiled.kx";
	}
	void TearDown() override {
		for (KXScriptByteCodeGenerator *gen : expected_generators) {
			memdelete(gen);
		}
		script->clear();
		script = Ref<KXScript>();
		KXScriptCache::clear();
		memdelete(cache);
		language->finish();
		kxscript_remove_runtime_hooks();
		memdelete(language);
		VMTest::TearDown();
	}

	// Declares an instance member of the script.
	void add_member(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType(), const char *p_setter = "", const char *p_getter = "") {
		KXScript::MemberInfo member;
		member.index = script->member_indices.size();
		member.data_type = p_type;
		member.setter = p_setter;
		member.getter = p_getter;
		script->member_indices[p_name] = member;
	}
	// Declares a static variable of p_owner.
	static void add_static(KXScript *p_owner, const char *p_name, const KXScriptDataType &p_type = KXScriptDataType()) {
		KXScript::MemberInfo variable;
		variable.index = p_owner->static_variable_indices.size();
		variable.data_type = p_type;
		p_owner->static_variable_indices[p_name] = variable;
		p_owner->static_variables.push_back(Variant());
	}
	// Makes the script valid with an empty member initialiser and returns a
	// new object of it (deleted by the caller).
	Object *instantiate() {
		KXScriptByteCodeGenerator gen;
		gen.begin_function(script.ptr(), "@implicit_new", false, Variant(), KXScriptDataType());
		script->implicit_initializer = gen.finish_function();
		script->valid = true;
		Callable::CallError ce;
		Object *owner = script->_new(nullptr, 0, ce).get_validated_object();
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		return owner;
	}
	static KXScriptInstance *instance_of(Object *p_owner) {
		return static_cast<KXScriptInstance *>(p_owner->get_script_instance());
	}
	// A generator for the code a test expects, beside the harness's.
	KXScriptByteCodeGenerator *expect_gen() {
		KXScriptByteCodeGenerator *gen = memnew(KXScriptByteCodeGenerator);
		gen->begin_function(script.ptr(), "f", false, Variant(), KXScriptDataType());
		expected_generators.push_back(gen);
		return gen;
	}
	std::vector<KXScriptByteCodeGenerator *> expected_generators;

	kxcompiler_test::Parser::FunctionNode *static_function() {
		kxcompiler_test::Parser::FunctionNode *function = tree.make<kxcompiler_test::Parser::FunctionNode>();
		function->is_static = true;
		return function;
	}
};

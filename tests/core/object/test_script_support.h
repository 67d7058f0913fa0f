#pragma once

// A tiny script language for the scripting tests: a ScriptLanguage whose
// name, stack and variables are set by the test, a Script whose members
// (methods as C++ functions, exported properties with defaults, constants,
// signals) are set by the test, and a ScriptInstance that runs them.

#include "core/object/script_backtrace.h"
#include "core/object/script_instance.h"
#include "object_test_classes.h"

#include <functional>
#include <string>

// A callable that runs a C++ function with the call's arguments.
class ScriptTestCallable : public CallableCustom {
	std::function<void(const Variant **, int)> function;
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	explicit ScriptTestCallable(std::function<void(const Variant **, int)> p_function) :
			function(p_function) {}

	uint32_t hash() const override { return 11; }
	String get_as_text() const override { return "script_test"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		function(p_arguments, p_argcount);
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

inline Callable script_test_callable(std::function<void(const Variant **, int)> p_function) {
	return Callable(memnew(ScriptTestCallable(p_function)));
}

class TestScriptLanguage : public ScriptLanguage {
	KXCLASS(TestScriptLanguage, ScriptLanguage);

public:
	String name = "TestScript";
	String type = "TestScript";
	String extension = "ts";
	Vector<StackInfo> stack;
	// Names and values of the variables each debug query gives; the same
	// lists for every stack level.
	List<String> global_names, local_names, member_names;
	List<Variant> global_values, local_values, member_values;
	int inits = 0;
	int finishes = 0;
	int thread_enters = 0;

	String get_name() const override { return name; }
	String get_type() const override { return type; }
	String get_extension() const override { return extension; }
	void init() override { inits++; }
	void finish() override { finishes++; }
	void thread_enter() override { thread_enters++; }
	Vector<StackInfo> debug_get_current_stack_info() override { return stack; }
	void debug_get_globals(List<String> *p_names, List<Variant> *p_values, int, int) override {
		*p_names = global_names;
		*p_values = global_values;
	}
	void debug_get_stack_level_locals(int, List<String> *p_names, List<Variant> *p_values, int, int) override {
		*p_names = local_names;
		*p_values = local_values;
	}
	void debug_get_stack_level_members(int, List<String> *p_names, List<Variant> *p_values, int, int) override {
		*p_names = member_names;
		*p_values = member_values;
	}

	TestScriptLanguage() {}
	TestScriptLanguage(const char *p_name, const char *p_type, const char *p_extension) :
			name(p_name), type(p_type), extension(p_extension) {}
};

class TestScriptInstance;

class TestScript : public Script {
	KXCLASS(TestScript, Script);

public:
	// A script method: receives the owner and the arguments; the argument
	// count is checked before it runs.
	struct Method {
		int argument_count = 0;
		std::function<Variant(Object *, const Variant **)> function;
	};

	TestScriptLanguage *language = nullptr;
	HashMap<StringName, Method> methods;
	List<PropertyInfo> properties;
	HashMap<StringName, Variant> defaults;
	HashMap<StringName, Variant> constants;
	List<MethodInfo> signals;
	Ref<Script> base;
	Variant rpc_config;
	StringName global_name;
	bool instantiable = true;
	bool abstract = false;
	bool fallback = false;
	// Instances are placeholders (as for a script that must not run).
	bool placeholders = false;
	// Whether its instances ask for the reference hooks.
	bool refcount_hooks = true;
	int placeholders_erased = 0;

	// An exported property with a default value.
	void export_property(const char *p_name, const Variant &p_default) {
		properties.push_back(PropertyInfo(p_default.get_type(), p_name, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_SCRIPT_VARIABLE));
		defaults[p_name] = p_default;
	}
	void add_method(const char *p_name, int p_argument_count, std::function<Variant(Object *, const Variant **)> p_function) {
		Method method;
		method.argument_count = p_argument_count;
		method.function = p_function;
		methods[p_name] = method;
	}

	void placeholder_erased(PlaceHolderScriptInstance *p_placeholder) override { placeholders_erased++; }
	bool can_instantiate() const override { return instantiable; }
	Ref<Script> get_base_script() const override { return base; }
	StringName get_global_name() const override { return global_name; }
	// Through the chain of base scripts; a script does not inherit itself.
	bool inherits_script(const Ref<Script> &p_script) const override {
		for (Ref<Script> current = base; current.is_valid(); current = current->get_base_script()) {
			if (current == p_script) {
				return true;
			}
		}
		return false;
	}
	ScriptInstance *instance_create(Object *p_owner) override;
	PlaceHolderScriptInstance *placeholder_instance_create(Object *p_owner) override {
		return memnew(PlaceHolderScriptInstance(language, Ref<Script>(this), p_owner));
	}
	bool has_method(const StringName &p_method) const override { return methods.has(p_method); }
	bool has_static_method(const StringName &p_method) const override { return String(p_method) == "make"; }
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const override {
		const Method *method = methods.getptr(p_method);
		if (r_is_valid) {
			*r_is_valid = method != nullptr;
		}
		return method ? method->argument_count : 0;
	}
	bool is_abstract() const override { return abstract; }
	ScriptLanguage *get_language() const override { return language; }
	bool has_script_signal(const StringName &p_signal) const override {
		for (const MethodInfo &info : signals) {
			if (info.name == String(p_signal)) {
				return true;
			}
		}
		return false;
	}
	void get_script_signal_list(List<MethodInfo> *r_signals) const override {
		for (const MethodInfo &info : signals) {
			r_signals->push_back(info);
		}
	}
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override {
		const Variant *value = defaults.getptr(p_property);
		if (value) {
			r_value = *value;
		}
		return value != nullptr;
	}
	void get_script_method_list(List<MethodInfo> *p_list) const override {
		for (const KeyValue<StringName, Method> &kv : methods) {
			p_list->push_back(MethodInfo(kv.key));
		}
	}
	void get_script_property_list(List<PropertyInfo> *p_list) const override {
		for (const PropertyInfo &info : properties) {
			p_list->push_back(info);
		}
	}
	void get_constants(HashMap<StringName, Variant> *p_constants) override {
		for (const KeyValue<StringName, Variant> &kv : constants) {
			(*p_constants)[kv.key] = kv.value;
		}
	}
	bool is_placeholder_fallback_enabled() const override { return fallback; }
	Variant get_rpc_config() const override { return rpc_config; }

	TestScript() {}
};

// Runs the script's methods; properties are the script's exported ones,
// starting at their defaults.
class TestScriptInstance : public ScriptInstance {
public:
	Object *owner = nullptr;
	Ref<TestScript> script;
	HashMap<StringName, Variant> values;
	bool keep_alive = false;
	int increments = 0;
	int decrements = 0;
	String text; // The to_string answer when not empty.

	explicit TestScriptInstance(bool p_refcount_hooks = true) :
			ScriptInstance(p_refcount_hooks) {}

	bool set(const StringName &p_name, const Variant &p_value) override {
		if (!script->defaults.has(p_name)) {
			return false;
		}
		values[p_name] = p_value;
		return true;
	}
	bool get(const StringName &p_name, Variant &r_ret) const override {
		const Variant *value = values.getptr(p_name);
		if (value) {
			r_ret = *value;
		}
		return value != nullptr;
	}
	void get_property_list(List<PropertyInfo> *p_properties) const override {
		script->get_script_property_list(p_properties);
	}
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid) const override {
		const Variant *value = values.getptr(p_name);
		if (r_is_valid) {
			*r_is_valid = value != nullptr;
		}
		return value ? value->get_type() : Variant::NIL;
	}
	void validate_property(PropertyInfo &p_property) const override {}
	bool property_can_revert(const StringName &p_name) const override { return script->defaults.has(p_name); }
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override { return script->get_property_default_value(p_name, r_ret); }
	Object *get_owner() override { return owner; }
	void get_method_list(List<MethodInfo> *p_list) const override { script->get_script_method_list(p_list); }
	bool has_method(const StringName &p_method) const override { return script->has_method(p_method); }
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid) const override {
		return script->get_script_method_argument_count(p_method, r_is_valid);
	}
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		const TestScript::Method *method = script->methods.getptr(p_method);
		if (method == nullptr) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			return Variant();
		}
		if (p_argcount != method->argument_count) {
			r_error.error = p_argcount < method->argument_count ? Callable::CallError::CALL_ERROR_TOO_FEW_ARGS : Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
			r_error.expected = method->argument_count;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return method->function(owner, p_args);
	}
	void notification(int p_notification, bool p_reversed) override {
		object_test_log().push_back("script:" + std::to_string(p_notification) + (p_reversed ? ":reversed" : ""));
	}
	String to_string(bool *r_valid) override {
		if (text.is_empty()) {
			return ScriptInstance::to_string(r_valid);
		}
		if (r_valid) {
			*r_valid = true;
		}
		return text;
	}
	void refcount_incremented() override { increments++; }
	bool refcount_decremented() override {
		decrements++;
		return !keep_alive;
	}
	Ref<Script> get_script() const override { return script; }
	bool is_placeholder() const override { return false; }
	ScriptLanguage *get_language() override { return script->language; }
};

inline ScriptInstance *TestScript::instance_create(Object *p_owner) {
	if (placeholders) {
		return placeholder_instance_create(p_owner);
	}
	TestScriptInstance *instance = memnew(TestScriptInstance(refcount_hooks));
	instance->owner = p_owner;
	instance->script = Ref<TestScript>(this);
	for (const KeyValue<StringName, Variant> &kv : defaults) {
		instance->values[kv.key] = kv.value;
	}
	return instance;
}

inline void register_script_test_classes() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!ClassDB::class_exists("Resource")) {
		ClassDB::register_class<Resource>();
	}
	ClassDB::register_abstract_class<Script>();
	ClassDB::register_abstract_class<ScriptLanguage>();
	ClassDB::register_class<TestScriptLanguage>();
	ClassDB::register_class<TestScript>();
}

// A snapshot of p_language's stack with one frame pushed on it first.
inline Ref<ScriptBacktrace> script_test_backtrace(TestScriptLanguage &p_language, const char *p_file, const char *p_function, int p_line) {
	ScriptLanguage::StackInfo frame;
	frame.file = p_file;
	frame.func = p_function;
	frame.line = p_line;
	p_language.stack.push_back(frame);
	return Ref<ScriptBacktrace>(memnew(ScriptBacktrace(&p_language, false)));
}

// Fixture: the object test classes plus the test language and script.
class ScriptTest : public ObjectTest {
protected:
	Ref<TestScript> script;

	void SetUp() override {
		ObjectTest::SetUp();
		register_script_test_classes();
		script.instantiate();
	}
	void TearDown() override {
		script.unref();
		ObjectTest::TearDown();
	}
};

#pragma once

// The callables behind a lambda value: they hold the lambda's compiled
// function and the values it captured, and run the function with the
// captures in front of the call's own arguments. KXScriptLambdaCallable
// keeps the creating script alive; KXScriptLambdaSelfCallable is bound to
// the object whose code created it.

#include "core/object/object_id.h"
#include "core/object/ref_counted.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"

class KXScriptFunction;
struct UpdatableFuncPtr;

// The compiled function a lambda callable runs. A function of a script is
// registered with that script, so a recompile moves it to the new lambda or
// clears it (a failed compile clears it too); a function without a script,
// made by hand, is held as it is.
class KXScriptLambdaFunction {
	UpdatableFuncPtr *tracked = nullptr;
	KXScriptFunction *untracked = nullptr;

public:
	KXScriptFunction *get() const;
	void set(KXScriptFunction *p_function);

	explicit KXScriptLambdaFunction(KXScriptFunction *p_function);
	KXScriptLambdaFunction(const KXScriptLambdaFunction &) = delete;
	KXScriptLambdaFunction &operator=(const KXScriptLambdaFunction &) = delete;
	~KXScriptLambdaFunction();
};

class KXScriptLambdaCallable : public CallableCustom {
	// The script the creating call ran, kept alive by the callable.
	Ref<RefCounted> script;
	KXScriptLambdaFunction function;
	uint32_t hash_value = 0;
	Vector<Variant> captures;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return hash_value; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	KXScriptFunction *get_function() const { return function.get(); }
	// Points the callable at another compiled function (null to invalidate
	// it), after its script was compiled again.
	void set_function(KXScriptFunction *p_function) { function.set(p_function); }

	KXScriptLambdaCallable(const Ref<RefCounted> &p_script, KXScriptFunction *p_function, const Vector<Variant> &p_captures);
};

class KXScriptLambdaSelfCallable : public CallableCustom {
	KXScriptLambdaFunction function;
	Ref<RefCounted> reference;
	Object *object = nullptr;
	ObjectID object_id;
	uint32_t hash_value = 0;
	Vector<Variant> captures;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return hash_value; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override { return object_id; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	KXScriptFunction *get_function() const { return function.get(); }
	void set_function(KXScriptFunction *p_function) { function.set(p_function); }

	KXScriptLambdaSelfCallable(const Ref<RefCounted> &p_self, KXScriptFunction *p_function, const Vector<Variant> &p_captures);
	KXScriptLambdaSelfCallable(Object *p_self, KXScriptFunction *p_function, const Vector<Variant> &p_captures);
};

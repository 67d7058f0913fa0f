#pragma once

// The callable behind a built-in or engine utility function used as a value:
// it remembers the name and where it was found (the language's built-ins
// first, then the engine's utility functions) and calls that function.

#include "core/variant/callable.h"
#include "modules/kxscript/kxscript_function.h"

class KXScriptUtilityCallable : public CallableCustom {
public:
	enum Scope : int32_t {
		SCOPE_INVALID,
		SCOPE_GLOBAL,
		SCOPE_KXSCRIPT,
	};

private:
	StringName function_name;
	Scope scope = SCOPE_INVALID;
	KXScriptBuiltinFunction kxscript_function = nullptr;
	uint32_t hash_value = 0;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return hash_value; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	bool is_valid() const override { return scope != SCOPE_INVALID; }
	StringName get_method() const override { return function_name; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	Scope get_scope() const { return scope; }
	// The utility callable p_callable holds, or null when it holds another kind.
	static const KXScriptUtilityCallable *from_callable(const Callable &p_callable);

	explicit KXScriptUtilityCallable(const StringName &p_function_name);
};

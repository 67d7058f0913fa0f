#pragma once

// The callable of a built-in method bound to a value: holds a copy of the
// value and the method name, and calls the method on a fresh copy of the
// value each time. Made by Callable::create for values that are neither
// objects nor Nil, and by reading a method name as a member of such a value.
//
// Immutable after construction; the hash mixes the value's hash with the
// method's signature hash.

#include "core/variant/callable.h"
#include "core/variant/variant.h"

class VariantCallable : public CallableCustom {
	Variant variant;
	StringName method;
	uint32_t h = 0;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return h; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	bool is_valid() const override;
	StringName get_method() const override { return method; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VariantCallable(const Variant &p_variant, const StringName &p_method);
};

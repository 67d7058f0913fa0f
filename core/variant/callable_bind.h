#pragma once

// Wrappers of a callable that append values to every call (bind) or drop
// trailing arguments from it (unbind). Each holds a full Callable, which may
// itself be a wrapper, so they nest. Both are immutable once made.

#include "core/variant/callable.h"
#include "core/variant/variant.h"

class CallableCustomBind : public CallableCustom {
	Callable callable;
	Vector<Variant> binds;

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);
	// The caller's arguments, then the bound values, into r_args.
	void _append_binds(const Variant **p_arguments, int p_argcount, const Variant **r_args) const;

public:
	uint32_t hash() const override { return callable.hash(); }
	String get_as_text() const override { return String(callable); }
	CompareEqualFunc get_equal_function() const override { return _equal_func; }
	CompareLessFunc get_less_function() const override { return _less_func; }
	bool is_valid() const override { return callable.is_valid(); }
	StringName get_method() const override { return callable.get_method(); }
	ObjectID get_object() const override { return callable.get_object_id(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override;
	const Callable *get_base_comparator() const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	const Callable &get_callable() const { return callable; }
	const Vector<Variant> &get_binds() const { return binds; }

	CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds) :
			callable(p_callable), binds(p_binds) {}
};

class CallableCustomUnbind : public CallableCustom {
	Callable callable;
	int32_t argcount; // At least 1.

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return callable.hash(); }
	String get_as_text() const override { return String(callable); }
	CompareEqualFunc get_equal_function() const override { return _equal_func; }
	CompareLessFunc get_less_function() const override { return _less_func; }
	bool is_valid() const override { return callable.is_valid(); }
	StringName get_method() const override { return callable.get_method(); }
	ObjectID get_object() const override { return callable.get_object_id(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override;
	const Callable *get_base_comparator() const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override { return callable.get_bound_arguments_count(); }
	void get_bound_arguments(Vector<Variant> &r_arguments) const override { callable.collect_bound_arguments(r_arguments); }
	int get_unbound_arguments_count() const override { return callable.get_unbound_arguments_count() + argcount; }

	const Callable &get_callable() const { return callable; }
	int get_unbinds() const { return argcount; }

	CallableCustomUnbind(const Callable &p_callable, int p_argcount) :
			callable(p_callable), argcount(p_argcount) {}
};

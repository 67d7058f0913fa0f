#pragma once

// MethodBind: one native function exposed to the class registry by name, with
// its class, parameter and return types, default argument values and flags,
// and the operations that call it with Variant arguments. The per-signature
// subclasses live in method_bind_t.h, which only binding code includes.

#include "core/object/property_info.h"
#include "core/variant/callable.h"

class Object;

// Whether a value of type p_from converts to a parameter of type p_to (NIL:
// the parameter takes any Variant).
bool method_bind_argument_accepts(Variant::Type p_from, Variant::Type p_to);

class MethodBind {
	int32_t method_id;
	uint32_t hint_flags = METHOD_FLAGS_DEFAULT;
	StringName name;
	StringName instance_class;
	Vector<Variant> default_arguments;
	int32_t default_argument_count = 0;
	int32_t argument_count = 0;

	bool is_static_method = false;
	bool is_const_method = false;
	bool returns_value = false;

protected:
	// Entry 0: the return type (NIL when none); entry i + 1: parameter i.
	Variant::Type *argument_types = nullptr;

	virtual Variant::Type compute_argument_type(int p_argument) const = 0;
	void _generate_argument_types(int p_count);
	void _set_const(bool p_const) { is_const_method = p_const; }
	void _set_static(bool p_static) { is_static_method = p_static; }
	void _set_returns(bool p_returns) { returns_value = p_returns; }
	void set_argument_count(int p_count) { argument_count = p_count; }
	// Checks the count and the types of a call's arguments and fills r_args
	// with the given ones followed by the defaults of the missing trailing
	// parameters. r_args has room for get_argument_count() entries.
	bool _prepare_arguments(const Variant **p_args, int p_arg_count, const Variant **r_args, Callable::CallError &r_error) const;

public:
	// Index -1 describes the return value.
	virtual PropertyInfo compute_argument_info(int p_argument) const = 0;
	virtual Variant call(Object *p_object, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) const = 0;
	// Arguments already of the parameter types, their count complete.
	virtual void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const = 0;
	// Pointers to the native argument values and to the native result.
	virtual void ptrcall(Object *p_object, const void **p_args, void *r_ret) const = 0;
	virtual bool is_vararg() const { return false; }

	_FORCE_INLINE_ int get_method_id() const { return method_id; }
	_FORCE_INLINE_ uint32_t get_hint_flags() const { return hint_flags; }
	void set_hint_flags(uint32_t p_flags) { hint_flags = p_flags; }
	_FORCE_INLINE_ const StringName &get_name() const { return name; }
	void set_name(const StringName &p_name) { name = p_name; }
	_FORCE_INLINE_ const StringName &get_instance_class() const { return instance_class; }
	void set_instance_class(const StringName &p_class) { instance_class = p_class; }

	_FORCE_INLINE_ int get_argument_count() const { return argument_count; }
	_FORCE_INLINE_ int get_default_argument_count() const { return default_argument_count; }
	_FORCE_INLINE_ const Vector<Variant> &get_default_arguments() const { return default_arguments; }
	void set_default_arguments(const Vector<Variant> &p_defargs);
	// The default of parameter p_arg, or Nil when it has none.
	Variant get_default_argument(int p_arg) const;
	bool has_default_argument(int p_arg) const;

	_FORCE_INLINE_ Variant::Type get_argument_type(int p_argument) const {
		// -1 is the return type.
		ERR_FAIL_COND_V(p_argument < -1 || p_argument >= argument_count, Variant::NIL);
		return argument_types[p_argument + 1];
	}
	PropertyInfo get_argument_info(int p_argument) const;
	PropertyInfo get_return_info() const { return compute_argument_info(-1); }

	_FORCE_INLINE_ bool is_const() const { return is_const_method; }
	_FORCE_INLINE_ bool is_static() const { return is_static_method; }
	_FORCE_INLINE_ bool has_return() const { return returns_value; }

	uint32_t get_hash() const;

	MethodBind();
	virtual ~MethodBind();
};

// Variadic bindings: the function takes the Variant arguments as they are.
class MethodBindVarArgBase : public MethodBind {
protected:
	MethodInfo method_info;

	Variant::Type compute_argument_type(int p_argument) const override;

public:
	PropertyInfo compute_argument_info(int p_argument) const override;
	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override;
	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override;
	bool is_vararg() const override { return true; }

	MethodBindVarArgBase(const MethodInfo &p_info, bool p_returns, bool p_return_nil_is_variant);
};

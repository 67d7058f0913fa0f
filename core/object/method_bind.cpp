#include "core/object/method_bind.h"

namespace method_bind_ids {
// Bindings are made during class registration on one thread.
int32_t last_method_id = 0;
} // namespace method_bind_ids

MethodBind::MethodBind() :
		method_id(method_bind_ids::last_method_id++) {}

MethodBind::~MethodBind() {
	if (argument_types) {
		memdelete_arr(argument_types);
	}
}

void MethodBind::_generate_argument_types(int p_count) {
	set_argument_count(p_count);
	if (argument_types) {
		memdelete_arr(argument_types);
	}
	Variant::Type *types = memnew_arr(Variant::Type, p_count + 1);
	ERR_FAIL_NULL(types);
	types[0] = compute_argument_type(-1);
	for (int i = 0; i < p_count; i++) {
		types[i + 1] = compute_argument_type(i);
	}
	argument_types = types;
}

void MethodBind::set_default_arguments(const Vector<Variant> &p_defargs) {
	default_arguments = p_defargs;
	default_argument_count = default_arguments.size();
}

bool MethodBind::has_default_argument(int p_arg) const {
	const int idx = p_arg - (argument_count - default_argument_count);
	return idx >= 0 && idx < default_argument_count;
}

Variant MethodBind::get_default_argument(int p_arg) const {
	const int idx = p_arg - (argument_count - default_argument_count);
	if (idx < 0 || idx >= default_argument_count) {
		return Variant();
	}
	return default_arguments[idx];
}

PropertyInfo MethodBind::get_argument_info(int p_argument) const {
	ERR_FAIL_INDEX_V(p_argument, get_argument_count(), PropertyInfo());
	return compute_argument_info(p_argument);
}

uint32_t MethodBind::get_hash() const {
	MethodInfo info;
	info.return_val = compute_argument_info(-1);
	info.flags = hint_flags;
	if (is_const_method) {
		info.flags |= METHOD_FLAG_CONST;
	}
	if (is_vararg()) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	if (is_static_method) {
		info.flags |= METHOD_FLAG_STATIC;
	}
	for (int i = 0; i < argument_count; i++) {
		info.arguments.push_back(get_argument_info(i));
	}
	info.default_arguments = default_arguments;
	return info.get_compatibility_hash();
}

bool method_bind_argument_accepts(Variant::Type p_from, Variant::Type p_to) {
	// The arguments are converted to the parameter types, so every pair the
	// strict conversion allows is taken: an Array for a packed array, a
	// Vector2i for a Vector2, a String for a NodePath, null for an object.
	return Variant::can_convert_strict(p_from, p_to);
}

bool MethodBind::_prepare_arguments(const Variant **p_args, int p_arg_count, const Variant **r_args, Callable::CallError &r_error) const {
	if (unlikely(p_arg_count > argument_count)) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
		r_error.expected = argument_count;
		return false;
	}
	if (unlikely(p_arg_count < argument_count - default_argument_count)) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected = argument_count - default_argument_count;
		return false;
	}
	for (int i = 0; i < p_arg_count; i++) {
		if (unlikely(!method_bind_argument_accepts(p_args[i]->get_type(), argument_types[i + 1]))) {
			r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
			r_error.arg_index = i;
			r_error.expected = argument_types[i + 1];
			return false;
		}
		r_args[i] = p_args[i];
	}
	const int first_default = argument_count - default_argument_count;
	for (int i = p_arg_count; i < argument_count; i++) {
		r_args[i] = &default_arguments[i - first_default];
	}
	return true;
}

MethodBindVarArgBase::MethodBindVarArgBase(const MethodInfo &p_info, bool p_returns, bool p_return_nil_is_variant) :
		method_info(p_info) {
	_set_returns(p_returns);
	if (p_returns && p_return_nil_is_variant) {
		method_info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	_generate_argument_types(method_info.arguments.size());
}

Variant::Type MethodBindVarArgBase::compute_argument_type(int p_argument) const {
	if (p_argument < 0) {
		return method_info.return_val.type;
	}
	return p_argument < method_info.arguments.size() ? method_info.arguments[p_argument].type : Variant::NIL;
}

PropertyInfo MethodBindVarArgBase::compute_argument_info(int p_argument) const {
	if (p_argument < 0) {
		return method_info.return_val;
	}
	return p_argument < method_info.arguments.size() ? method_info.arguments[p_argument] : PropertyInfo();
}

void MethodBindVarArgBase::validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const {
	ERR_FAIL_MSG("Validated call can't be used with vararg methods. This is a bug.");
}

void MethodBindVarArgBase::ptrcall(Object *p_object, const void **p_args, void *r_ret) const {
	ERR_FAIL_MSG("ptrcall can't be used with vararg methods. This is a bug.");
}

#include "core/variant/variant_call.h"

#include "core/object/kxtype.h"
#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant_type_system.h"

// The engine's tables: created by the first registration, freed at shutdown.
static BuiltinMethodTables *builtin_tables = nullptr;

void builtin_method_tables_create() {
	if (builtin_tables == nullptr) {
		builtin_tables = memnew(BuiltinMethodTables);
	}
}

BuiltinMethodTables *builtin_method_tables() {
	return builtin_tables;
}

void Variant::unregister_builtin_methods() {
	if (builtin_tables != nullptr) {
		memdelete(builtin_tables);
		builtin_tables = nullptr;
	}
}

void BuiltinMethodTables::clear() {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		builtin_method_names[i].clear();
	}
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		builtin_method_info[i].clear();
	}
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		builtin_compat_method_info[i].clear();
	}
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		variant_constants[i].clear();
	}
}

// ---------------------------------------------------------------------------
// The record.

uint32_t BuiltinMethodInfo::get_hash() const {
	// Vararg is mixed in before has-return, unlike the order of the flag
	// fields: extensions hold hashes made in this order.
	uint32_t h = hash_murmur3_one_32(is_const);
	h = hash_murmur3_one_32(is_static, h);
	h = hash_murmur3_one_32(is_vararg, h);
	h = hash_murmur3_one_32(has_return_type, h);
	if (has_return_type) {
		h = hash_murmur3_one_32(uint32_t(return_type), h);
	}
	h = hash_murmur3_one_32(uint32_t(argument_count), h);
	for (int i = 0; i < argument_count; i++) {
		h = hash_murmur3_one_32(uint32_t(get_argument_type(i)), h);
	}
	return hash_fmix32(h);
}

MethodInfo BuiltinMethodInfo::get_method_info(const StringName &p_name) const {
	MethodInfo mi;
	mi.name = p_name;
	if (has_return_type) {
		mi.return_val.type = return_type;
		if (return_type == Variant::NIL) {
			mi.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
		}
	}
	if (is_const) {
		mi.flags |= METHOD_FLAG_CONST;
	}
	if (is_vararg) {
		mi.flags |= METHOD_FLAG_VARARG;
	}
	if (is_static) {
		mi.flags |= METHOD_FLAG_STATIC;
	}
	for (int i = 0; i < argument_count; i++) {
		PropertyInfo pi;
		pi.name = "arg" + String::num_int64(i + 1);
		pi.type = get_argument_type(i);
		if (pi.type == Variant::NIL) {
			pi.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
		}
		mi.arguments.push_back(pi);
	}
	mi.default_arguments = default_arguments;
	return mi;
}

// ---------------------------------------------------------------------------
// Registration.

void register_builtin_method(BuiltinMethodTables &r_tables, Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	ERR_FAIL_COND_MSG(p_info.default_arguments.size() > p_info.argument_count, vformat("Method \"%s\" has more default values than arguments.", String(p_name)));
	if (r_tables.builtin_method_info[p_type].has(p_name)) {
		print_error(__FUNCTION__, __FILE__, __LINE__, "Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true.");
		return;
	}
	r_tables.builtin_method_info[p_type].insert(p_name, p_info);
	r_tables.builtin_method_names[p_type].push_back(p_name);
}

void register_builtin_compat_method(BuiltinMethodTables &r_tables, Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	if (!r_tables.builtin_method_info[p_type].has(p_name)) {
		print_error(__FUNCTION__, __FILE__, __LINE__, "Condition \"!builtin_method_info[T::get_base_type()].has(name)\" is true.");
		return;
	}
	LocalVector<BuiltinMethodInfo> *records = r_tables.builtin_compat_method_info[p_type].getptr(p_name);
	if (records == nullptr) {
		records = &r_tables.builtin_compat_method_info[p_type].insert(p_name, LocalVector<BuiltinMethodInfo>())->value;
	}
	records->push_back(p_info);
}

void register_builtin_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	builtin_method_tables_create();
	register_builtin_method(*builtin_tables, p_type, p_name, p_info);
}

void register_builtin_compat_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	builtin_method_tables_create();
	register_builtin_compat_method(*builtin_tables, p_type, p_name, p_info);
}

void register_builtin_integer_constant(Variant::Type p_type, const StringName &p_enum_name, const StringName &p_name, int64_t p_value, bool p_is_bitfield) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	KXType *record = const_cast<KXType *>(get_builtin_type_record(p_type));
	ERR_FAIL_NULL(record);
	record->bind_integer_constant(p_enum_name, p_name, p_value, p_is_bitfield);
}

void register_builtin_variant_constant(Variant::Type p_type, const StringName &p_name, const Variant &p_value) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	builtin_method_tables_create();
	builtin_tables->variant_constants[p_type][p_name] = p_value;
}

// ---------------------------------------------------------------------------
// Queries.

// The record of a method; null when the tables do not exist or the type has
// no such method. The type tag has been checked.
static _FORCE_INLINE_ const BuiltinMethodInfo *builtin_method_get(Variant::Type p_type, const StringName &p_method) {
	if (unlikely(builtin_tables == nullptr)) {
		return nullptr;
	}
	return builtin_tables->builtin_method_info[p_type].getptr(p_method);
}

bool Variant::has_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return builtin_method_get(p_type, p_method) != nullptr;
}

MethodInfo Variant::get_builtin_method_info(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, MethodInfo());
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, MethodInfo());
	return method->get_method_info(p_method);
}

int Variant::get_builtin_method_argument_count(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->argument_count;
}

Variant::Type Variant::get_builtin_method_argument_type(Type p_type, const StringName &p_method, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, Variant::NIL);
	ERR_FAIL_INDEX_V(p_argument, method->argument_count, Variant::NIL);
	return method->get_argument_type(p_argument);
}

Variant::Type Variant::get_builtin_method_return_type(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, Variant::NIL);
	return method->return_type;
}

bool Variant::is_builtin_method_vararg(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->is_vararg;
}

Variant::ValidatedBuiltinMethod Variant::get_validated_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, nullptr);
	return method->validated_call;
}

Variant::PtrBuiltinMethod BuiltinMethodTables::get_ptrcall_by_hash(Variant::Type p_type, const StringName &p_name, uint32_t p_hash) const {
	const BuiltinMethodInfo *method = builtin_method_info[p_type].getptr(p_name);
	if (method != nullptr && method->get_hash() == p_hash) {
		return method->ptrcall;
	}
	const LocalVector<BuiltinMethodInfo> *compat = builtin_compat_method_info[p_type].getptr(p_name);
	if (compat != nullptr) {
		for (const BuiltinMethodInfo &record : *compat) {
			if (record.get_hash() == p_hash) {
				return record.ptrcall;
			}
		}
	}
	return nullptr;
}

Variant::PtrBuiltinMethod Variant::get_ptr_builtin_method_with_compatibility(Type p_type, const StringName &p_method, uint32_t p_hash) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return builtin_tables ? builtin_tables->get_ptrcall_by_hash(p_type, p_method, p_hash) : nullptr;
}

uint32_t Variant::get_builtin_method_hash(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->get_hash();
}

void Variant::get_method_list(List<MethodInfo> *p_list) const {
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		if (obj != nullptr) {
			obj->get_method_list(p_list);
		}
		return;
	}
	if (builtin_tables == nullptr) {
		return;
	}
	for (const StringName &name : builtin_tables->builtin_method_names[type]) {
		const BuiltinMethodInfo *method = builtin_tables->builtin_method_info[type].getptr(name);
		ERR_CONTINUE(!method);
		p_list->push_back(method->get_method_info(name));
	}
}

// ---------------------------------------------------------------------------
// Calls by name.

// The calls by name on a value: an object's own call, or the built-in
// method of the value's type (refused through the const call when the method
// changes its value). No error writes the result.
static _FORCE_INLINE_ void variant_call_by_name(Variant *p_self, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error, bool p_const) {
	if (p_self->get_type() == Variant::OBJECT) {
		// A freed object is caught through its id rather than trusted.
		Object *obj = p_self->get_validated_object();
		if (obj == nullptr) {
			r_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
			return;
		}
		r_ret = p_const ? obj->call_method_const(p_method, p_args, p_argcount, r_error) : obj->call_method(p_method, p_args, p_argcount, r_error);
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodInfo *method = builtin_method_get(p_self->get_type(), p_method);
	if (unlikely(method == nullptr)) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return;
	}
	if (p_const && unlikely(!method->is_const)) {
		r_error.error = Callable::CallError::CALL_ERROR_CONST_INSTANCE;
		return;
	}
	method->call(p_self, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

void Variant::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	variant_call_by_name(this, p_method, p_args, p_argcount, r_ret, r_error, false);
}

void Variant::call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	variant_call_by_name(this, p_method, p_args, p_argcount, r_ret, r_error, true);
}

void Variant::call_static(Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	// Callers pass a valid tag; a bad one is still refused rather than used
	// as a table index.
	if (unlikely(p_type < 0 || p_type >= VARIANT_MAX)) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodInfo *method = builtin_method_get(p_type, p_method);
	if (unlikely(method == nullptr)) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return;
	}
	if (unlikely(!method->is_static)) {
		r_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
		return;
	}
	method->call(nullptr, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

// ---------------------------------------------------------------------------
// Constants and enumerations.

static const KXType::Member *builtin_type_member(Variant::Type p_type, const StringName &p_name) {
	const KXType *record = get_builtin_type_record(p_type);
	return record ? record->get_member(p_name) : nullptr;
}

bool Variant::has_constant(Type p_type, const StringName &p_value) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const KXType::Member *member = builtin_type_member(p_type, p_value);
	if (member != nullptr && member->type == KXType::Member::Type::CONSTANT && member->constant_enum == nullptr) {
		return true;
	}
	return builtin_tables != nullptr && builtin_tables->variant_constants[p_type].has(p_value);
}

Variant Variant::get_constant_value(Type p_type, const StringName &p_value) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const KXType::Member *member = builtin_type_member(p_type, p_value);
	if (member != nullptr && member->type == KXType::Member::Type::CONSTANT && member->constant_enum == nullptr) {
		return member->constant_value;
	}
	if (builtin_tables != nullptr) {
		const Variant *value = builtin_tables->variant_constants[p_type].getptr(p_value);
		if (value != nullptr) {
			return *value;
		}
	}
	return -1;
}

bool Variant::has_enum(Type p_type, const StringName &p_enum_name) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const KXType::Member *member = builtin_type_member(p_type, p_enum_name);
	return member != nullptr && member->type == KXType::Member::Type::ENUM;
}

int Variant::get_enum_value(Type p_type, const StringName &p_enum_name, const StringName &p_enumeration) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	const KXType::Member *member = builtin_type_member(p_type, p_enum_name);
	if (member == nullptr || member->type != KXType::Member::Type::ENUM || member->enum_info == nullptr) {
		return -1;
	}
	const int64_t *value = member->enum_info->values.getptr(p_enumeration);
	return value ? int(int32_t(*value)) : -1;
}

StringName Variant::get_enum_for_enumeration(Type p_type, const StringName &p_enumeration) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, StringName());
	const KXType::Member *member = builtin_type_member(p_type, p_enumeration);
	if (member != nullptr && member->type == KXType::Member::Type::CONSTANT && member->constant_enum != nullptr) {
		return member->constant_enum->name;
	}
	return StringName();
}

void Variant::get_enumerations_for_enum(Type p_type, const StringName &p_enum_name, List<StringName> *p_enumerations) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	const KXType::Member *member = builtin_type_member(p_type, p_enum_name);
	if (member == nullptr || member->type != KXType::Member::Type::ENUM || member->enum_info == nullptr) {
		return;
	}
	for (const KeyValue<StringName, int64_t> &E : member->enum_info->values) {
		p_enumerations->push_back(E.key);
	}
}

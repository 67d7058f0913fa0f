#include "core/variant/variant_utility.h"

#include "core/object/property_info.h"
#include "core/templates/a_hash_map.h"
#include "core/variant/variant_utility_bind.h"

// Keyed by interned name: a lookup reads the name's stored hash and compares
// entries by identity. The elements keep registration order.
static AHashMap<StringName, UtilityFunctionRecord> utility_function_table;

void register_utility_function(const char *p_name, const Vector<String> &p_argnames, const UtilityFunctionRecord &p_record) {
	String name = p_name;
	if (name.begins_with("_")) {
		// "_typeof": the C++ name avoids the compiler keyword.
		name = name.substr(1);
	}
	StringName sname(name);
	ERR_FAIL_COND(utility_function_table.has(sname));

	UtilityFunctionRecord bfi = p_record;
	bfi.argnames = p_argnames;
	if (!bfi.is_vararg) {
		ERR_FAIL_COND_MSG(p_argnames.size() != bfi.argcount, vformat("Wrong number of arguments binding utility function: '%s'.", name));
	}
	utility_function_table.insert(sname, bfi);
}

Vector<StringName> get_utility_function_names() {
	Vector<StringName> names;
	for (const KeyValue<StringName, UtilityFunctionRecord> &entry : utility_function_table) {
		names.push_back(entry.key);
	}
	return names;
}

void Variant::register_utility_functions() {
	UtilityFunctionStage *stage = memnew(UtilityFunctionStage);
	variant_utility_bind_math(*stage);
	variant_utility_bind_math_variant(*stage);
	variant_utility_bind_random(*stage);
	variant_utility_bind_print(*stage);
	variant_utility_bind_general(*stage);
	for (const UtilityFunctionStage::Row &row : stage->rows) {
		CRASH_COND_MSG(row.name == nullptr, "A utility function number was left unbound.");
		register_utility_function(row.name, row.argnames, row.record);
	}
	memdelete(stage);
}

void Variant::unregister_utility_functions() {
	utility_function_table.clear();
}

bool Variant::has_utility_function(const StringName &p_name) {
	return utility_function_table.has(p_name);
}

void Variant::call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	if (!bfi) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		r_error.arg_index = 0;
		r_error.expected = 0;
		return;
	}
	if (!bfi->is_vararg) {
		if (p_argcount < bfi->argcount) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
			r_error.expected = bfi->argcount;
			return;
		}
		if (p_argcount > bfi->argcount) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
			r_error.expected = bfi->argcount;
			return;
		}
	}
	bfi->call_func(r_ret, p_args, p_argcount, r_error);
}

Variant::ValidatedUtilityFunction Variant::get_validated_utility_function(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->validated_call_func : nullptr;
}

Variant::PTRUtilityFunction Variant::get_ptr_utility_function(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->ptr_call_func : nullptr;
}

Variant::UtilityFunctionCategory Variant::get_utility_function_category(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->category : UTILITY_CATEGORY_MATH;
}

int Variant::get_utility_function_argument_count(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->argcount : 0;
}

Variant::Type Variant::get_utility_function_argument_type(const StringName &p_name, int p_arg) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->get_arg_type(p_arg) : NIL;
}

bool Variant::has_utility_function_return_value(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->returns_value : false;
}

Variant::Type Variant::get_utility_function_return_type(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->return_type : NIL;
}

bool Variant::is_utility_function_vararg(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	return bfi ? bfi->is_vararg : false;
}

MethodInfo Variant::get_utility_function_info(const StringName &p_name) {
	MethodInfo info;
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	if (!bfi) {
		return info;
	}
	info.name = p_name;
	info.return_val.type = bfi->return_type;
	if (bfi->return_type == NIL && bfi->returns_value) {
		info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	if (bfi->is_vararg) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	for (int i = 0; i < bfi->argnames.size(); i++) {
		PropertyInfo arg;
		arg.type = bfi->get_arg_type(i);
		arg.name = bfi->argnames[i];
		info.arguments.push_back(arg);
	}
	return info;
}

// One MurmurHash3 (x86, 32-bit) block step.
static _FORCE_INLINE_ uint32_t utility_hash_mix(uint32_t p_hash, uint32_t p_value) {
	uint32_t k = p_value * 0xCC9E2D51u;
	k = (k << 15) | (k >> 17);
	k *= 0x1B873593u;
	p_hash ^= k;
	p_hash = (p_hash << 13) | (p_hash >> 19);
	return p_hash * 5 + 0xE6546B64u;
}

uint32_t Variant::get_utility_function_hash(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = utility_function_table.getptr(p_name);
	ERR_FAIL_NULL_V(bfi, 0);

	// The signature facts only; the name does not enter.
	uint32_t hash = 0x7F07C65u;
	hash = utility_hash_mix(hash, bfi->is_vararg);
	hash = utility_hash_mix(hash, bfi->returns_value);
	if (bfi->returns_value) {
		hash = utility_hash_mix(hash, (uint32_t)bfi->return_type);
	}
	hash = utility_hash_mix(hash, (uint32_t)bfi->argcount);
	for (int i = 0; i < bfi->argcount; i++) {
		hash = utility_hash_mix(hash, (uint32_t)bfi->get_arg_type(i));
	}
	// Finaliser without a length term.
	hash ^= hash >> 16;
	hash *= 0x85EBCA6Bu;
	hash ^= hash >> 13;
	hash *= 0xC2B2AE35u;
	hash ^= hash >> 16;
	return hash;
}

#include "core/variant/variant_type_system.h"

#include "core/object/kxtype.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"
#include "core/variant/variant_op.h"

// One record per type tag, in tag order. Zero until start-up.
static KXType *builtin_type_records[Variant::VARIANT_MAX] = {};

const KXType *get_builtin_type_record(int p_type) {
	if (p_type < 0 || p_type >= Variant::VARIANT_MAX) {
		return nullptr;
	}
	return builtin_type_records[p_type];
}

void register_variant_type_system() {
	// 1. Type records: no super type, named by the type's own name, finalised
	// at once.
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		KXType *record = memnew(KXType(nullptr, StringName(Variant::get_type_name(Variant::Type(i)))));
		builtin_type_records[i] = record;
		record->initialize();
	}
	// 2. Operators.
	register_variant_operators();
	// The registrations of each table follow here, in this order: operators,
	// built-in methods (String first, then math, misc, arrays, constants),
	// named members, indexed and keyed accessors, constructors, pointer
	// destructors and, last, utility functions.
	Variant::register_builtin_methods_string();
	Variant::register_builtin_methods_math();
	Variant::register_builtin_methods_misc();
	Variant::register_builtin_methods_arrays();
	Variant::register_builtin_constants();
	Variant::register_named_members();
	Variant::register_indexed_keyed_access();
	Variant::register_constructors();
	Variant::register_ptr_destructors();
	Variant::register_utility_functions();
}

void unregister_variant_type_system() {
	Variant::unregister_builtin_methods();
	Variant::unregister_utility_functions();
	Variant::unregister_named_members();
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		if (builtin_type_records[i]) {
			memdelete(builtin_type_records[i]);
			builtin_type_records[i] = nullptr;
		}
	}
}

#pragma once

// The built-in method registry: one record per method of each value type,
// the per-type tables that hold them, and the registration steps the
// register_builtin_* functions use (through the binder templates of
// variant_method_binder.h). Included only by the registry's own files.
//
// Lifecycle: the tables are created by the first registration function
// (the String methods), filled on the main thread at start-up, read without
// locks from any thread afterwards, and freed by the teardown at shutdown.

#include "core/object/property_info.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

// One built-in method. Stored by value in the tables and never changed after
// registration.
struct BuiltinMethodInfo {
	Variant::BuiltinMethodCall call = nullptr;
	Variant::ValidatedBuiltinMethod validated_call = nullptr;
	Variant::PtrBuiltinMethod ptrcall = nullptr;
	// Values of the last parameters, in parameter order; at most
	// argument_count of them.
	Vector<Variant> default_arguments;
	// Kept for the record; no query reads them.
	Vector<String> argument_names;
	bool is_const = false;
	bool is_static = false; // A static method is never const.
	bool has_return_type = false;
	bool is_vararg = false;
	// NIL with has_return_type: the result may be of any type.
	Variant::Type return_type = Variant::NIL;
	// Fixed arguments; for a vararg method the fixed leading ones.
	int32_t argument_count = 0;
	// The declared type of a fixed argument; NIL for "any type" and for every
	// position outside 0 to argument_count - 1.
	Variant::Type (*get_argument_type)(int p_arg) = nullptr;

	// The 32-bit signature hash by which native extensions pick pointer
	// entries: flags, return type, argument count and argument types only.
	uint32_t get_hash() const;
	// The script-facing description; arguments are named "arg1", "arg2", ...
	MethodInfo get_method_info(const StringName &p_name) const;
};

// The per-type tables. The global registry is one of these; tests may build
// their own to exercise registration without touching the engine's tables.
struct BuiltinMethodTables {
	// Constants whose value is not an integer (integer ones and enums are
	// members of the type records).
	HashMap<StringName, Variant> variant_constants[Variant::VARIANT_MAX];
	AHashMap<StringName, BuiltinMethodInfo> builtin_method_info[Variant::VARIANT_MAX];
	// Names in registration order; method lists follow it.
	List<StringName> builtin_method_names[Variant::VARIANT_MAX];
	// Older signatures of current methods, in registration order; read only
	// by the pointer-entry look-up by hash.
	AHashMap<StringName, LocalVector<BuiltinMethodInfo>> builtin_compat_method_info[Variant::VARIANT_MAX];

	// The pointer entry of the current record when its signature hash is
	// p_hash, else of the first compatibility record with that hash, else null.
	Variant::PtrBuiltinMethod get_ptrcall_by_hash(Variant::Type p_type, const StringName &p_name, uint32_t p_hash) const;

	// Frees every table, in the order names, methods, compatibility records,
	// constants.
	void clear();
	~BuiltinMethodTables() { clear(); }
};

// Registration into a given set of tables. The first registration of a name
// wins: a second one is reported and dropped. A compatibility record needs a
// current record of the same name.
void register_builtin_method(BuiltinMethodTables &r_tables, Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info);
void register_builtin_compat_method(BuiltinMethodTables &r_tables, Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info);

// The same into the engine's tables, created on first use.
void register_builtin_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info);
void register_builtin_compat_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info);

// Constants of the value types: an integer constant (an enumerator when the
// enum name is not empty) goes to the type record, any other value to the
// type's constant table.
void register_builtin_integer_constant(Variant::Type p_type, const StringName &p_enum_name, const StringName &p_name, int64_t p_value, bool p_is_bitfield = false);
void register_builtin_variant_constant(Variant::Type p_type, const StringName &p_name, const Variant &p_value);

// Creates the engine's tables (once); the String registration calls it first.
void builtin_method_tables_create();
// The engine's tables; null before start-up and after shutdown.
BuiltinMethodTables *builtin_method_tables();

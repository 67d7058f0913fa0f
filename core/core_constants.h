#pragma once

// The global integer constants that scripts see by name: key codes, mouse and
// joypad buttons, MIDI messages, alignments, error codes, property hints and
// usages, method flags, Variant types and operators, and the integer limits.
// Core start-up fills the registry once, in a fixed order that fixes every
// constant's index; shutdown empties it. Nothing changes it in between, so
// readers on any thread need no lock.

#include "core/string/string_name.h"
#include "core/templates/hash_map.h"

#include <cstdint>

class CoreConstants {
public:
	// Number of registered constants (0 before start-up and after shutdown).
	static int get_global_constant_count();
	// The accessors by index take 0 <= p_index < get_global_constant_count().
	// The enumeration name is empty for a constant without enumeration;
	// "::"-qualified enumerations are named with "." ("Variant.Type").
	static StringName get_global_constant_enum(int p_index);
	static const char *get_global_constant_name(int p_index);
	static int64_t get_global_constant_value(int p_index);
	// The index of a constant; -1, with an error, when none has the name.
	static int get_global_constant_index(const StringName &p_name);
	static bool is_global_constant(const StringName &p_name);
	static bool is_global_enum(const StringName &p_enum);
	// Sets r_values[member] = value for every member of the enumeration, in
	// registration order; other entries stay. An unknown enumeration is
	// reported and leaves r_values untouched.
	static void get_enum_values(const StringName &p_enum, HashMap<StringName, int64_t> *r_values);
};

// Fills the registry; called once by core start-up, after the name table is up.
void register_global_constants();
// Empties the registry; called by core shutdown.
void unregister_global_constants();

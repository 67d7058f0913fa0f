#pragma once

// The registry of the global utility functions (math, random numbers, type
// conversion, printing, objects). `Variant` answers the queries by name; this
// header exposes the record kept per function and the registration step, for
// the registration code and for tests.
//
// The table is filled once at start-up (Variant::register_utility_functions)
// and emptied once at shutdown; in between it is only read, so lookups and
// calls need no lock.

#include "core/variant/variant.h"

struct UtilityFunctionRecord {
	typedef void (*CallFunc)(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	typedef Variant::Type (*ArgTypeFunc)(int p_arg);

	// Converts its arguments, runs the function, stores the result (when
	// there is one) and reports in the call-error record.
	CallFunc call_func = nullptr;
	Variant::ValidatedUtilityFunction validated_call_func = nullptr;
	Variant::PTRUtilityFunction ptr_call_func = nullptr;
	// Empty for a vararg function.
	Vector<String> argnames;
	bool is_vararg = false;
	bool returns_value = false;
	// The declared count; a vararg function keeps its minimum here.
	int argcount = 0;
	// The declared type of an argument; NIL for any value and for every
	// index outside 0..argcount-1.
	ArgTypeFunc get_arg_type = nullptr;
	// NIL with returns_value set: any value.
	Variant::Type return_type = Variant::NIL;
	Variant::UtilityFunctionCategory category = Variant::UTILITY_CATEGORY_MATH;
};

// The per-function registration step: strips one leading "_" from the name,
// refuses a name already registered and a function that is not vararg whose
// argument names do not match its count (both reported, the function left
// out), and otherwise adds the record under the name.
void register_utility_function(const char *p_name, const Vector<String> &p_argnames, const UtilityFunctionRecord &p_record);

// The registered names in registration order.
Vector<StringName> get_utility_function_names();

// Prints one line of rich text: the markup tags ([b], [color=red], [url=...]
// and so on) become terminal escape sequences, and an attribute reset ends
// the line. Does nothing while line printing is switched off.
void print_rich_line(const String &p_string);
// The terminal text print_rich_line prints (without the line end).
String rich_text_to_ansi(const String &p_string);

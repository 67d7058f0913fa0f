#include "core/variant/variant_method_binder.h"

// The methods of String and StringName. Every String method but the static
// ones is followed at once by its StringName twin (same name, signature and
// defaults), which runs the String operation on the name's text.

void Variant::register_builtin_methods_string() {
	// The tables of every type are created here, before the first method.
	builtin_method_tables_create();

	bind_builtin_method<&String::casecmp_to>("casecmp_to");
	bind_builtin_method<&String::casecmp_to, StringName>("casecmp_to");
	bind_builtin_method<static_cast<int (String::*)(const String &, int) const>(&String::find)>("find", { 0 });
	bind_builtin_method<static_cast<int (String::*)(const String &, int) const>(&String::find), StringName>("find", { 0 });
	bind_builtin_method<&String::length>("length");
	bind_builtin_method<&String::length, StringName>("length");
	bind_builtin_method<&String::to_upper>("to_upper");
	bind_builtin_method<&String::to_upper, StringName>("to_upper");
	bind_builtin_method<&String::to_lower>("to_lower");
	bind_builtin_method<&String::to_lower, StringName>("to_lower");
}

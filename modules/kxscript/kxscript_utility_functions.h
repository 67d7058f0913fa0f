#pragma once

// The language's own built-in functions ("convert", "len", "range", ...):
// a process-wide table filled once when the module starts, read without
// locks afterwards. Each entry holds the native function, the description
// the analyzer checks calls against, and whether a call with constant
// arguments may be evaluated while analysing.

#include "core/object/property_info.h"
#include "modules/kxscript/kxscript_function.h"

class KXScriptUtilityFunctions {
public:
	typedef KXScriptBuiltinFunction FunctionPtr;

	struct FunctionInfo {
		FunctionPtr function = nullptr;
		MethodInfo info;
		bool is_constant = false;
	};

	static void register_functions();
	static void unregister_functions();
	static void _register_function(const StringName &p_name, const MethodInfo &p_info, FunctionPtr p_function, bool p_is_const);

	static bool function_exists(const StringName &p_name);
	static FunctionPtr get_function(const StringName &p_name);
	static MethodInfo get_function_info(const StringName &p_name);
	static bool is_function_constant(const StringName &p_name);
	static int get_function_argument_count(const StringName &p_name);
	static void get_function_list(List<StringName> *r_functions);
	// The name a native function is registered under (for error messages).
	static StringName get_function_name(FunctionPtr p_function);
};

// Function signatures and call arguments: what a function of any kind of base
// (built-in value, enumeration, script class, script resource, native class,
// constructor) takes and returns, and the check of a call's arguments
// against it.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "modules/kxscript/kxscript.h"

using DataType = KXScriptParser::DataType;

static const StringName &constructor_name() {
	static const StringName name("_init");
	return name;
}

static const StringName &free_name() {
	static const StringName name("free");
	return name;
}

// The first method of a built-in type's default value with that name.
static bool find_builtin_method(Variant::Type p_type, const StringName &p_name, MethodInfo &r_info) {
	Variant base;
	Callable::CallError call_error;
	Variant::construct(p_type, base, nullptr, 0, call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		ERR_FAIL_V_MSG(false, "Could not construct base Variant type.");
	}
	List<MethodInfo> methods;
	base.get_method_list(&methods);
	for (const MethodInfo &method : methods) {
		if (method.name == p_name) {
			r_info = method;
			return true;
		}
	}
	return false;
}

bool KXScriptAnalyzer::get_function_signature(const Node *p_source, bool p_is_constructor, DataType p_base_type, const StringName &p_function, DataType &r_return_type, List<DataType> &r_parameter_types, int &r_default_arg_count, uint32_t &r_method_flags) {
	r_method_flags = METHOD_FLAG_NORMAL;
	r_default_arg_count = 0;
	StringName function_name = p_function;

	bool was_enum = false;
	if (p_base_type.kind == DataType::ENUM) {
		if (!p_base_type.is_meta_type) {
			push_error("Cannot call function on enum value.", p_source);
			return false;
		}
		// The enumeration itself: its built-in type's methods.
		p_base_type.kind = DataType::BUILTIN;
		p_base_type.is_meta_type = false;
		was_enum = true;
	}

	if (p_base_type.kind == DataType::BUILTIN) {
		MethodInfo info;
		if (!find_builtin_method(p_base_type.builtin_type, function_name, info)) {
			return false;
		}
		function_signature_from_info(info, r_return_type, r_parameter_types, r_default_arg_count, r_method_flags, p_source);
		if (was_enum && !(r_method_flags & METHOD_FLAG_STATIC) && !(info.flags & METHOD_FLAG_CONST)) {
			push_error(vformat("Cannot call non-const Dictionary function \"%s()\" on enum \"%s\".", p_function, p_base_type.enum_type), p_source);
		}
		return true;
	}

	const StringName base_native = p_base_type.native_type;
	if (base_native != StringName()) {
		if (!ClassDB::class_exists(base_native) || !ClassDB::is_class_exposed(base_native)) {
			push_error(vformat("Native class %s used in script doesn't exist or isn't exposed.", base_native), p_source);
			return false;
		}
		if (p_is_constructor) {
			if (!ClassDB::can_instantiate(base_native)) {
				if (p_base_type.kind == DataType::SCRIPT) {
					push_error(vformat(R"(Script "%s" cannot be constructed as it is based on abstract native class "%s".)", p_base_type.script_path.get_file(), base_native), p_source);
				} else if (p_base_type.kind == DataType::CLASS) {
					const String class_name = p_base_type.class_type != nullptr ? p_base_type.class_type->fqcn.get_file() : String();
					push_error(vformat(R"(Class "%s" cannot be constructed as it is based on abstract native class "%s".)", class_name, base_native), p_source);
				} else {
					push_error(vformat(R"(Native class "%s" cannot be constructed as it is abstract.)", base_native), p_source);
				}
				return false;
			}
			function_name = constructor_name();
			r_method_flags |= METHOD_FLAG_STATIC;
		}
	} else if (p_is_constructor) {
		function_name = constructor_name();
		r_method_flags |= METHOD_FLAG_STATIC;
	}

	FunctionNode *found_function = nullptr;
	for (ClassNode *base_class = p_base_type.class_type; base_class != nullptr; base_class = base_class->base_type.class_type) {
		if (base_class->has_member(function_name)) {
			if (base_class->get_member(function_name).type != ClassNode::Member::FUNCTION) {
				push_error(vformat(R"(Member "%s" is not a function.)", function_name), p_source);
				return false;
			}
			resolve_class_member(base_class, function_name, p_source);
			found_function = base_class->get_member(function_name).function;
		}
		resolve_class_inheritance(base_class);
		if (found_function != nullptr) {
			break;
		}
	}

	if (found_function != nullptr) {
		if (found_function->is_abstract) {
			r_method_flags |= METHOD_FLAG_VIRTUAL_REQUIRED;
		}
		if (p_is_constructor || found_function->is_static) {
			r_method_flags |= METHOD_FLAG_STATIC;
		}
		for (const KXScriptParser::ParameterNode *parameter : found_function->parameters) {
			r_parameter_types.push_back(parameter->datatype);
			if (parameter->initializer != nullptr) {
				r_default_arg_count++;
			}
		}
		if (found_function->is_vararg()) {
			r_method_flags |= METHOD_FLAG_VARARG;
		}
		r_return_type = p_is_constructor ? p_base_type : found_function->datatype;
		r_return_type.is_meta_type = false;
		r_return_type.is_coroutine = found_function->is_coroutine;
		return true;
	}

	for (Ref<Script> script = p_base_type.script_type; script.is_valid() && script->has_method(function_name); script = script->get_base_script()) {
		const MethodInfo info = script->get_method_info(function_name);
		if (info.name == StringName() && info.id == 0) {
			continue;
		}
		function_signature_from_info(info, r_return_type, r_parameter_types, r_default_arg_count, r_method_flags, p_source);
		return true;
	}

	// A call on a script class may target the script object itself.
	if (!p_is_constructor && p_base_type.is_meta_type && (p_base_type.kind == DataType::SCRIPT || p_base_type.kind == DataType::CLASS)) {
		StringName script_class = "KXScript";
		if (p_base_type.kind == DataType::SCRIPT && p_base_type.script_type.is_valid()) {
			script_class = p_base_type.script_type->get_class_name();
		}
		MethodInfo info;
		if (ClassDB::lookup_method_info(script_class, function_name, &info)) {
			function_signature_from_info(info, r_return_type, r_parameter_types, r_default_arg_count, r_method_flags, p_source);
			return true;
		}
	}

	if (p_is_constructor) {
		// A class without "_init" is still constructed.
		r_return_type = p_base_type;
		r_return_type.type_source = DataType::ANNOTATED_EXPLICIT;
		r_return_type.is_meta_type = false;
		return true;
	}

	MethodInfo info;
	if (ClassDB::lookup_method_info(base_native, function_name, &info)) {
		function_signature_from_info(info, r_return_type, r_parameter_types, r_default_arg_count, r_method_flags, p_source);
		if (Engine::get_singleton() != nullptr && Engine::get_singleton()->has_singleton(base_native)) {
			r_method_flags |= METHOD_FLAG_STATIC;
		}
		return true;
	}
	if (base_native != StringName() && function_name == free_name()) {
		// Every object has "free", a method without a binding in the registry:
		// no arguments, nothing returned.
		function_signature_from_info(MethodInfo(function_name), r_return_type, r_parameter_types, r_default_arg_count, r_method_flags, p_source);
		return true;
	}
	return false;
}

bool KXScriptAnalyzer::function_signature_from_info(const MethodInfo &p_info, DataType &r_return_type, List<DataType> &r_parameter_types, int &r_default_arg_count, uint32_t &r_method_flags, const Node *p_source) {
	r_return_type = type_from_property(p_info.return_val, false, p_source);
	r_default_arg_count = p_info.default_arguments.size();
	r_method_flags = p_info.flags;
	for (const PropertyInfo &argument : p_info.arguments) {
		r_parameter_types.push_back(type_from_property(argument, true, p_source));
	}
	return true;
}

void KXScriptAnalyzer::validate_call_arguments(const List<DataType> &p_parameter_types, int p_default_arg_count, bool p_is_vararg, CallNode *p_call) {
	const int argument_count = p_call->arguments.size();
	const int parameter_count = p_parameter_types.size();

	if (argument_count < parameter_count - p_default_arg_count) {
		push_error(vformat("Too few arguments for \"%s()\" call. Expected at least %d but received %d.", p_call->function_name, parameter_count - p_default_arg_count, argument_count), p_call);
	}
	if (!p_is_vararg && argument_count > parameter_count) {
		push_error(vformat("Too many arguments for \"%s()\" call. Expected at most %d but received %d.", p_call->function_name, parameter_count, argument_count), p_call->arguments[parameter_count]);
	}

	int index = 0;
	for (const DataType &parameter_type : p_parameter_types) {
		if (index >= argument_count) {
			break;
		}
		ExpressionNode *argument = p_call->arguments[index];
		if (parameter_type.is_hard_type() && argument->is_constant) {
			convert_constant_expression(argument, parameter_type, "pass");
		}
		const DataType argument_type = argument->datatype;
		if (parameter_type.is_hard_type() && argument_type.is_hard_type() && !argument_type.is_variant()) {
			if (!check_type_compatibility(parameter_type, argument_type, true) && !check_type_compatibility(argument_type, parameter_type, false)) {
				push_error(vformat("Invalid argument for \"%s()\" function: argument %d should be \"%s\" but is \"%s\".", p_call->function_name, index + 1, parameter_type.to_string(), argument_type.to_string()), argument);
			}
		}
		index++;
	}
}

void KXScriptAnalyzer::validate_method_call_arguments(const MethodInfo &p_method, CallNode *p_call) {
	List<DataType> parameter_types;
	for (const PropertyInfo &argument : p_method.arguments) {
		parameter_types.push_back(type_from_property(argument, true, p_call));
	}
	validate_call_arguments(parameter_types, p_method.default_arguments.size(), p_method.flags & METHOD_FLAG_VARARG, p_call);
}

// Call resolution: what a call names (the reserved "Object", a built-in
// constructor, a language built-in function, an engine utility function or a
// method), its arguments against the callee's parameters, its type, and the
// calls folded at analysis time.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/config/engine.h"
#include "core/math/color.h"
#include "core/templates/pair.h"
#include "modules/kxscript/kxscript_utility_functions.h"

namespace {

using P = KXScriptParser;
using DataType = P::DataType;

DataType variant_call_type() {
	DataType result;
	result.kind = DataType::VARIANT;
	return result;
}

bool is_shared_builtin(Variant::Type p_type) {
	return p_type == Variant::OBJECT || p_type == Variant::DICTIONARY || p_type == Variant::ARRAY || (p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY);
}

// The description of an engine utility function: arguments "arg1", "arg2",
// ... with their types, none for a function taking any number; a Nil return
// of a function that returns a value is Variant.
MethodInfo info_from_utility_func(const StringName &p_name) {
	MethodInfo info;
	info.name = p_name;
	if (Variant::has_utility_function_return_value(p_name)) {
		info.return_val.type = Variant::get_utility_function_return_type(p_name);
		if (info.return_val.type == Variant::NIL) {
			info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
		}
	}
	if (Variant::is_utility_function_vararg(p_name)) {
		info.flags |= METHOD_FLAG_VARARG;
	} else {
		for (int i = 0; i < Variant::get_utility_function_argument_count(p_name); i++) {
			PropertyInfo argument;
			argument.name = "arg" + String::num_int64(i + 1);
			argument.type = Variant::get_utility_function_argument_type(p_name, i);
			info.arguments.push_back(argument);
		}
	}
	return info;
}

bool returns_void(const MethodInfo &info) {
	return info.return_val.type == Variant::NIL && (info.return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT) == 0;
}

} // namespace

void KXScriptAnalyzer::reduce_call(CallNode *p_call, bool p_is_await, bool p_is_root) {
	bool all_is_constant = true;
	LocalVector<Pair<int, ArrayNode *>> array_arguments;
	LocalVector<Pair<int, DictionaryNode *>> dictionary_arguments;
	for (uint32_t i = 0; i < p_call->arguments.size(); i++) {
		ExpressionNode *argument = p_call->arguments[i];
		reduce_expression(argument);
		if (argument->type == Node::ARRAY) {
			array_arguments.push_back(Pair<int, ArrayNode *>(i, static_cast<ArrayNode *>(argument)));
		} else if (argument->type == Node::DICTIONARY) {
			dictionary_arguments.push_back(Pair<int, DictionaryNode *>(i, static_cast<DictionaryNode *>(argument)));
		}
		all_is_constant = all_is_constant && argument->is_constant;
	}

	const StringName function_name = p_call->function_name;

	if (!p_call->is_super && p_call->callee != nullptr && p_call->callee->type == Node::IDENTIFIER) {
		if (function_name == SNAME("Object")) {
			push_error(R"*(Invalid constructor "Object()", use "Object.new()" instead.)*", p_call);
			return;
		}
		const Variant::Type builtin_type = KXScriptParser::builtin_type_from_name(function_name);
		if (builtin_type < Variant::VARIANT_MAX) {
			reduce_builtin_constructor_call(p_call, builtin_type, all_is_constant);
			return;
		}
		if (KXScriptUtilityFunctions::function_exists(function_name)) {
			reduce_builtin_function_call(p_call, true, all_is_constant, p_is_await, p_is_root);
			return;
		}
		if (Variant::has_utility_function(function_name)) {
			reduce_builtin_function_call(p_call, false, all_is_constant, p_is_await, p_is_root);
			return;
		}
	}

	// A method: find the type it is looked up in.
	DataType call_type = variant_call_type();
	DataType base_type;
	bool is_self = false;
	if (p_call->is_super) {
		base_type = parser->current_class->base_type;
		base_type.is_meta_type = false;
		is_self = true;
		if (p_call->callee == nullptr && enclosing_lambda != nullptr) {
			push_error("Cannot use `super()` inside a lambda.", p_call);
		}
	} else if (p_call->callee != nullptr && p_call->callee->type == Node::IDENTIFIER) {
		base_type = parser->current_class->datatype;
		base_type.is_meta_type = false;
		is_self = true;
	} else if (p_call->callee != nullptr && p_call->callee->type == Node::SUBSCRIPT && static_cast<SubscriptNode *>(p_call->callee)->base != nullptr && static_cast<SubscriptNode *>(p_call->callee)->is_attribute && static_cast<SubscriptNode *>(p_call->callee)->attribute != nullptr) {
		ExpressionNode *base = static_cast<SubscriptNode *>(p_call->callee)->base;
		const Variant::Type base_builtin = base->type == Node::IDENTIFIER ? KXScriptParser::builtin_type_from_name(static_cast<IdentifierNode *>(base)->name) : Variant::VARIANT_MAX;
		if (base_builtin < Variant::VARIANT_MAX) {
			// A static method of a built-in type, as in Vector2.from_angle().
			base_type = meta_type_from_builtin(base_builtin);
		} else {
			reduce_expression(base);
			base_type = base->datatype;
			is_self = base->type == Node::SELF;
		}
	} else {
		p_call->datatype = call_type;
		return;
	}

	const bool is_constructor = (base_type.is_meta_type || (p_call->callee != nullptr && p_call->callee->type == Node::IDENTIFIER)) && function_name == SNAME("new");
	if (is_constructor) {
		if (Engine::get_singleton() != nullptr && Engine::get_singleton()->has_singleton(base_type.native_type)) {
			push_error(vformat(R"(Cannot construct native class "%s" because it is an engine singleton.)", base_type.native_type), p_call);
			p_call->datatype = call_type;
			return;
		}
		if ((base_type.kind == DataType::SCRIPT && base_type.script_type.is_valid() && base_type.script_type->is_abstract()) || (base_type.kind == DataType::CLASS && base_type.class_type != nullptr && base_type.class_type->is_abstract)) {
			push_error(vformat(R"(Cannot construct abstract class "%s".)", base_type.to_string()), p_call);
		}
	}

	DataType return_type;
	List<DataType> parameter_types;
	int default_arg_count = 0;
	uint32_t method_flags = METHOD_FLAG_NORMAL;
	if (get_function_signature(p_call, is_constructor, base_type, function_name, return_type, parameter_types, default_arg_count, method_flags)) {
		p_call->is_static = (method_flags & METHOD_FLAG_STATIC) != 0;

		if (p_call->is_super && (method_flags & METHOD_FLAG_VIRTUAL) != 0) {
			push_error(vformat(R"*(Cannot call the parent class' virtual function "%s()" because it hasn't been defined.)*", function_name), p_call);
		} else if (p_call->is_super && (method_flags & METHOD_FLAG_VIRTUAL_REQUIRED) != 0) {
			push_error(vformat(R"*(Cannot call the parent class' abstract function "%s()" because it hasn't been defined.)*", function_name), p_call);
		}

		// Literal arguments take the element types their parameters expect.
		if (!array_arguments.is_empty() || !dictionary_arguments.is_empty()) {
			LocalVector<DataType> parameters;
			for (const DataType &parameter : parameter_types) {
				parameters.push_back(parameter);
			}
			for (const Pair<int, ArrayNode *> &entry : array_arguments) {
				if (entry.first < (int)parameters.size()) {
					const DataType &parameter = parameters[entry.first];
					if (parameter.is_hard_type() && parameter.has_container_element_type(0)) {
						apply_array_literal_element_type(entry.second, parameter.get_container_element_type(0));
					}
				}
			}
			for (const Pair<int, DictionaryNode *> &entry : dictionary_arguments) {
				if (entry.first < (int)parameters.size()) {
					const DataType &parameter = parameters[entry.first];
					if (parameter.is_hard_type() && parameter.has_container_element_types()) {
						apply_dictionary_literal_element_types(entry.second, parameter.get_container_element_type_or_variant(0), parameter.get_container_element_type_or_variant(1));
					}
				}
			}
		}

		validate_call_arguments(parameter_types, default_arg_count, (method_flags & METHOD_FLAG_VARARG) != 0, p_call);

		if (base_type.kind == DataType::ENUM && base_type.is_meta_type) {
			// Dictionary methods called on an enum name are not static calls.
			base_type.is_meta_type = false;
		}

		const bool is_static_method = (method_flags & METHOD_FLAG_STATIC) != 0;
		if (is_self && in_static_context && !is_static_method) {
			FunctionNode *function = parser->current_function;
			while (function != nullptr && function->source_lambda != nullptr) {
				function = function->source_lambda->parent_function;
			}
			if (function != nullptr) {
				push_error(vformat(R"*(Cannot call non-static function "%s()" from the static function "%s()".)*", function_name, function->identifier != nullptr ? function->identifier->name : StringName()), p_call);
			} else {
				push_error(vformat(R"*(Cannot call non-static function "%s()" from a static variable initializer.)*", function_name), p_call);
			}
		} else if (is_self && !in_static_context && !is_static_method) {
			mark_enclosing_lambdas_use_self();
		} else if (!is_self && base_type.is_meta_type && !is_static_method) {
			DataType instance_type = base_type;
			instance_type.is_meta_type = false;
			push_error(vformat(R"*(Cannot call non-static function "%s()" on the class "%s" directly. Make an instance instead.)*", function_name, instance_type.to_string()), p_call);
		}

		if (!p_is_root && !p_is_await && return_type.is_hard_type() && return_type.kind == DataType::BUILTIN && return_type.builtin_type == Variant::NIL) {
			push_error(vformat(R"*(Cannot get return value of call to "%s()" because it returns "void".)*", function_name), p_call);
		}

		call_type = return_type;
	} else {
		bool reported = false;
		if (base_type.kind == DataType::ENUM && base_type.is_meta_type) {
			if (base_type.builtin_type == Variant::DICTIONARY) {
				push_error(vformat(R"*(Enums only have Dictionary built-in methods. Function "%s()" does not exist for enum "%s".)*", function_name, base_type.enum_type), p_call->callee);
			} else {
				push_error(vformat(R"*(The native enum "%s" does not behave like Dictionary and does not have methods of its own.)*", base_type.enum_type), p_call->callee);
			}
			reported = true;
		} else if (!p_call->is_super && p_call->callee != nullptr) {
			// The name may exist as something that is not a method.
			IdentifierNode *callee_identifier = nullptr;
			if (p_call->callee->type == Node::IDENTIFIER) {
				callee_identifier = static_cast<IdentifierNode *>(p_call->callee);
			} else if (p_call->callee->type == Node::SUBSCRIPT) {
				callee_identifier = static_cast<SubscriptNode *>(p_call->callee)->attribute;
			}
			if (callee_identifier != nullptr) {
				reduce_identifier_from_base(callee_identifier, &base_type);
				const DataType callee_type = callee_identifier->datatype;
				if (callee_type.is_set() && callee_type.kind != DataType::VARIANT) {
					if (callee_type.builtin_type == Variant::CALLABLE) {
						push_error(vformat(R"*(Name "%s" is a Callable. You can call it with "%s.call()" instead.)*", function_name, function_name), p_call->callee);
					} else {
						push_error(vformat(R"*(Name "%s" called as a function but is a "%s".)*", function_name, callee_type.to_string()), p_call->callee);
					}
					reported = true;
				}
			}
		}
		if (!reported) {
			if (is_self || (base_type.is_hard_type() && base_type.kind == DataType::BUILTIN)) {
				const String base_text = is_self && !p_call->is_super ? String("self") : base_type.to_string();
				push_error(vformat(R"*(Function "%s()" not found in base %s.)*", function_name, base_text), p_call->is_super ? static_cast<Node *>(p_call) : static_cast<Node *>(p_call->callee));
			} else if (base_type.is_hard_type() && base_type.is_meta_type && !p_call->is_super) {
				push_error(vformat(R"*(Static function "%s()" not found in base "%s".)*", function_name, base_type.to_string()), p_call);
			}
		}
	}

	if (call_type.is_coroutine && !p_is_root && !p_is_await) {
		push_error(vformat(R"*(Function "%s()" is a coroutine, so it must be called with "await".)*", function_name), p_call);
	}
	if (function_name == SNAME("free") && p_call->callee != nullptr && p_call->callee->type == Node::SUBSCRIPT) {
		const SubscriptNode *callee = static_cast<const SubscriptNode *>(p_call->callee);
		if (callee->base != nullptr && callee->base->type == Node::SELF) {
			push_error(R"*(Calling "self.free()" can lead to bugs and crashes. Consider using "queue_free()" instead.)*", p_call);
		}
	}
	p_call->datatype = call_type;
}

void KXScriptAnalyzer::reduce_builtin_constructor_call(CallNode *p_call, Variant::Type p_type, bool p_all_is_constant) {
	DataType call_type;
	call_type.kind = DataType::BUILTIN;
	call_type.type_source = DataType::ANNOTATED_EXPLICIT;
	call_type.builtin_type = p_type;
	const LocalVector<ExpressionNode *> &arguments = p_call->arguments;

	if (!p_all_is_constant || is_shared_builtin(p_type)) {
		bool accepted = false;
		if (arguments.size() == 1) {
			const DataType &argument_type = arguments[0]->datatype;
			accepted = !argument_type.is_hard_type() || argument_type.is_variant() || (argument_type.kind == DataType::BUILTIN && argument_type.builtin_type == p_type);
		}
		if (!accepted) {
			List<MethodInfo> constructors;
			Variant::get_constructor_list(p_type, &constructors);
			for (const MethodInfo &constructor : constructors) {
				const int argument_count = (int)arguments.size();
				if (argument_count < constructor.arguments.size() - constructor.default_arguments.size() || argument_count > constructor.arguments.size()) {
					continue;
				}
				bool types_match = true;
				for (int i = 0; i < argument_count; i++) {
					if (!check_type_compatibility(type_from_property(constructor.arguments[i], true, p_call), arguments[i]->datatype, true, arguments[i])) {
						types_match = false;
						break;
					}
				}
				if (types_match) {
					for (int i = 0; i < argument_count; i++) {
						if (arguments[i]->is_constant) {
							convert_constant_expression(arguments[i], type_from_property(constructor.arguments[i], true, p_call), "pass", false);
						}
					}
					call_type = type_from_property(constructor.return_val, false, p_call);
					accepted = true;
					break;
				}
			}
		}
		if (!accepted) {
			push_error(vformat(R"(No constructor of "%s" matches the signature "%s".)", Variant::get_type_name(p_type), constructor_signature_text(p_call, p_type)), p_call);
		}
		p_call->datatype = call_type;
		return;
	}

	if (p_type == Variant::COLOR && !arguments.is_empty() && arguments[0]->reduced_value.get_type() == Variant::STRING) {
		const String code = arguments[0]->reduced_value;
		if (!Color::html_is_valid(code) && Color::named_color_index(code) == -1) {
			push_error(vformat(R"(Invalid color code "%s".)", code), arguments[0]);
			p_call->datatype = call_type;
			return;
		}
	}

	LocalVector<const Variant *> values;
	for (ExpressionNode *argument : arguments) {
		values.push_back(&argument->reduced_value);
	}
	Variant value;
	Callable::CallError call_error;
	Variant::construct(p_type, value, values.ptr(), (int)values.size(), call_error);
	switch (call_error.error) {
		case Callable::CallError::CALL_OK:
			p_call->is_constant = true;
			p_call->reduced_value = value;
			break;
		case Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND:
			push_error(vformat(R"(No constructor of "%s" matches the signature "%s".)", Variant::get_type_name(p_type), constructor_signature_text(p_call, p_type)), p_call->callee);
			break;
		case Callable::CallError::CALL_ERROR_ARGUMENT_TYPE: {
			const int index = call_error.arg_index;
			const String argument_text = index >= 0 && index < (int)arguments.size() ? arguments[index]->datatype.to_string() : String();
			const Node *origin = index >= 0 && index < (int)arguments.size() ? static_cast<const Node *>(arguments[index]) : static_cast<const Node *>(p_call);
			push_error(vformat(R"*(Invalid argument for "%s()" constructor: argument %d should be "%s" but is "%s".)*", Variant::get_type_name(p_type), index + 1, Variant::get_type_name((Variant::Type)call_error.expected), argument_text), origin);
		} break;
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGS:
			push_error(vformat(R"*(Too many arguments for "%s()" constructor. Received %d but expected %d.)*", Variant::get_type_name(p_type), (int)arguments.size(), call_error.expected), p_call);
			break;
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGS:
			push_error(vformat(R"*(Too few arguments for "%s()" constructor. Received %d but expected %d.)*", Variant::get_type_name(p_type), (int)arguments.size(), call_error.expected), p_call);
			break;
		default:
			break;
	}
	p_call->datatype = call_type;
}

String KXScriptAnalyzer::constructor_signature_text(const CallNode *p_call, Variant::Type p_type) {
	String signature = Variant::get_type_name(p_type) + "(";
	for (uint32_t i = 0; i < p_call->arguments.size(); i++) {
		if (i > 0) {
			signature += ", ";
		}
		signature += p_call->arguments[i]->datatype.to_string();
	}
	return signature + ")";
}

void KXScriptAnalyzer::reduce_builtin_function_call(CallNode *p_call, bool p_is_language_function, bool p_all_is_constant, bool p_is_await, bool p_is_root) {
	const StringName &function_name = p_call->function_name;
	// Language built-ins fold when their table marks them constant, engine
	// utility functions when they are of the math category.
	MethodInfo info;
	bool can_fold = false;
	KXScriptBuiltinFunction function = nullptr;
	if (p_is_language_function) {
		info = KXScriptUtilityFunctions::get_function_info(function_name);
		can_fold = p_all_is_constant && KXScriptUtilityFunctions::is_function_constant(function_name);
		function = KXScriptUtilityFunctions::get_function(function_name);
	} else {
		info = info_from_utility_func(function_name);
		can_fold = p_all_is_constant && Variant::get_utility_function_category(function_name) == Variant::UTILITY_CATEGORY_MATH;
	}
	if (!p_is_root && !p_is_await && returns_void(info)) {
		push_error(vformat(R"*(Cannot get return value of call to "%s()" because it returns "void".)*", function_name), p_call);
	}

	if (can_fold) {
		const LocalVector<ExpressionNode *> &arguments = p_call->arguments;
		LocalVector<const Variant *> values;
		for (ExpressionNode *argument : arguments) {
			values.push_back(&argument->reduced_value);
		}
		Variant value;
		Callable::CallError call_error;
		if (function != nullptr) {
			function(&value, values.ptr(), (int)values.size(), call_error);
		} else {
			Variant::call_utility_function(function_name, &value, values.ptr(), (int)values.size(), call_error);
		}
		switch (call_error.error) {
			case Callable::CallError::CALL_OK:
				p_call->is_constant = true;
				p_call->reduced_value = value;
				break;
			case Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND:
				push_error(vformat(R"(Invalid call for function "%s".)", function_name), p_call);
				break;
			case Callable::CallError::CALL_ERROR_ARGUMENT_TYPE: {
				const int index = call_error.arg_index;
				const bool has_index = index >= 0 && index < (int)arguments.size();
				const Node *origin = has_index ? static_cast<const Node *>(arguments[index]) : static_cast<const Node *>(p_call);
				if (value.get_type() == Variant::STRING && !String(value).is_empty()) {
					push_error(vformat(R"*(Invalid argument for "%s()" function: %s)*", function_name, value), origin);
				} else {
					push_error(vformat(R"*(Invalid argument for "%s()" function: argument %d should be "%s" but is "%s".)*", function_name, index + 1, Variant::get_type_name((Variant::Type)call_error.expected), has_index ? arguments[index]->datatype.to_string() : String()), origin);
				}
			} break;
			case Callable::CallError::CALL_ERROR_TOO_MANY_ARGS:
				push_error(vformat(R"*(Too many arguments for "%s()" call. Expected at most %d but received %d.)*", function_name, call_error.expected, (int)arguments.size()), p_call);
				break;
			case Callable::CallError::CALL_ERROR_TOO_FEW_ARGS:
				push_error(vformat(R"*(Too few arguments for "%s()" call. Expected at least %d but received %d.)*", function_name, call_error.expected, (int)arguments.size()), p_call);
				break;
			default:
				break;
		}
	} else {
		validate_method_call_arguments(info, p_call);
	}
	p_call->datatype = type_from_property(info.return_val, false, p_call);
}

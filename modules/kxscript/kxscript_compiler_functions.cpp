// Functions and classes: one compiled function per function node, the
// implicit member initialisers and the static initialiser of a class.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_byte_codegen.h"
#include "modules/kxscript/kxscript_function_cache.h"

#include "core/variant/container_type_validate.h"


namespace {

ContainerType container_type_of(const KXScriptDataType &p_type) {
	ContainerType result;
	result.builtin_type = p_type.builtin_type;
	result.class_name = p_type.native_type;
	result.script = p_type.script_type;
	return result;
}

// Writes the typed default of a member or static variable into p_target: a
// typed container, or the default value of a built-in type. Other kinds are
// left alone.
void write_typed_default(KXScriptCodeGenerator *p_generator, const KXScriptCompiler::Address &p_target, const KXScriptDataType &p_type) {
	if (p_type.kind != KXScriptDataType::BUILTIN) {
		return;
	}
	if (p_type.builtin_type == Variant::DICTIONARY && p_type.has_container_element_types()) {
		const KXScriptDataType value_type = p_type.has_container_element_type(1) ? p_type.container_element_types[1] : KXScriptDataType();
		p_generator->write_construct_typed_dictionary(p_target, p_type.container_element_types[0], value_type, Vector<KXScriptCompiler::Address>());
	} else if (p_type.builtin_type == Variant::ARRAY && p_type.has_container_element_type(0)) {
		p_generator->write_construct_typed_array(p_target, p_type.container_element_types[0], Vector<KXScriptCompiler::Address>());
	} else {
		p_generator->write_construct(p_target, p_type.builtin_type, Vector<KXScriptCompiler::Address>());
	}
}

} // namespace

// Takes the finished function from the generator; a function the address
// encoding cannot hold is a compile error.
static KXScriptFunction *finish_or_fail(KXScriptCompiler *p_compiler, KXScriptByteCodeGenerator &p_generator, const KXScriptParser::Node *p_node, Error &r_error) {
	KXScriptFunction *function = p_generator.finish_function();
	if (function == nullptr) {
		p_compiler->record_error(p_generator.get_error(), p_node);
		r_error = ERR_COMPILATION_FAILED;
	}
	return function;
}

KXScriptFunction *KXScriptCompiler::compile_function(Error &r_error, KXScript *p_script, const KXScriptParser::ClassNode *p_class, const KXScriptParser::FunctionNode *p_function, bool p_for_ready, bool p_for_lambda) {
	r_error = OK;
	KXScriptByteCodeGenerator generator;
	CodeGenContext context;
	context.script = p_script;
	context.class_node = p_class;
	context.function_node = p_function;
	context.generator = &generator;

	MethodInfo method_info;
	StringName function_name;
	bool is_static = false;
	bool is_abstract = false;
	Variant rpc_config;
	KXScriptDataType return_type;

	if (p_function != nullptr) {
		function_name = p_function->identifier ? p_function->identifier->name : StringName("<anonymous lambda>");
		is_static = p_function->is_static;
		is_abstract = p_function->is_abstract;
		rpc_config = p_function->rpc_config;
		return_type = runtime_type_from_parser_type(p_function->datatype, p_script);
		if (function_name == StringName("_init")) {
			method_info.return_val = KXScriptParser::DataType().to_property_info("");
		} else {
			method_info.return_val = p_function->datatype.to_property_info("");
		}
	} else {
		function_name = p_for_ready ? StringName("@implicit_ready") : StringName("@implicit_new");
		return_type = KXScriptDataType::make_builtin(Variant::NIL);
	}
	context.function_name = function_name;
	context.is_static = is_static;
	method_info.name = function_name;
	method_info.flags = METHOD_FLAG_NORMAL;
	if (is_abstract) {
		method_info.flags |= METHOD_FLAG_VIRTUAL_REQUIRED;
	}
	if (is_static) {
		method_info.flags |= METHOD_FLAG_STATIC;
	}

	generator.begin_function(p_script, function_name, is_static, rpc_config, return_type);

	int default_count = 0;
	bool is_initializer = false;
	int32_t rest_slot = -1;
	if (p_function != nullptr) {
		for (const KXScriptParser::ParameterNode *parameter : p_function->parameters) {
			const KXScriptDataType type = runtime_type_from_parser_type(parameter->datatype, p_script);
			const bool has_default = parameter->initializer != nullptr;
			const uint32_t slot = generator.declare_parameter(parameter->identifier->name, has_default, type);
			context.parameters[parameter->identifier->name] = KXScriptCompiler::Address(KXScriptCompiler::Address::FUNCTION_PARAMETER, slot, type);
			method_info.arguments.push_back(parameter->datatype.to_property_info(parameter->identifier->name));
			if (has_default) {
				default_count++;
			}
		}
		if (p_function->rest_parameter != nullptr) {
			const KXScriptParser::ParameterNode *rest = p_function->rest_parameter;
			rest_slot = int32_t(context.bind_local(rest->identifier->name, runtime_type_from_parser_type(rest->datatype, p_script)).address);
			method_info.flags |= METHOD_FLAG_VARARG;
		}
		for (const Variant &value : p_function->default_arg_values) {
			method_info.default_arguments.push_back(value);
		}
		is_initializer = !p_for_lambda && function_name == StringName("_init");
	} else {
		if (!p_for_ready) {
			// Typed members start from their type's default.
			for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
				if (member.type != KXScriptParser::ClassNode::Member::VARIABLE || member.variable->is_static) {
					continue;
				}
				const KXScriptDataType type = runtime_type_from_parser_type(member.variable->datatype, p_script);
				if (type.kind == KXScriptDataType::VARIANT) {
					continue;
				}
				generator.write_newline(member.variable->start_line);
				const KXScriptCompiler::Address target(KXScriptCompiler::Address::MEMBER, p_script->member_indices[member.variable->identifier->name].index, type);
				write_typed_default(&generator, target, type);
			}
		}
		for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
			if (member.type != KXScriptParser::ClassNode::Member::VARIABLE || member.variable->is_static || member.variable->initializer == nullptr || member.variable->onready != p_for_ready) {
				continue;
			}
			const KXScriptParser::VariableNode *variable = member.variable;
			generator.write_newline(variable->initializer->start_line);
			const KXScriptCompiler::Address value = compile_expression(context, r_error, variable->initializer, false, true);
			if (r_error != OK) {
				return nullptr;
			}
			const KXScriptDataType type = runtime_type_from_parser_type(variable->datatype, p_script);
			const KXScriptCompiler::Address target(KXScriptCompiler::Address::MEMBER, p_script->member_indices[variable->identifier->name].index, type);
			if (variable->needs_conversion) {
				generator.write_assign_with_conversion(target, value);
			} else {
				generator.write_assign(target, value);
			}
			pop_if_temporary(&generator, value);
		}
	}

	if (p_function != nullptr) {
		if (default_count > 0) {
			generator.write_default_argument_jump();
			const int first = int(p_function->parameters.size()) - default_count;
			for (int i = first; i < int(p_function->parameters.size()); i++) {
				const KXScriptParser::ParameterNode *parameter = p_function->parameters[i];
				if (parameter->initializer == nullptr) {
					continue;
				}
				const KXScriptCompiler::Address value = compile_expression(context, r_error, parameter->initializer);
				if (r_error != OK) {
					return nullptr;
				}
				generator.write_assign_default_argument(context.parameters[parameter->identifier->name], value, parameter->needs_conversion);
				pop_if_temporary(&generator, value);
			}
			generator.end_default_arguments();
		}
		if (p_function->body != nullptr) {
			r_error = compile_block(context, p_function->body, true, false);
			if (r_error != OK) {
				return nullptr;
			}
		}
		generator.set_initial_line(p_function->start_line);
	} else {
		generator.set_initial_line(0);
	}

	KXScriptFunction *function = finish_or_fail(this, generator, p_function, r_error);
	if (function == nullptr) {
		return nullptr;
	}

	if (is_initializer) {
		p_script->initializer = function;
	} else if (p_function == nullptr) {
		if (p_for_ready) {
			p_script->implicit_ready = function;
		} else {
			p_script->implicit_initializer = function;
		}
	}
	function->rest_parameter_slot = rest_slot;
	function->method_info = method_info;

	if (p_function != nullptr && !p_for_lambda) {
		KXScriptFunction **existing = p_script->member_functions.getptr(function_name);
		if (existing != nullptr && *existing != function) {
			// A later function of the same name replaces the earlier one.
			KXScriptFunction *replaced = *existing;
			*existing = function;
			if (p_script->initializer == replaced) {
				p_script->initializer = nullptr;
			}
			memdelete(replaced);
		} else {
			p_script->member_functions[function_name] = function;
		}
	}
	return function;
}

KXScriptFunction *KXScriptCompiler::make_static_initializer(Error &r_error, KXScript *p_script, const KXScriptParser::ClassNode *p_class) {
	r_error = OK;
	KXScriptByteCodeGenerator generator;
	CodeGenContext context;
	context.script = p_script;
	context.class_node = p_class;
	context.function_name = "@static_initializer";
	context.generator = &generator;
	context.is_static = true;

	generator.begin_function(p_script, "@static_initializer", true, Variant(), KXScriptDataType::make_builtin(Variant::NIL));
	const KXScriptCompiler::Address class_address(KXScriptCompiler::Address::CLASS);

	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type != KXScriptParser::ClassNode::Member::VARIABLE || !member.variable->is_static) {
			continue;
		}
		const KXScriptDataType type = runtime_type_from_parser_type(member.variable->datatype, p_script);
		if (type.kind == KXScriptDataType::VARIANT) {
			continue;
		}
		generator.write_newline(member.variable->start_line);
		if (type.kind == KXScriptDataType::BUILTIN) {
			const KXScriptCompiler::Address temporary = context.add_temporary(type);
			write_typed_default(&generator, temporary, type);
			generator.write_set_static_variable(temporary, class_address, p_script->static_variable_indices[member.variable->identifier->name].index);
			generator.pop_temporary();
		}
	}

	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type != KXScriptParser::ClassNode::Member::VARIABLE || !member.variable->is_static || member.variable->initializer == nullptr) {
			continue;
		}
		const KXScriptParser::VariableNode *variable = member.variable;
		generator.write_newline(variable->initializer->start_line);
		const KXScriptCompiler::Address value = compile_expression(context, r_error, variable->initializer, false, true);
		if (r_error != OK) {
			return nullptr;
		}
		const KXScriptCompiler::Address temporary = context.add_temporary(runtime_type_from_parser_type(variable->datatype, p_script));
		if (variable->needs_conversion) {
			generator.write_assign_with_conversion(temporary, value);
		} else {
			generator.write_assign(temporary, value);
		}
		// Two releases free both the temporary and the value: the store
		// below still reads the slot, and nothing is acquired in between.
		if (value.mode == KXScriptCompiler::Address::TEMPORARY) {
			generator.pop_temporary();
		}
		generator.write_set_static_variable(temporary, class_address, p_script->static_variable_indices[variable->identifier->name].index);
		generator.pop_temporary();
	}

	if (p_script->member_functions.has("_static_init")) {
		generator.write_newline(p_class->start_line);
		generator.write_call(KXScriptCompiler::Address(), class_address, "_static_init", Vector<KXScriptCompiler::Address>());
	}

	generator.set_initial_line(p_class->start_line);
	return finish_or_fail(this, generator, p_class, r_error);
}

Error KXScriptCompiler::compile_class(KXScript *p_script, const KXScriptParser::ClassNode *p_class) {
	Error error = OK;
	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type == KXScriptParser::ClassNode::Member::FUNCTION) {
			compile_function(error, p_script, p_class, member.function);
		} else if (member.type == KXScriptParser::ClassNode::Member::VARIABLE && member.variable->property_style == KXScriptParser::VariableNode::STYLE_INLINE) {
			if (member.variable->setter != nullptr) {
				compile_function(error, p_script, p_class, member.variable->setter);
				if (error != OK) {
					return error;
				}
			}
			if (member.variable->getter != nullptr) {
				compile_function(error, p_script, p_class, member.variable->getter);
			}
		}
		if (error != OK) {
			return error;
		}
	}

	compile_function(error, p_script, p_class, nullptr);
	if (error != OK) {
		return error;
	}
	if (p_class->onready_used) {
		compile_function(error, p_script, p_class, nullptr, true);
		if (error != OK) {
			return error;
		}
	}

	if (p_class->has_static_data) {
		p_script->static_initializer = make_static_initializer(error, p_script, p_class);
		if (error != OK) {
			return error;
		}
		has_static_data = true;
	}

	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type != KXScriptParser::ClassNode::Member::CLASS) {
			continue;
		}
		KXScript *inner = _get_inner_script(p_script, member.m_class);
		if (inner == nullptr) {
			return ERR_BUG;
		}
		error = compile_class(inner, member.m_class);
		if (error != OK) {
			return error;
		}
		has_static_data = has_static_data || member.m_class->has_static_data;
	}

	// Static storage starts at each typed variable's default.
	for (const KeyValue<StringName, KXScript::MemberInfo> &E : p_script->static_variable_indices) {
		const KXScriptDataType &type = E.value.data_type;
		if (type.kind != KXScriptDataType::BUILTIN || E.value.index < 0 || E.value.index >= p_script->static_variables.size()) {
			continue;
		}
		Variant value;
		if (type.builtin_type == Variant::DICTIONARY && type.has_container_element_types()) {
			const KXScriptDataType value_type = type.has_container_element_type(1) ? type.container_element_types[1] : KXScriptDataType();
			value = Dictionary(Dictionary(), container_type_of(type.container_element_types[0]), container_type_of(value_type));
		} else if (type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) {
			value = Array(Array(), container_type_of(type.container_element_types[0]));
		} else {
			Callable::CallError ce;
			Variant::construct(type.builtin_type, value, nullptr, 0, ce);
		}
		p_script->static_variables.write[E.value.index] = value;
	}

	p_script->valid = true;
	p_script->member_layout_changed();
	return OK;
}

// Call expressions: the one call instruction that fits the callee's shape
// and the runtime types of the base and the arguments. Method-bind calls
// fetch the engine's method at compile time; the validated form also skips
// the argument checks when every argument has exactly the declared type.

#include "modules/kxscript/kxscript_compiler.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_utility_functions.h"

using Parser = KXScriptParser;
using Address = KXScriptCompiler::Address;

// The engine class a value of a native or script type is an instance of.
static StringName class_name_of(const KXScriptDataType &p_type) {
	if (p_type.kind == KXScriptDataType::NATIVE || !p_type.native_type.is_empty()) {
		return p_type.native_type;
	}
	return p_type.script_type ? p_type.script_type->get_instance_base_type() : StringName();
}

// A method-bind call on p_base, validated when the arguments allow it.
static void write_method_bind_call(const KXScriptCompiler &p_compiler, KXScriptCodeGenerator *p_generator, const Address &p_result, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) {
	if (p_compiler.can_use_validated_call(p_method, p_arguments)) {
		p_generator->write_call_method_bind_validated(p_result, p_base, p_method, p_arguments);
	} else {
		p_generator->write_call_method_bind(p_result, p_base, p_method, p_arguments);
	}
}

bool KXScriptCompiler::can_use_validated_call(const MethodBind *p_method, const Vector<Address> &p_arguments) const {
	if (p_method->is_vararg() || p_method->get_argument_count() != p_arguments.size()) {
		// A call that leaves out default arguments is never validated.
		return false;
	}
	MethodInfo info;
	if (!ClassDB::lookup_method_info(p_method->get_instance_class(), p_method->get_name(), &info) || info.arguments.size() != p_arguments.size()) {
		return false;
	}
	int i = 0;
	for (const PropertyInfo &declared : info.arguments) {
		const KXScriptDataType &argument = p_arguments[i++].type;
		if (argument.kind == KXScriptDataType::VARIANT) {
			return false;
		}
		switch (declared.type) {
			case Variant::OBJECT: {
				if (argument.kind == KXScriptDataType::BUILTIN) {
					return false;
				}
				const StringName class_name = class_name_of(argument);
				if (declared.class_name != class_name && !ClassDB::is_parent_class(class_name, declared.class_name)) {
					return false;
				}
			} break;
			case Variant::NIL:
				// A parameter that takes any value checks it when it runs.
				return false;
			default: {
				if (argument.kind != KXScriptDataType::BUILTIN || argument.builtin_type != declared.type) {
					return false;
				}
			} break;
		}
	}
	return true;
}

Address KXScriptCompiler::_compile_call(CodeGenContext &p_context, Error &r_error, const KXScriptParser::CallNode *p_call, bool p_root) {
	KXScriptCodeGenerator *gen = p_context.generator;
	const bool is_awaited = p_call == current_await_operand;

	// An awaited call may give a suspended function state, whatever its type.
	Address result;
	if (!p_root) {
		result = p_context.add_temporary(is_awaited ? KXScriptDataType() : runtime_type_from_parser_type(p_call->datatype, p_context.script));
	}

	Vector<Address> arguments;
	arguments.resize(p_call->arguments.size());
	for (uint32_t i = 0; i < p_call->arguments.size(); i++) {
		arguments.write[i] = compile_expression(p_context, r_error, p_call->arguments[i]);
		if (r_error) {
			return Address();
		}
	}

	const StringName &function_name = p_call->function_name;
	const Parser::ExpressionNode *callee = p_call->callee;
	if (p_call->is_super) {
		gen->write_call_super(result, function_name, arguments);
	} else if (callee->type == Parser::Node::IDENTIFIER) {
		const Variant::Type builtin_type = Parser::builtin_type_from_name(function_name);
		if (builtin_type < Variant::VARIANT_MAX) {
			gen->write_construct(result, builtin_type, arguments);
		} else if (Variant::has_utility_function(function_name)) {
			gen->write_call_utility(result, function_name, arguments);
		} else if (KXScriptUtilityFunctions::function_exists(function_name)) {
			gen->write_call_kxscript_utility(result, function_name, arguments);
		} else {
			// A method of self: the engine class's own, or a script method.
			KXScriptNativeClass *native = p_context.script->native.ptr();
			const StringName native_name = native ? native->get_name() : StringName();
			if (native != nullptr && ClassDB::has_method(native_name, function_name)) {
				write_method_bind_call(*this, gen, result, Address(Address::SELF), ClassDB::get_method(native_name, function_name), arguments);
			} else if (p_call->is_static || p_context.is_static || (p_context.function_node && p_context.function_node->is_static) || function_name == SNAME("new")) {
				if (is_awaited) {
					gen->write_call_async(result, Address(Address::CLASS), function_name, arguments);
				} else {
					gen->write_call(result, Address(Address::CLASS), function_name, arguments);
				}
			} else if (is_awaited) {
				gen->write_call_self_async(result, function_name, arguments);
			} else {
				gen->write_call_self(result, function_name, arguments);
			}
		}
	} else if (callee->type == Parser::Node::SUBSCRIPT) {
		const Parser::SubscriptNode *subscript = static_cast<const Parser::SubscriptNode *>(callee);
		if (!subscript->is_attribute) {
			record_error("Cannot call something that isn't a function.", callee);
			r_error = ERR_COMPILATION_FAILED;
			return Address();
		}
		const Parser::IdentifierNode *base_identifier = subscript->base->type == Parser::Node::IDENTIFIER ? static_cast<const Parser::IdentifierNode *>(subscript->base) : nullptr;
		const Variant::Type base_builtin_type = base_identifier ? Parser::builtin_type_from_name(base_identifier->name) : Variant::VARIANT_MAX;
		const StringName &method_name = subscript->attribute->name;
		if (base_builtin_type < Variant::VARIANT_MAX) {
			gen->write_call_builtin_type_static(result, base_builtin_type, method_name, arguments);
		} else if (base_identifier && base_identifier->source == Parser::IdentifierNode::SOURCE_NATIVE_CLASS && function_name != SNAME("new") && !(Engine::get_singleton() && Engine::get_singleton()->has_singleton(base_identifier->name))) {
			MethodBind *method = ClassDB::get_method(base_identifier->name, method_name);
			if (method != nullptr && can_use_validated_call(method, arguments)) {
				gen->write_call_native_static_validated(result, method, arguments);
			} else {
				gen->write_call_native_static(result, base_identifier->name, method_name, arguments);
			}
		} else {
			Address base = compile_expression(p_context, r_error, subscript->base);
			if (r_error) {
				return Address();
			}
			const KXScriptDataType &base_type = base.type;
			if (is_awaited) {
				gen->write_call_async(result, base, function_name, arguments);
			} else if (base_type.kind == KXScriptDataType::VARIANT) {
				gen->write_call(result, base, function_name, arguments);
			} else if (base_type.kind == KXScriptDataType::BUILTIN) {
				gen->write_call_builtin_type(result, base, base_type.builtin_type, function_name, arguments);
			} else {
				const StringName class_name = class_name_of(base_type);
				if (ClassDB::class_exists(class_name) && ClassDB::is_class_exposed(class_name) && ClassDB::has_method(class_name, function_name)) {
					write_method_bind_call(*this, gen, result, base, ClassDB::get_method(class_name, function_name), arguments);
				} else {
					gen->write_call(result, base, function_name, arguments);
				}
			}
			pop_if_temporary(gen, base);
		}
	} else {
		record_error("Compiler bug (please report): incorrect callee type in call node.", callee);
		r_error = ERR_COMPILATION_FAILED;
		return Address();
	}

	for (const Address &argument : arguments) {
		pop_if_temporary(gen, argument);
	}
	return result;
}

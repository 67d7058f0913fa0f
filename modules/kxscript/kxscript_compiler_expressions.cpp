// The expression compiler: one expression node becomes generator calls and
// the address of its value. Calls, assignments and identifiers have files of
// their own.
//
// Temporaries work as a stack: an expression takes its result temporary
// before it compiles its operands, and releases the operands' temporaries
// (the most recent ones) right after the instruction that consumes them.

#include "modules/kxscript/kxscript_compiler.h"

#include "core/object/class_db.h"
#include "modules/kxscript/kxscript.h"

using Parser = KXScriptParser;
using Address = KXScriptCompiler::Address;

// Releases the temporaries of a list, in list order.
static void release_temporaries(KXScriptCodeGenerator *p_generator, const Vector<Address> &p_addresses) {
	for (const Address &address : p_addresses) {
		KXScriptCompiler::pop_if_temporary(p_generator, address);
	}
}

Address KXScriptCompiler::CodeGenContext::add_temporary(const KXScriptDataType &p_type) {
	uint32_t index = generator->acquire_temporary(p_type);
	return Address(Address::TEMPORARY, index, p_type);
}

Address KXScriptCompiler::CodeGenContext::add_constant(const Variant &p_constant) {
	KXScriptDataType type;
	type.kind = KXScriptDataType::BUILTIN;
	type.builtin_type = p_constant.get_type();
	if (type.builtin_type == Variant::OBJECT) {
		Object *object = p_constant;
		if (object == nullptr) {
			type.builtin_type = Variant::NIL;
		} else {
			type.kind = KXScriptDataType::NATIVE;
			type.native_type = object->get_class_name();
			Ref<Script> script = object->get_script();
			if (script.is_valid()) {
				type.script_type = script.ptr();
				type.kind = Object::cast_to<KXScript>(script.ptr()) ? KXScriptDataType::KXSCRIPT : KXScriptDataType::SCRIPT;
			}
		}
	}
	return Address(Address::CONSTANT, generator->intern_constant(p_constant), type);
}

void KXScriptCompiler::record_error(const String &p_message, const KXScriptParser::Node *p_node) {
	if (!error_message.is_empty()) {
		return;
	}
	error_message = p_message;
	error_line = p_node ? p_node->start_line : 0;
	error_column = p_node ? p_node->start_column : 0;
}

Address KXScriptCompiler::compile_expression(CodeGenContext &p_context, Error &r_error, const KXScriptParser::ExpressionNode *p_expression, bool p_root, bool p_initializer) {
	// A folded constant needs no code, except a script class used as a value.
	if (p_expression->is_constant && !(p_expression->datatype.is_meta_type && p_expression->datatype.kind == Parser::DataType::CLASS)) {
		return p_context.add_constant(p_expression->reduced_value);
	}

	switch (p_expression->type) {
		case Parser::Node::LITERAL:
			return p_context.add_constant(static_cast<const Parser::LiteralNode *>(p_expression)->value);
		case Parser::Node::PRELOAD: {
			const Ref<Resource> &resource = static_cast<const Parser::PreloadNode *>(p_expression)->resource;
			return p_context.add_constant(resource.is_valid() ? Variant(resource.ptr()) : Variant());
		}
		case Parser::Node::SELF: {
			if (p_context.function_node && p_context.function_node->is_static) {
				record_error("'self' not present in static function.", p_expression);
				r_error = ERR_COMPILATION_FAILED;
				return Address();
			}
			return Address(Address::SELF);
		}
		case Parser::Node::ARRAY:
			return _compile_array(p_context, r_error, static_cast<const Parser::ArrayNode *>(p_expression));
		case Parser::Node::DICTIONARY:
			return _compile_dictionary(p_context, r_error, static_cast<const Parser::DictionaryNode *>(p_expression));
		case Parser::Node::GET_NODE:
			return _compile_get_node(p_context, static_cast<const Parser::GetNodeNode *>(p_expression));
		case Parser::Node::AWAIT:
			return _compile_await(p_context, r_error, static_cast<const Parser::AwaitNode *>(p_expression));
		case Parser::Node::UNARY_OP:
			return _compile_unary(p_context, r_error, static_cast<const Parser::UnaryOpNode *>(p_expression));
		case Parser::Node::BINARY_OP:
			return _compile_binary(p_context, r_error, static_cast<const Parser::BinaryOpNode *>(p_expression));
		case Parser::Node::TERNARY_OP:
			return _compile_ternary(p_context, r_error, static_cast<const Parser::TernaryOpNode *>(p_expression));
		case Parser::Node::TYPE_TEST:
			return _compile_type_test(p_context, r_error, static_cast<const Parser::TypeTestNode *>(p_expression));
		case Parser::Node::CAST:
			return _compile_cast(p_context, r_error, static_cast<const Parser::CastNode *>(p_expression));
		case Parser::Node::SUBSCRIPT:
			return _compile_subscript(p_context, r_error, static_cast<const Parser::SubscriptNode *>(p_expression));
		case Parser::Node::LAMBDA:
			return _compile_lambda(p_context, r_error, static_cast<const Parser::LambdaNode *>(p_expression));
		case Parser::Node::CALL:
			return _compile_call(p_context, r_error, static_cast<const Parser::CallNode *>(p_expression), p_root);
		case Parser::Node::ASSIGNMENT:
			return _compile_assignment(p_context, r_error, static_cast<const Parser::AssignmentNode *>(p_expression));
		case Parser::Node::IDENTIFIER:
			return _compile_identifier(p_context, r_error, static_cast<const Parser::IdentifierNode *>(p_expression), p_initializer);
		default:
			break;
	}
	record_error("Compiler bug (please report): Unexpected node in parse tree while parsing expression.", p_expression);
	r_error = ERR_COMPILATION_FAILED;
	return Address();
}

Address KXScriptCompiler::_compile_array(CodeGenContext &p_context, Error &r_error, const KXScriptParser::ArrayNode *p_array) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_array->datatype, p_context.script));
	Vector<Address> elements;
	elements.resize(p_array->elements.size());
	for (uint32_t i = 0; i < p_array->elements.size(); i++) {
		elements.write[i] = compile_expression(p_context, r_error, p_array->elements[i]);
		if (r_error) {
			return Address();
		}
	}
	if (result.type.has_container_element_type(0)) {
		gen->write_construct_typed_array(result, result.type.get_container_element_type(0), elements);
	} else {
		gen->write_construct_array(result, elements);
	}
	release_temporaries(gen, elements);
	return result;
}

Address KXScriptCompiler::_compile_dictionary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::DictionaryNode *p_dictionary) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_dictionary->datatype, p_context.script));
	Vector<Address> entries;
	for (const Parser::DictionaryNode::Pair &pair : p_dictionary->elements) {
		// { name = value } keys are names, whatever the key expression is.
		if (p_dictionary->style == Parser::DictionaryNode::KEY_EQUALS) {
			entries.push_back(p_context.add_constant(StringName(pair.key->reduced_value)));
		} else {
			Address key = compile_expression(p_context, r_error, pair.key);
			if (r_error) {
				return Address();
			}
			entries.push_back(key);
		}
		Address value = compile_expression(p_context, r_error, pair.value);
		if (r_error) {
			return Address();
		}
		entries.push_back(value);
	}
	if (result.type.has_container_element_types()) {
		gen->write_construct_typed_dictionary(result, result.type.get_container_element_type_or_variant(0), result.type.get_container_element_type_or_variant(1), entries);
	} else {
		gen->write_construct_dictionary(result, entries);
	}
	release_temporaries(gen, entries);
	return result;
}

Address KXScriptCompiler::_compile_get_node(CodeGenContext &p_context, const KXScriptParser::GetNodeNode *p_get_node) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Vector<Address> arguments;
	arguments.push_back(p_context.add_constant(NodePath(p_get_node->full_path)));
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_get_node->datatype, p_context.script));
	MethodBind *get_node = ClassDB::get_method(SNAME("Node"), SNAME("get_node"));
	if (get_node != nullptr) {
		gen->write_call_method_bind_validated(result, Address(Address::SELF), get_node, arguments);
	} else {
		// Without the engine's node class the method is found when it runs.
		gen->write_call(result, Address(Address::SELF), SNAME("get_node"), arguments);
	}
	return result;
}

Address KXScriptCompiler::_compile_await(CodeGenContext &p_context, Error &r_error, const KXScriptParser::AwaitNode *p_await) {
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_await->datatype, p_context.script));
	const Parser::ExpressionNode *previous = current_await_operand;
	current_await_operand = p_await->to_await;
	Address argument = compile_expression(p_context, r_error, p_await->to_await);
	current_await_operand = previous;
	if (r_error) {
		return Address();
	}
	p_context.generator->write_await(result, argument);
	pop_if_temporary(p_context.generator, argument);
	return result;
}

Address KXScriptCompiler::_compile_unary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::UnaryOpNode *p_unary) {
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_unary->datatype, p_context.script));
	Address operand = compile_expression(p_context, r_error, p_unary->operand);
	if (r_error) {
		return Address();
	}
	p_context.generator->write_unary_operator(result, p_unary->variant_op, operand);
	pop_if_temporary(p_context.generator, operand);
	return result;
}

Address KXScriptCompiler::_compile_binary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::BinaryOpNode *p_binary) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_binary->datatype, p_context.script));
	// Both operands are compiled even when the left one failed: the error
	// code set by it fails the whole function anyway.
	Address left;
	Address right;
	switch (p_binary->operation) {
		case Parser::BinaryOpNode::OP_LOGIC_AND: {
			left = compile_expression(p_context, r_error, p_binary->left_operand);
			gen->write_and_left_operand(left);
			right = compile_expression(p_context, r_error, p_binary->right_operand);
			gen->write_and_right_operand(right);
			gen->write_and_end(result);
		} break;
		case Parser::BinaryOpNode::OP_LOGIC_OR: {
			left = compile_expression(p_context, r_error, p_binary->left_operand);
			gen->write_or_left_operand(left);
			right = compile_expression(p_context, r_error, p_binary->right_operand);
			gen->write_or_right_operand(right);
			gen->write_or_end(result);
		} break;
		default: {
			left = compile_expression(p_context, r_error, p_binary->left_operand);
			right = compile_expression(p_context, r_error, p_binary->right_operand);
			gen->write_binary_operator(result, p_binary->variant_op, left, right);
		} break;
	}
	pop_if_temporary(gen, right);
	pop_if_temporary(gen, left);
	return result;
}

Address KXScriptCompiler::_compile_ternary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::TernaryOpNode *p_ternary) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_ternary->datatype, p_context.script));
	gen->begin_ternary(result);

	Address condition = compile_expression(p_context, r_error, p_ternary->condition);
	if (r_error) {
		return Address();
	}
	gen->write_ternary_condition(condition);
	pop_if_temporary(gen, condition);

	Address true_value = compile_expression(p_context, r_error, p_ternary->true_expr);
	if (r_error) {
		return Address();
	}
	gen->write_ternary_true_expression(true_value);
	pop_if_temporary(gen, true_value);

	Address false_value = compile_expression(p_context, r_error, p_ternary->false_expr);
	if (r_error) {
		return Address();
	}
	gen->write_ternary_false_expression(false_value);
	pop_if_temporary(gen, false_value);

	gen->end_ternary();
	return result;
}

Address KXScriptCompiler::_compile_type_test(CodeGenContext &p_context, Error &r_error, const KXScriptParser::TypeTestNode *p_type_test) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_type_test->datatype, p_context.script));
	Address operand = compile_expression(p_context, r_error, p_type_test->operand);
	KXScriptDataType tested = runtime_type_from_parser_type(p_type_test->test_datatype, p_context.script, false);
	if (r_error) {
		return Address();
	}
	if (tested.kind != KXScriptDataType::VARIANT) {
		gen->write_type_test(result, operand, tested);
	} else {
		// Every value is a Variant.
		gen->write_assign_true(result);
	}
	pop_if_temporary(gen, operand);
	return result;
}

Address KXScriptCompiler::_compile_cast(CodeGenContext &p_context, Error &r_error, const KXScriptParser::CastNode *p_cast) {
	KXScriptDataType cast_type = runtime_type_from_parser_type(p_cast->datatype, p_context.script, false);
	if (cast_type.kind == KXScriptDataType::VARIANT) {
		// A cast to an unknown type converts nothing.
		return compile_expression(p_context, r_error, p_cast->operand);
	}
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(cast_type);
	Address operand = compile_expression(p_context, r_error, p_cast->operand);
	gen->write_cast(result, operand, cast_type);
	pop_if_temporary(gen, operand);
	return result;
}

Address KXScriptCompiler::_compile_subscript(CodeGenContext &p_context, Error &r_error, const KXScriptParser::SubscriptNode *p_subscript) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_subscript->datatype, p_context.script));
	Address base = compile_expression(p_context, r_error, p_subscript->base);
	if (r_error) {
		return Address();
	}

	Address index;
	if (p_subscript->is_attribute) {
		const StringName &name = p_subscript->attribute->name;
		if (p_subscript->base->type == Parser::Node::SELF && p_context.script) {
			const KXScript::MemberInfo *member = p_context.script->member_indices.getptr(name);
			if (member != nullptr && member->getter.is_empty()) {
				// A plain member of self is read in place.
				gen->pop_temporary();
				return Address(Address::MEMBER, member->index, result.type);
			}
		}
		gen->write_get_named(result, name, base);
	} else if (p_subscript->index->is_constant && p_subscript->index->reduced_value.get_type() == Variant::STRING_NAME) {
		gen->write_get_named(result, p_subscript->index->reduced_value, base);
	} else {
		index = compile_expression(p_context, r_error, p_subscript->index);
		if (r_error) {
			return Address();
		}
		gen->write_get_keyed(result, index, base);
	}
	pop_if_temporary(gen, index);
	pop_if_temporary(gen, base);
	return result;
}

Address KXScriptCompiler::_compile_lambda(CodeGenContext &p_context, Error &r_error, const KXScriptParser::LambdaNode *p_lambda) {
	KXScriptCodeGenerator *gen = p_context.generator;
	Address result = p_context.add_temporary(runtime_type_from_parser_type(p_lambda->datatype, p_context.script));
	Vector<Address> captures;
	captures.resize(p_lambda->captures.size());
	for (uint32_t i = 0; i < p_lambda->captures.size(); i++) {
		captures.write[i] = compile_expression(p_context, r_error, p_lambda->captures[i]);
		if (r_error) {
			return Address();
		}
	}

	KXScriptFunction *function = compile_function(r_error, p_context.script, p_context.class_node, p_lambda->function, false, true);
	if (r_error) {
		return Address();
	}
	KXScript::LambdaInfo &info = p_context.script->lambda_info[function];
	info.capture_count = captures.size();
	info.use_self = p_lambda->use_self;

	gen->write_create_lambda(result, function, captures, p_lambda->use_self);
	release_temporaries(gen, captures);
	return result;
}

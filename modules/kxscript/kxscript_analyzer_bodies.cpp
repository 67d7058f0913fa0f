// Function bodies, suites and returns: the statement walk of every function,
// return types checked against the declared type or inferred from the
// returns, assertions, and the bodies of lambdas queued on the way (whose
// captures become their leading parameters).

#include "modules/kxscript/kxscript_analyzer.h"

using DataType = KXScriptParser::DataType;

static bool is_void_type(const DataType &p_type) {
	return p_type.kind == DataType::BUILTIN && p_type.builtin_type == Variant::NIL;
}

static DataType declared_void_type() {
	DataType result;
	result.kind = DataType::BUILTIN;
	result.builtin_type = Variant::NIL;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.is_constant = true;
	return result;
}

void KXScriptAnalyzer::resolve_function_body(FunctionNode *p_function, bool p_is_lambda) {
	if (p_function->resolved_body) {
		return;
	}
	p_function->resolved_body = true;

	if (p_function->body == nullptr || p_function->body->statements.is_empty()) {
		if (p_function->source_lambda != nullptr) {
			push_error(R"(A lambda function must have a ":" followed by a body.)", p_function);
		} else if (!p_function->is_abstract) {
			push_error(R"(A function must either have a ":" followed by a body, or be marked as "@abstract".)", p_function);
		}
		return;
	}
	if (p_function->is_abstract) {
		push_error("An abstract function cannot have a body.", p_function->body);
		return;
	}

	FunctionNode *previous_function = parser->current_function;
	const bool previous_static_context = in_static_context;
	parser->current_function = p_function;
	in_static_context = p_function->is_static;

	resolve_suite(p_function->body);

	const DataType body_type = p_function->body->datatype;
	if (!p_function->datatype.is_hard_type()) {
		if (body_type.is_set()) {
			// The return type is inferred from the returns.
			p_function->datatype = body_type;
		}
	} else if (!is_void_type(p_function->datatype) && !p_function->body->has_return) {
		const bool is_constructor = p_function->identifier != nullptr && p_function->identifier->name == SNAME("_init");
		if (p_is_lambda || !is_constructor) {
			if (p_function->return_type != nullptr) {
				push_error("Not all code paths return a value.", p_function->return_type);
			} else {
				push_error("Not all code paths return a value.", p_function);
			}
		}
	}

	parser->current_function = previous_function;
	in_static_context = previous_static_context;
}

// The data type a statement adds to its suite's merged type; null for none.
static const DataType *statement_contribution(const KXScriptParser::Node *p_statement) {
	switch (p_statement->type) {
		case KXScriptParser::Node::RETURN:
			return &static_cast<const KXScriptParser::ReturnNode *>(p_statement)->datatype;
		case KXScriptParser::Node::IF: {
			const KXScriptParser::IfNode *if_node = static_cast<const KXScriptParser::IfNode *>(p_statement);
			return if_node->true_block != nullptr ? &if_node->true_block->datatype : nullptr;
		}
		case KXScriptParser::Node::FOR: {
			const KXScriptParser::ForNode *for_node = static_cast<const KXScriptParser::ForNode *>(p_statement);
			return for_node->loop != nullptr ? &for_node->loop->datatype : nullptr;
		}
		case KXScriptParser::Node::WHILE: {
			const KXScriptParser::WhileNode *while_node = static_cast<const KXScriptParser::WhileNode *>(p_statement);
			return while_node->loop != nullptr ? &while_node->loop->datatype : nullptr;
		}
		default:
			return nullptr;
	}
}

void KXScriptAnalyzer::resolve_statement(Node *p_statement, bool p_is_root) {
	switch (p_statement->type) {
		case Node::ANNOTATION:
			resolve_annotation(static_cast<AnnotationNode *>(p_statement));
			break;
		case Node::ASSERT: {
			KXScriptParser::AssertNode *assert = static_cast<KXScriptParser::AssertNode *>(p_statement);
			if (assert->condition != nullptr) {
				reduce_expression(assert->condition);
			}
			if (assert->message != nullptr) {
				reduce_expression(assert->message);
				const DataType &message_type = assert->message->datatype;
				if (!message_type.has_no_type() && !(message_type.kind == DataType::BUILTIN && message_type.builtin_type == Variant::STRING)) {
					push_error("Expected string for assert error message.", assert->message);
				}
			}
		} break;
		case Node::CLASS: {
			ClassNode *inner = static_cast<ClassNode *>(p_statement);
			if (resolve_class_inheritance_tree(inner) == OK) {
				resolve_class_interface_tree(inner);
				resolve_class_body_tree(inner);
			}
		} break;
		case Node::CONSTANT:
			resolve_assignable(static_cast<AssignableNode *>(p_statement), "constant");
			break;
		case Node::FOR:
			resolve_for(static_cast<ForNode *>(p_statement));
			break;
		case Node::IF: {
			KXScriptParser::IfNode *if_node = static_cast<KXScriptParser::IfNode *>(p_statement);
			if (if_node->condition != nullptr) {
				reduce_expression(if_node->condition);
			}
			if (if_node->true_block != nullptr) {
				resolve_suite(if_node->true_block);
			}
			if (if_node->false_block != nullptr) {
				resolve_suite(if_node->false_block);
			}
		} break;
		case Node::MATCH: {
			KXScriptParser::MatchNode *match = static_cast<KXScriptParser::MatchNode *>(p_statement);
			if (match->test != nullptr) {
				reduce_expression(match->test);
			}
			for (MatchBranchNode *branch : match->branches) {
				resolve_match_branch(branch, match->test);
			}
		} break;
		case Node::MATCH_BRANCH:
			resolve_match_branch(static_cast<MatchBranchNode *>(p_statement), nullptr);
			break;
		case Node::PARAMETER:
			resolve_assignable(static_cast<AssignableNode *>(p_statement), "parameter");
			break;
		case Node::PATTERN:
			resolve_match_pattern(static_cast<PatternNode *>(p_statement), nullptr);
			break;
		case Node::RETURN:
			resolve_return(static_cast<ReturnNode *>(p_statement));
			break;
		case Node::SUITE:
			resolve_suite(static_cast<SuiteNode *>(p_statement));
			break;
		case Node::TYPE:
			resolve_datatype(static_cast<TypeNode *>(p_statement));
			break;
		case Node::VARIABLE:
			resolve_assignable(static_cast<AssignableNode *>(p_statement), "variable");
			break;
		case Node::WHILE: {
			KXScriptParser::WhileNode *while_node = static_cast<KXScriptParser::WhileNode *>(p_statement);
			if (while_node->condition != nullptr) {
				reduce_expression(while_node->condition);
			}
			if (while_node->loop != nullptr) {
				resolve_suite(while_node->loop);
			}
		} break;
		case Node::BREAK:
		case Node::BREAKPOINT:
		case Node::CONTINUE:
		case Node::ENUM:
		case Node::FUNCTION:
		case Node::PASS:
		case Node::SIGNAL:
			break;
		default:
			if (p_statement->is_expression()) {
				reduce_expression(static_cast<ExpressionNode *>(p_statement), p_is_root);
			}
			break;
	}
}

void KXScriptAnalyzer::resolve_suite(SuiteNode *p_suite, bool p_is_root) {
	for (Node *statement : p_suite->statements) {
		if (statement == nullptr) {
			continue;
		}
		for (AnnotationNode *annotation : statement->annotations) {
			resolve_annotation(annotation);
			annotation->apply(parser, statement, nullptr);
		}

		resolve_statement(statement, p_is_root);
		resolve_pending_lambda_bodies();

		const DataType *contribution = statement_contribution(statement);
		if (contribution == nullptr) {
			continue;
		}
		if (!p_suite->datatype.is_set() || p_suite->datatype == *contribution) {
			p_suite->datatype = *contribution;
			p_suite->datatype.type_source = DataType::INFERRED;
		} else {
			// Mixed types.
			p_suite->datatype.kind = DataType::VARIANT;
			p_suite->datatype.type_source = DataType::UNDETECTED;
		}
	}
}

void KXScriptAnalyzer::resolve_return(ReturnNode *p_return) {
	FunctionNode *function = parser->current_function;
	DataType expected_type;
	if (function != nullptr) {
		expected_type = function->datatype;
	}
	DataType result;

	if (p_return->return_value != nullptr) {
		ExpressionNode *value = p_return->return_value;
		if (function != nullptr && expected_type.is_hard_type() && expected_type.kind == DataType::BUILTIN && is_void_type(expected_type)) {
			if (value->type == Node::CALL) {
				// A void function may end with the call it returns.
				reduce_call(static_cast<CallNode *>(value), false, true);
			} else {
				reduce_expression(value);
				push_error("A void function cannot return a value.", p_return);
			}
			p_return->void_return = true;
			result = declared_void_type();
		} else {
			reduce_expression(value);
			if (function != nullptr) {
				if (value->type == Node::ARRAY && expected_type.has_container_element_type(0)) {
					apply_array_literal_element_type(static_cast<ArrayNode *>(value), expected_type.get_container_element_type(0));
				} else if (value->type == Node::DICTIONARY && expected_type.has_container_element_types()) {
					apply_dictionary_literal_element_types(static_cast<DictionaryNode *>(value), expected_type.get_container_element_type_or_variant(0), expected_type.get_container_element_type_or_variant(1));
				}
				if (expected_type.is_hard_type() && value->is_constant) {
					convert_constant_expression(value, expected_type, "return");
				}
			}
			result = value->datatype;
		}
	} else {
		result = declared_void_type();
	}

	if (function != nullptr && expected_type.is_hard_type() && !expected_type.is_variant()) {
		if (result.is_variant() || !result.is_hard_type()) {
			p_return->use_conversion_assign = true;
		} else if (!check_type_compatibility(expected_type, result, true, p_return)) {
			if (check_type_compatibility(result, expected_type, false)) {
				p_return->use_conversion_assign = true;
			} else {
				push_error(vformat(R"(Cannot return value of type "%s" because the function return type is "%s".)", result.to_string(), expected_type.to_string()), p_return);
			}
		} else if (!check_type_compatibility(expected_type, result, false)) {
			p_return->use_conversion_assign = true;
		}
	}

	p_return->datatype = result;
}

void KXScriptAnalyzer::resolve_pending_lambda_bodies() {
	if (pending_lambda_bodies.is_empty()) {
		return;
	}
	// Lambdas queued while these bodies are resolved start a new list.
	const LocalVector<LambdaNode *> lambdas = pending_lambda_bodies;
	pending_lambda_bodies.clear();
	LambdaNode *previous_lambda = enclosing_lambda;
	const bool previous_static_context = in_static_context;

	for (LambdaNode *lambda : lambdas) {
		enclosing_lambda = lambda;
		FunctionNode *function = lambda->function;
		in_static_context = function->is_static;
		resolve_function_body(function, true);

		const uint32_t capture_count = lambda->captures.size();
		if (capture_count == 0) {
			continue;
		}
		// The captures become the function's first parameters.
		const uint32_t old_count = function->parameters.size();
		function->parameters.resize(old_count + capture_count);
		for (int i = int(old_count) - 1; i >= 0; i--) {
			KXScriptParser::ParameterNode *parameter = function->parameters[i];
			function->parameters[i + capture_count] = parameter;
			function->parameters_indices[parameter->identifier->name] = i + capture_count;
		}
		for (uint32_t i = 0; i < capture_count; i++) {
			IdentifierNode *capture = lambda->captures[i];
			KXScriptParser::ParameterNode *parameter = parser->new_parameter_node();
			parameter->identifier = capture;
			parameter->usage_count = capture->usage_count;
			parameter->datatype = capture->datatype;
			function->parameters[i] = parameter;
			function->parameters_indices[capture->name] = i;
		}
	}

	enclosing_lambda = previous_lambda;
	in_static_context = previous_static_context;
}

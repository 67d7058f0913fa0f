// For loops and match patterns: the loop variable's type from what is
// iterated (with the conversion flag the compiler reads) and the checks of
// match branches and their patterns.

#include "modules/kxscript/kxscript_analyzer.h"

using DataType = KXScriptParser::DataType;

static DataType builtin_element(Variant::Type p_type, DataType::TypeSource p_source) {
	DataType result;
	result.kind = DataType::BUILTIN;
	result.builtin_type = p_type;
	result.type_source = p_source;
	return result;
}

DataType KXScriptAnalyzer::iterated_element_type(ExpressionNode *p_list) {
	const DataType list_type = p_list->datatype;
	DataType element;
	if (list_type.is_variant()) {
		element.kind = DataType::VARIANT;
		return element;
	}
	if (list_type.has_container_element_types()) {
		element = list_type.get_container_element_type(0);
		element.type_source = list_type.type_source;
		return element;
	}
	if (list_type.kind == DataType::BUILTIN) {
		const Variant::Type packed_element = KXScriptParser::packed_array_element_type(list_type.builtin_type);
		if (packed_element != Variant::NIL) {
			return builtin_element(packed_element, list_type.type_source);
		}
	}
	switch (list_type.builtin_type) {
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::STRING:
			return builtin_element(list_type.builtin_type, list_type.type_source);
		case Variant::VECTOR2:
		case Variant::VECTOR3:
			return builtin_element(Variant::FLOAT, list_type.type_source);
		case Variant::VECTOR2I:
		case Variant::VECTOR3I:
			return builtin_element(Variant::INT, list_type.type_source);
		case Variant::OBJECT: {
			DataType return_type;
			List<DataType> parameter_types;
			int default_arg_count = 0;
			uint32_t method_flags = 0;
			if (get_function_signature(p_list, false, list_type, SNAME("_iter_get"), return_type, parameter_types, default_arg_count, method_flags)) {
				element = return_type;
				element.type_source = list_type.type_source;
			} else if (!list_type.is_hard_type()) {
				element.kind = DataType::VARIANT;
			} else {
				push_error(vformat(R"(Unable to iterate on object of type "%s".)", list_type.to_string()), p_list);
			}
			return element;
		}
		case Variant::DICTIONARY:
		case Variant::ARRAY:
			element.kind = DataType::VARIANT;
			return element;
		default:
			if (!list_type.is_hard_type()) {
				element.kind = DataType::VARIANT;
			} else {
				push_error(vformat(R"(Unable to iterate on value of type "%s".)", list_type.to_string()), p_list);
			}
			return element;
	}
}

void KXScriptAnalyzer::resolve_for(ForNode *p_for) {
	DataType list_type;
	DataType element_type;

	if (p_for->list != nullptr) {
		reduce_expression(p_for->list);
		CallNode *call = p_for->list->type == Node::CALL ? static_cast<CallNode *>(p_for->list) : nullptr;
		if (call != nullptr && call->callee != nullptr && call->callee->type == Node::IDENTIFIER && static_cast<IdentifierNode *>(call->callee)->name == SNAME("range")) {
			if (call->arguments.is_empty()) {
				push_error("Invalid call for \"range()\" function. Expected at least 1 argument, none given.", call);
			} else if (call->arguments.size() > 3) {
				push_error(vformat("Invalid call for \"range()\" function. Expected at most 3 arguments, %d given.", (int)call->arguments.size()), call);
			}
			element_type = builtin_element(Variant::INT, DataType::ANNOTATED_INFERRED);
			list_type = call->datatype;
		} else {
			list_type = p_for->list->datatype;
			element_type = iterated_element_type(p_for->list);
		}
	}

	if (p_for->variable != nullptr && p_for->type_specifier != nullptr) {
		const DataType declared = value_type_from_meta_type(resolve_datatype(p_for->type_specifier));
		if (!declared.is_variant()) {
			if (element_type.is_variant() || !element_type.is_hard_type()) {
				p_for->use_conversion_assign = true;
			} else if (!check_type_compatibility(declared, element_type, true)) {
				if (check_type_compatibility(element_type, declared, false)) {
					// A supertype: checked while the loop runs.
					p_for->use_conversion_assign = true;
				} else {
					push_error(vformat(R"(Unable to iterate on value of type "%s" with variable of type "%s".)", list_type.to_string(), declared.to_string()), p_for->type_specifier);
				}
			} else if (!check_type_compatibility(declared, element_type, false)) {
				p_for->use_conversion_assign = true;
			}

			if (p_for->list != nullptr && p_for->list->type == Node::DICTIONARY) {
				apply_dictionary_literal_element_types(static_cast<DictionaryNode *>(p_for->list), declared, DataType::get_variant_type());
			} else if (p_for->list != nullptr && p_for->list->type == Node::ARRAY) {
				apply_array_literal_element_type(static_cast<ArrayNode *>(p_for->list), declared);
			}
		}
		p_for->variable->datatype = declared;
	} else if (p_for->variable != nullptr) {
		p_for->variable->datatype = element_type;
	}

	if (p_for->loop != nullptr) {
		resolve_suite(p_for->loop);
	}
}

void KXScriptAnalyzer::resolve_match_branch(MatchBranchNode *p_match_branch, ExpressionNode *p_match_test) {
	for (AnnotationNode *annotation : p_match_branch->annotations) {
		resolve_annotation(annotation);
		annotation->apply(parser, p_match_branch, nullptr);
	}
	for (PatternNode *pattern : p_match_branch->patterns) {
		resolve_match_pattern(pattern, p_match_test);
	}
	if (p_match_branch->guard_body != nullptr) {
		resolve_suite(p_match_branch->guard_body, false);
	}
	if (p_match_branch->block != nullptr) {
		resolve_suite(p_match_branch->block);
	}
}

void KXScriptAnalyzer::resolve_match_pattern(PatternNode *p_match_pattern, ExpressionNode *p_match_test) {
	if (p_match_pattern == nullptr) {
		return;
	}
	switch (p_match_pattern->pattern_type) {
		case PatternNode::PT_LITERAL:
			if (p_match_pattern->literal != nullptr) {
				reduce_literal(p_match_pattern->literal);
			}
			break;
		case PatternNode::PT_EXPRESSION: {
			ExpressionNode *expression = p_match_pattern->expression;
			if (expression == nullptr) {
				break;
			}
			reduce_expression(expression);
			if (expression->is_constant) {
				break;
			}
			// Not constant: only a name or a chain of attribute accesses ("A.B") fits.
			const Node *walk = expression;
			while (walk != nullptr && walk->type == Node::SUBSCRIPT) {
				const SubscriptNode *subscript = static_cast<const SubscriptNode *>(walk);
				walk = subscript->is_attribute ? subscript->base : nullptr;
			}
			if (walk == nullptr || walk->type != Node::IDENTIFIER) {
				push_error(R"(Expression in match pattern must be a constant expression, an identifier, or an attribute access ("A.B").)", walk);
			}
		} break;
		case PatternNode::PT_BIND:
			if (p_match_pattern->bind != nullptr) {
				if (p_match_test != nullptr) {
					p_match_pattern->bind->datatype = p_match_test->datatype;
				} else {
					DataType variant;
					variant.kind = DataType::VARIANT;
					p_match_pattern->bind->datatype = variant;
				}
			}
			break;
		case PatternNode::PT_ARRAY:
			for (PatternNode *sub_pattern : p_match_pattern->array) {
				resolve_match_pattern(sub_pattern, nullptr);
			}
			break;
		case PatternNode::PT_DICTIONARY:
			for (const PatternNode::Pair &pair : p_match_pattern->dictionary) {
				if (pair.key != nullptr) {
					reduce_expression(pair.key);
					if (!pair.key->is_constant) {
						push_error("Expression in dictionary pattern key must be a constant.", pair.key);
					}
				}
				resolve_match_pattern(pair.value_pattern, nullptr);
			}
			break;
		default:
			break;
	}
}

// Expression reduction: the one entry that types every expression, and the
// reductions of casts, dictionary literals, node shorthands, lambdas,
// literals, preloads, self, ternaries and type tests.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"

using DataType = KXScriptParser::DataType;

void KXScriptAnalyzer::reduce_expression(ExpressionNode *p_expression, bool p_is_root) {
	if (p_expression == nullptr || p_expression->reduced) {
		return;
	}
	p_expression->reduced = true;

	switch (p_expression->type) {
		case Node::ARRAY:
			reduce_array(static_cast<ArrayNode *>(p_expression));
			break;
		case Node::ASSIGNMENT:
			reduce_assignment(static_cast<AssignmentNode *>(p_expression));
			break;
		case Node::AWAIT:
			reduce_await(static_cast<AwaitNode *>(p_expression));
			break;
		case Node::BINARY_OP:
			reduce_binary_op(static_cast<BinaryOpNode *>(p_expression));
			break;
		case Node::CALL:
			reduce_call(static_cast<CallNode *>(p_expression), false, p_is_root);
			break;
		case Node::CAST:
			reduce_cast(static_cast<CastNode *>(p_expression));
			break;
		case Node::DICTIONARY:
			reduce_dictionary(static_cast<DictionaryNode *>(p_expression));
			break;
		case Node::GET_NODE:
			reduce_get_node(static_cast<GetNodeNode *>(p_expression));
			break;
		case Node::IDENTIFIER:
			reduce_identifier(static_cast<IdentifierNode *>(p_expression), false);
			break;
		case Node::LAMBDA:
			reduce_lambda(static_cast<LambdaNode *>(p_expression));
			break;
		case Node::LITERAL:
			reduce_literal(static_cast<LiteralNode *>(p_expression));
			break;
		case Node::PRELOAD:
			reduce_preload(static_cast<PreloadNode *>(p_expression));
			break;
		case Node::SELF:
			reduce_self(static_cast<SelfNode *>(p_expression));
			break;
		case Node::SUBSCRIPT:
			reduce_subscript(static_cast<SubscriptNode *>(p_expression), false);
			break;
		case Node::TERNARY_OP:
			reduce_ternary_op(static_cast<TernaryOpNode *>(p_expression), p_is_root);
			break;
		case Node::TYPE_TEST:
			reduce_type_test(static_cast<TypeTestNode *>(p_expression));
			break;
		case Node::UNARY_OP:
			reduce_unary_op(static_cast<UnaryOpNode *>(p_expression));
			break;
		default:
			ERR_PRINT("Reaching unreachable case");
			return;
	}

	// A reduction that stopped before typing its node reported why; the node
	// goes on as an untyped value.
	if (p_expression->datatype.kind == DataType::UNRESOLVED) {
		p_expression->datatype = make_variant_type();
	}
}

void KXScriptAnalyzer::reduce_cast(CastNode *p_cast) {
	ExpressionNode *operand = p_cast->operand;
	reduce_expression(operand);
	const DataType cast_type = value_type_from_meta_type(resolve_datatype(p_cast->cast_type));
	if (!cast_type.is_set()) {
		return;
	}
	p_cast->datatype = cast_type;
	if (operand == nullptr) {
		return;
	}

	if (operand->is_constant) {
		convert_constant_expression(operand, cast_type, "cast", true);
		if (cast_type.kind == DataType::VARIANT || operand->datatype == cast_type) {
			p_cast->is_constant = true;
			p_cast->reduced_value = operand->reduced_value;
		}
	}

	if (operand->type == Node::ARRAY && cast_type.has_container_element_type(0)) {
		apply_array_literal_element_type(static_cast<ArrayNode *>(operand), cast_type.get_container_element_type(0));
	}
	if (operand->type == Node::DICTIONARY && cast_type.has_container_element_types()) {
		apply_dictionary_literal_element_types(static_cast<DictionaryNode *>(operand), cast_type.get_container_element_type_or_variant(0), cast_type.get_container_element_type_or_variant(1));
	}

	if (cast_type.kind == DataType::VARIANT) {
		return;
	}
	const DataType op_type = operand->datatype;
	if (op_type.is_variant() || !op_type.is_hard_type()) {
		return;
	}
	bool valid = false;
	if (op_type.builtin_type == Variant::INT && cast_type.kind == DataType::ENUM) {
		valid = true;
	} else if (op_type.kind == DataType::ENUM && cast_type.builtin_type == Variant::INT) {
		valid = true;
	} else if (op_type.kind == DataType::BUILTIN && cast_type.kind == DataType::BUILTIN) {
		valid = Variant::can_convert(op_type.builtin_type, cast_type.builtin_type);
	} else if (op_type.kind != DataType::BUILTIN && cast_type.kind != DataType::BUILTIN) {
		valid = check_type_compatibility(cast_type, op_type) || check_type_compatibility(op_type, cast_type);
	}
	if (!valid) {
		push_error(vformat(R"(Invalid cast. Cannot convert from "%s" to "%s".)", op_type.to_string(), cast_type.to_string()), p_cast->cast_type);
	}
}

void KXScriptAnalyzer::reduce_dictionary(DictionaryNode *p_dictionary) {
	// One map per literal: a String and a StringName of one text are the
	// same key, an int and a float are not.
	HashMap<Variant, const ExpressionNode *, VariantHasher, VariantComparator> first_use;
	for (const DictionaryNode::Pair &pair : p_dictionary->elements) {
		if (p_dictionary->style == DictionaryNode::KEY_COLON) {
			reduce_expression(pair.key);
		}
		reduce_expression(pair.value);
		if (pair.key == nullptr || !pair.key->is_constant) {
			continue;
		}
		const ExpressionNode *const *first = first_use.getptr(pair.key->reduced_value);
		if (first != nullptr) {
			const int line = *first != nullptr ? (*first)->start_line : 0;
			push_error(vformat(R"(Key "%s" was already used in this dictionary (at line %d).)", pair.key->reduced_value, line), pair.key);
			continue;
		}
		first_use.insert(pair.key->reduced_value, pair.value);
	}

	DataType type = make_builtin_type(Variant::DICTIONARY, DataType::ANNOTATED_EXPLICIT);
	type.is_constant = true;
	p_dictionary->datatype = type;
}

void KXScriptAnalyzer::reduce_get_node(GetNodeNode *p_get_node) {
	const String shorthand = p_get_node->use_dollar ? "$" : "%";
	const ClassNode *current_class = parser->current_class;
	const StringName native_base = current_class != nullptr ? current_class->base_type.native_type : StringName();
	if (!ClassDB::is_parent_class(native_base, SNAME("Node"))) {
		push_error(vformat("Cannot use shorthand \"get_node()\" notation (\"%s\") on a class that isn't a node.", shorthand), p_get_node);
		p_get_node->datatype = make_variant_type();
		return;
	}
	if (in_static_context) {
		push_error(vformat("Cannot use shorthand \"get_node()\" notation (\"%s\") in a static function.", shorthand), p_get_node);
		p_get_node->datatype = make_variant_type();
		return;
	}
	mark_enclosing_lambdas_use_self();
	DataType type;
	type.kind = DataType::NATIVE;
	type.type_source = DataType::ANNOTATED_EXPLICIT;
	type.builtin_type = Variant::OBJECT;
	type.native_type = SNAME("Node");
	p_get_node->datatype = type;
}

void KXScriptAnalyzer::reduce_lambda(LambdaNode *p_lambda) {
	DataType type = make_builtin_type(Variant::CALLABLE, DataType::ANNOTATED_INFERRED);
	p_lambda->datatype = type;
	if (p_lambda->function == nullptr) {
		return;
	}
	LambdaNode *previous = enclosing_lambda;
	enclosing_lambda = p_lambda;
	resolve_function_signature(p_lambda->function, p_lambda, true);
	enclosing_lambda = previous;
	pending_lambda_bodies.push_back(p_lambda);
}

void KXScriptAnalyzer::reduce_literal(LiteralNode *p_literal) {
	p_literal->reduced_value = p_literal->value;
	p_literal->is_constant = true;
	p_literal->datatype = type_from_value(p_literal->value, p_literal);
}

void KXScriptAnalyzer::reduce_self(SelfNode *p_self) {
	p_self->is_constant = false;
	if (parser->current_class != nullptr) {
		p_self->datatype = value_type_from_meta_type(parser->current_class->datatype);
	}
	mark_enclosing_lambdas_use_self();
}

// NOT YET CONNECTED: the existence and type queries ask the resource loaders
// (ResourceLoader::exists and get_resource_type) once they are registered;
// until then only script files are recognized.
static String preload_resource_type(const String &p_path) {
	const String extension = p_path.get_extension().to_lower();
	if ((extension == "kx" || extension == "kxc") && FileAccess::exists(p_path)) {
		return "KXScript";
	}
	return String();
}

void KXScriptAnalyzer::reduce_preload(PreloadNode *p_preload) {
	if (p_preload->path == nullptr) {
		return;
	}
	reduce_expression(p_preload->path);
	if (!p_preload->path->is_constant) {
		push_error("Preloaded path must be a constant string.", p_preload->path);
		return;
	}

	const Variant &path_value = p_preload->path->reduced_value;
	const Variant::Type path_type = path_value.get_type();
	if (path_type == Variant::STRING || path_type == Variant::STRING_NAME || path_type == Variant::NODE_PATH) {
		String path = path_value.stringify();
		if (!path.is_absolute_path()) {
			path = parser->script_path.get_base_dir().path_join(path);
		}
		p_preload->resolved_path = path.simplify_path();
		const String &resolved = p_preload->resolved_path;

		const String resource_type = preload_resource_type(resolved);
		if (resource_type.is_empty()) {
			if (FileAccess::exists(resolved)) {
				push_error(vformat(R"(Preload file "%s" has no resource loaders (unrecognized file extension).)", resolved), p_preload->path);
			} else {
				push_error(vformat(R"(Preload file "%s" does not exist.)", resolved), p_preload->path);
			}
		} else if (resource_type == "KXScript") {
			Error err = OK;
			p_preload->resource = get_shallow_script_for_path(resolved, err);
			if (err != OK) {
				push_error(vformat(R"(Could not preload resource script "%s".)", resolved), p_preload->path);
			}
		} else {
			Error err = OK;
			p_preload->resource = ResourceLoader::load(resolved, resource_type, ResourceLoader::CACHE_MODE_REUSE, &err);
			if (p_preload->resource.is_null()) {
				push_error(vformat(R"(Could not preload resource file "%s".)", resolved), p_preload->path);
			}
		}
	} else {
		push_error("Preloaded path must be a constant string.", p_preload->path);
	}

	p_preload->is_constant = true;
	p_preload->reduced_value = Variant(static_cast<Object *>(p_preload->resource.ptr()));
	p_preload->datatype = type_from_value(p_preload->reduced_value, p_preload);
	// Finds and caches the owner of a preloaded script class.
	get_external_parser_for_class(p_preload->datatype.class_type, nullptr, "Trying to resolve preload", p_preload);
}

void KXScriptAnalyzer::reduce_ternary_op(TernaryOpNode *p_ternary_op, bool p_is_root) {
	reduce_expression(p_ternary_op->condition);
	reduce_expression(p_ternary_op->true_expr, p_is_root);
	reduce_expression(p_ternary_op->false_expr, p_is_root);

	const ExpressionNode *condition = p_ternary_op->condition;
	const ExpressionNode *true_expr = p_ternary_op->true_expr;
	const ExpressionNode *false_expr = p_ternary_op->false_expr;
	if (condition != nullptr && condition->is_constant && true_expr != nullptr && true_expr->is_constant && false_expr != nullptr && false_expr->is_constant) {
		p_ternary_op->is_constant = true;
		p_ternary_op->reduced_value = condition->reduced_value.is_zero() ? false_expr->reduced_value : true_expr->reduced_value;
	}

	const DataType true_type = true_expr != nullptr ? true_expr->datatype : make_variant_type();
	const DataType false_type = false_expr != nullptr ? false_expr->datatype : make_variant_type();
	DataType result;
	if (true_type.is_variant() || false_type.is_variant()) {
		result = make_variant_type();
	} else {
		result = true_type;
		if (!check_type_compatibility(true_type, false_type)) {
			result = false_type;
			if (!check_type_compatibility(false_type, true_type)) {
				result.kind = DataType::VARIANT;
			}
		}
	}
	result.type_source = true_type.is_hard_type() && false_type.is_hard_type() ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;
	p_ternary_op->datatype = result;
}

void KXScriptAnalyzer::reduce_type_test(TypeTestNode *p_type_test) {
	DataType type = make_builtin_type(Variant::BOOL, DataType::ANNOTATED_EXPLICIT);
	p_type_test->datatype = type;

	ExpressionNode *operand = p_type_test->operand;
	if (operand == nullptr || p_type_test->test_type == nullptr) {
		return;
	}
	reduce_expression(operand);
	const DataType operand_type = operand->datatype;
	const DataType test_type = value_type_from_meta_type(resolve_datatype(p_type_test->test_type));
	p_type_test->test_datatype = test_type;
	if (!operand_type.is_set() || !test_type.is_set()) {
		return;
	}

	if (operand->is_constant) {
		p_type_test->is_constant = true;
		p_type_test->reduced_value = false;
		if (!check_type_compatibility_strict(test_type, operand_type)) {
			push_error(vformat(R"(Expression is of type "%s" so it can't be of type "%s".)", operand_type.to_string(), test_type.to_string()), operand);
		} else if (check_type_compatibility_strict(test_type, type_from_value(operand->reduced_value, operand))) {
			if (test_type.builtin_type == Variant::OBJECT) {
				p_type_test->reduced_value = operand->reduced_value.get_type() == Variant::OBJECT && operand->reduced_value.get_validated_object() != nullptr;
			} else {
				p_type_test->reduced_value = true;
			}
		}
		return;
	}

	if (!check_type_compatibility(test_type, operand_type) && !check_type_compatibility(operand_type, test_type)) {
		if (operand_type.is_hard_type()) {
			push_error(vformat(R"(Expression is of type "%s" so it can't be of type "%s".)", operand_type.to_string(), test_type.to_string()), operand);
		} else {
			make_source_untyped(operand);
		}
	}
}

void KXScriptAnalyzer::mark_enclosing_lambdas_use_self() {
	for (LambdaNode *lambda = enclosing_lambda; lambda != nullptr; lambda = lambda->parent_lambda) {
		lambda->use_self = true;
	}
}

void KXScriptAnalyzer::make_source_untyped(Node *p_node) {
	IdentifierNode *identifier = nullptr;
	if (p_node == nullptr) {
		return;
	}
	if (p_node->type == Node::IDENTIFIER) {
		identifier = static_cast<IdentifierNode *>(p_node);
	} else if (p_node->type == Node::SUBSCRIPT) {
		SubscriptNode *subscript = static_cast<SubscriptNode *>(p_node);
		if (subscript->is_attribute) {
			identifier = subscript->attribute;
		}
	}
	if (identifier == nullptr || identifier->source_node == nullptr) {
		return;
	}
	switch (identifier->source) {
		case IdentifierNode::SOURCE_PARAMETER:
		case IdentifierNode::SOURCE_LOCAL_VARIABLE:
		case IdentifierNode::SOURCE_FOR_ITERATOR:
		case IdentifierNode::SOURCE_MEMBER_VARIABLE:
			break;
		default:
			return;
	}
	Node *declaration = identifier->source_node;
	if (declaration->type == Node::PARAMETER || declaration->type == Node::VARIABLE) {
		static_cast<AssignableNode *>(declaration)->datatype = make_variant_type();
	} else if (declaration->is_expression()) {
		// A loop variable is declared by its identifier.
		static_cast<ExpressionNode *>(declaration)->datatype = make_variant_type();
	}
}

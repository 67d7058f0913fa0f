// Member resolution by name, annotation arguments, compile-time values of
// expressions, function signatures, and the typing of variables, constants
// and parameters from their type specifiers and initializers.

#include "modules/kxscript/kxscript_analyzer.h"

namespace {

using DataType = KXScriptParser::DataType;

bool is_shared_container(const Variant &p_value) {
	return p_value.get_type() == Variant::ARRAY || p_value.get_type() == Variant::DICTIONARY;
}

void make_container_read_only(Variant &p_value) {
	if (p_value.get_type() == Variant::ARRAY) {
		Array array = p_value;
		array.make_read_only();
	} else if (p_value.get_type() == Variant::DICTIONARY) {
		Dictionary dictionary = p_value;
		dictionary.make_read_only();
	}
}

bool is_void_type(const DataType &p_type) {
	return p_type.kind == DataType::BUILTIN && p_type.builtin_type == Variant::NIL;
}

} // namespace

void KXScriptAnalyzer::resolve_class_member(ClassNode *p_class, const StringName &p_name, const Node *p_source) {
	ERR_FAIL_COND(!p_class->has_member(p_name));
	resolve_class_member(p_class, p_class->members_indices[p_name], p_source);
}

void KXScriptAnalyzer::resolve_annotation(AnnotationNode *p_annotation) {
	ERR_FAIL_COND_MSG(!parser->valid_annotations.has(p_annotation->name), vformat(R"(Annotation "%s" not found to validate.)", p_annotation->name));
	if (p_annotation->is_resolved) {
		return;
	}
	p_annotation->is_resolved = true;
	if (p_annotation->arguments.is_empty()) {
		return;
	}

	const MethodInfo &info = parser->valid_annotations[p_annotation->name].info;
	ERR_FAIL_COND(info.arguments.is_empty());
	int declared_index = 0;
	for (uint32_t i = 0; i < p_annotation->arguments.size(); i++) {
		ExpressionNode *argument = p_annotation->arguments[i];
		// Arguments past the last declared one (variadic annotations) are
		// checked against the last declared type.
		const PropertyInfo &declared = info.arguments[declared_index];
		if (declared_index + 1 < info.arguments.size()) {
			declared_index++;
		}

		reduce_expression(argument);
		bool is_constant = false;
		Variant value = get_constant_expression_value(argument, is_constant);
		if (!is_constant) {
			push_error(vformat(R"(Argument %d of annotation "%s" isn't a constant expression.)", i + 1, p_annotation->name), argument);
			return;
		}

		if (value.get_type() != declared.type) {
			if (!Variant::can_convert_strict(value.get_type(), declared.type)) {
				push_error(vformat(R"(Invalid argument for annotation "%s": argument %d should be "%s" but is "%s".)", p_annotation->name, i + 1, Variant::get_type_name(declared.type), argument->datatype.to_string()), argument);
				return;
			}
			const Variant *arguments[1] = { &value };
			Variant converted;
			Callable::CallError call_error;
			Variant::construct(declared.type, converted, arguments, 1, call_error);
			if (call_error.error != Callable::CallError::CALL_OK) {
				push_error(vformat(R"(Cannot convert argument %d of annotation "%s" from "%s" to "%s".)", i + 1, p_annotation->name, Variant::get_type_name(value.get_type()), Variant::get_type_name(declared.type)), argument);
				return;
			}
			value = converted;
		}
		p_annotation->resolved_arguments.push_back(value);
	}
}

Variant KXScriptAnalyzer::get_constant_expression_value(ExpressionNode *p_expression, bool &r_is_constant) {
	if (p_expression == nullptr) {
		return Variant();
	}
	if (p_expression->is_constant) {
		r_is_constant = true;
		return p_expression->reduced_value;
	}

	switch (p_expression->type) {
		case Node::ARRAY: {
			const ArrayNode *array_node = static_cast<const ArrayNode *>(p_expression);
			Array array = array_node->datatype.has_container_element_type(0) ? typed_array_from_element_type(array_node->datatype.get_container_element_type(0)) : Array();
			array.resize(array_node->elements.size());
			for (uint32_t i = 0; i < array_node->elements.size(); i++) {
				bool is_constant = false;
				const Variant element = get_constant_expression_value(array_node->elements[i], is_constant);
				if (!is_constant) {
					return Variant();
				}
				array[i] = element;
			}
			array.make_read_only();
			r_is_constant = true;
			return array;
		}
		case Node::DICTIONARY: {
			const DictionaryNode *dictionary_node = static_cast<const DictionaryNode *>(p_expression);
			const DataType &type = dictionary_node->datatype;
			Dictionary dictionary = type.has_container_element_types() ? typed_dictionary_from_element_types(type.get_container_element_type_or_variant(0), type.get_container_element_type_or_variant(1)) : Dictionary();
			for (const DictionaryNode::Pair &pair : dictionary_node->elements) {
				bool key_is_constant = false;
				const Variant key = get_constant_expression_value(pair.key, key_is_constant);
				if (!key_is_constant) {
					return Variant();
				}
				bool value_is_constant = false;
				const Variant value = get_constant_expression_value(pair.value, value_is_constant);
				if (!value_is_constant) {
					return Variant();
				}
				dictionary[key] = value;
			}
			dictionary.make_read_only();
			r_is_constant = true;
			return dictionary;
		}
		case Node::BINARY_OP: {
			const BinaryOpNode *binary_op = static_cast<const BinaryOpNode *>(p_expression);
			if (binary_op->variant_op == Variant::OP_MAX) {
				return Variant();
			}
			bool left_is_constant = false;
			const Variant left = get_constant_expression_value(binary_op->left_operand, left_is_constant);
			if (!left_is_constant) {
				return Variant();
			}
			bool right_is_constant = false;
			const Variant right = get_constant_expression_value(binary_op->right_operand, right_is_constant);
			if (!right_is_constant) {
				return Variant();
			}
			Variant result;
			bool valid = false;
			Variant::evaluate(binary_op->variant_op, left, right, result, valid);
			if (!valid) {
				return Variant();
			}
			if (is_shared_container(result)) {
				make_container_read_only(result);
			}
			r_is_constant = true;
			return result;
		}
		case Node::TERNARY_OP: {
			const TernaryOpNode *ternary_op = static_cast<const TernaryOpNode *>(p_expression);
			bool condition_is_constant = false;
			const Variant condition = get_constant_expression_value(ternary_op->condition, condition_is_constant);
			if (!condition_is_constant) {
				return Variant();
			}
			bool true_is_constant = false;
			const Variant true_value = get_constant_expression_value(ternary_op->true_expr, true_is_constant);
			if (!true_is_constant) {
				return Variant();
			}
			bool false_is_constant = false;
			const Variant false_value = get_constant_expression_value(ternary_op->false_expr, false_is_constant);
			if (!false_is_constant) {
				return Variant();
			}
			r_is_constant = true;
			return condition.is_zero() ? false_value : true_value;
		}
		case Node::SUBSCRIPT: {
			const SubscriptNode *subscript = static_cast<const SubscriptNode *>(p_expression);
			if (subscript->base == nullptr || subscript->index == nullptr) {
				return Variant();
			}
			bool base_is_constant = false;
			const Variant base = get_constant_expression_value(subscript->base, base_is_constant);
			if (!base_is_constant) {
				return Variant();
			}
			bool valid = false;
			Variant result;
			if (subscript->is_attribute) {
				result = base.get_named(subscript->attribute->name, valid);
			} else {
				bool index_is_constant = false;
				const Variant index = get_constant_expression_value(subscript->index, index_is_constant);
				if (!index_is_constant) {
					return Variant();
				}
				result = base.get(index, &valid);
			}
			if (!valid) {
				return Variant();
			}
			r_is_constant = true;
			return result;
		}
		case Node::TYPE_TEST: {
			const TypeTestNode *type_test = static_cast<const TypeTestNode *>(p_expression);
			bool operand_is_constant = false;
			const Variant operand = get_constant_expression_value(type_test->operand, operand_is_constant);
			if (!operand_is_constant || type_test->test_type == nullptr) {
				return Variant();
			}
			const DataType test_type = value_type_from_meta_type(type_test->test_type->datatype);
			if (!test_type.is_set()) {
				return Variant();
			}
			const DataType value_type = type_from_value(operand, p_expression);
			if (!value_type.is_set()) {
				return Variant();
			}
			bool result = check_type_compatibility_strict(test_type, value_type);
			if (test_type.builtin_type == Variant::OBJECT) {
				result = result && operand.get_type() == Variant::OBJECT && operand.get_validated_object() != nullptr;
			}
			r_is_constant = true;
			return result;
		}
		case Node::CALL:
			return get_constant_call_value(static_cast<CallNode *>(p_expression), r_is_constant);
		case Node::CAST:
			return get_constant_cast_value(static_cast<CastNode *>(p_expression), r_is_constant);
		default:
			return Variant();
	}
}

void KXScriptAnalyzer::resolve_function_signature(FunctionNode *p_function, const Node *p_source, bool p_is_lambda) {
	const Node *source = p_source != nullptr ? p_source : p_function;
	const StringName function_name = p_function->identifier != nullptr ? p_function->identifier->name : StringName();

	if (p_function->datatype.is_resolving()) {
		push_error(vformat(R"(Could not resolve function "%s": Cyclic reference.)", function_name), source);
		return;
	}
	if (p_function->signature_resolved) {
		return;
	}
	p_function->signature_resolved = true;

	FunctionNode *previous_function = parser->current_function;
	const bool previous_static_context = in_static_context;
	parser->current_function = p_function;
	if (p_is_lambda) {
		p_function->is_static = in_static_context;
	} else {
		in_static_context = p_function->is_static;
	}

	MethodInfo method_info;
	method_info.name = function_name;
	method_info.flags = METHOD_FLAG_NORMAL;
	if (p_function->is_static) {
		method_info.flags |= METHOD_FLAG_STATIC;
	}

	const DataType previous_datatype = p_function->datatype;
	DataType resolving;
	resolving.kind = DataType::RESOLVING;
	p_function->datatype = resolving;

	for (KXScriptParser::ParameterNode *parameter : p_function->parameters) {
		resolve_assignable(parameter, "parameter");
		method_info.arguments.push_back(parameter->datatype.to_property_info(parameter->identifier->name));
		if (parameter->initializer != nullptr) {
			p_function->default_arg_values.push_back(parameter->initializer->is_constant ? parameter->initializer->reduced_value : Variant());
		}
	}

	KXScriptParser::ParameterNode *rest = p_function->rest_parameter;
	if (rest != nullptr) {
		resolve_assignable(rest, "parameter");
		if (rest->type_specifier != nullptr) {
			const DataType &rest_type = rest->datatype;
			if (rest_type.kind != DataType::BUILTIN || rest_type.builtin_type != Variant::ARRAY) {
				push_error(vformat(R"(The rest parameter type must be "Array", but "%s" is specified.)", rest_type.to_string()), rest->type_specifier);
			} else if (rest_type.has_container_element_type(0) && !rest_type.get_container_element_type(0).is_variant()) {
				push_error("Typed arrays are currently not supported for the rest parameter.", rest->type_specifier);
			}
		} else {
			DataType array_type;
			array_type.kind = DataType::BUILTIN;
			array_type.builtin_type = Variant::ARRAY;
			array_type.type_source = DataType::INFERRED;
			rest->datatype = array_type;
		}
	}

	DataType return_type;
	if (!p_is_lambda && function_name == KXScriptParser::constructor_name()) {
		return_type = parser->current_class->datatype;
		return_type.is_meta_type = false;
		if (p_function->return_type != nullptr && !is_void_type(resolve_datatype(p_function->return_type))) {
			push_error("Constructor cannot have an explicit return type.", p_function->return_type);
		}
	} else if (!p_is_lambda && function_name == KXScriptParser::static_constructor_name()) {
		return_type.kind = DataType::BUILTIN;
		return_type.builtin_type = Variant::NIL;
		return_type.type_source = DataType::ANNOTATED_INFERRED;
		if (p_function->return_type != nullptr && !is_void_type(resolve_datatype(p_function->return_type))) {
			push_error("Static constructor cannot have an explicit return type.", p_function->return_type);
		}
	} else if (p_function->return_type != nullptr) {
		return_type = value_type_from_meta_type(resolve_datatype(p_function->return_type));
	} else {
		return_type.kind = DataType::VARIANT;
		return_type.type_source = DataType::INFERRED;
	}
	p_function->datatype = return_type;

	for (const Variant &value : p_function->default_arg_values) {
		method_info.default_arguments.push_back(value);
	}
	method_info.return_val = p_function->datatype.to_property_info("");
	p_function->info = method_info;

	if (p_function->datatype.is_resolving()) {
		p_function->datatype = previous_datatype;
	}
	parser->current_function = previous_function;
	in_static_context = previous_static_context;
}

void KXScriptAnalyzer::resolve_assignable(AssignableNode *p_assignable, const char *p_kind) {
	DataType type;
	type.kind = DataType::VARIANT;
	const bool is_constant = p_assignable->type == Node::CONSTANT;
	const StringName name = p_assignable->identifier != nullptr ? p_assignable->identifier->name : StringName();

	DataType specified_type;
	const bool has_specified_type = p_assignable->type_specifier != nullptr;
	if (has_specified_type) {
		specified_type = value_type_from_meta_type(resolve_datatype(p_assignable->type_specifier));
		type = specified_type;
	}

	ExpressionNode *initializer = p_assignable->initializer;
	if (initializer != nullptr) {
		reduce_expression(initializer);

		if (has_specified_type && specified_type.has_container_element_types()) {
			if (initializer->type == Node::DICTIONARY) {
				apply_dictionary_literal_element_types(static_cast<DictionaryNode *>(initializer), specified_type.get_container_element_type_or_variant(0), specified_type.get_container_element_type_or_variant(1));
			} else if (initializer->type == Node::ARRAY) {
				apply_array_literal_element_type(static_cast<ArrayNode *>(initializer), specified_type.get_container_element_type(0));
			}
		}

		if (is_constant && !initializer->is_constant) {
			bool value_is_constant = false;
			const Variant value = get_constant_expression_value(initializer, value_is_constant);
			if (value_is_constant) {
				initializer->is_constant = true;
				initializer->reduced_value = value;
			} else {
				push_error(vformat(R"(Assigned value for %s "%s" isn't a constant expression.)", p_kind, name), initializer);
			}
		}

		if (has_specified_type && initializer->is_constant) {
			convert_constant_expression(initializer, specified_type, "assign", false);
		}

		const DataType initializer_type = initializer->datatype;
		if (p_assignable->infer_type) {
			if (!initializer_type.is_set() || !initializer_type.is_hard_type()) {
				push_error(vformat(R"(Cannot infer the type of "%s" %s because the value doesn't have a set type.)", name, p_kind), initializer);
			} else if (!is_constant && is_void_type(initializer_type)) {
				push_error(vformat(R"(Cannot infer the type of "%s" %s because the value is "null".)", name, p_kind), initializer);
			}
		} else if (!initializer_type.is_set()) {
			push_error(vformat(R"(Could not resolve type for %s "%s".)", p_kind, name), initializer);
		}

		if (!has_specified_type) {
			type = initializer_type;
			if (!type.is_set() || (is_void_type(type) && type.is_hard_type() && !is_constant)) {
				type.kind = DataType::VARIANT;
			}
			type.type_source = (is_constant || p_assignable->infer_type) ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;
		} else if (!specified_type.is_variant()) {
			if (initializer_type.is_variant()) {
				p_assignable->needs_conversion = true;
			} else if (!initializer_type.is_hard_type()) {
				p_assignable->needs_conversion = true;
				if (!check_type_compatibility(specified_type, initializer_type, true, initializer)) {
					make_source_untyped(initializer);
				}
			} else if (!check_type_compatibility(specified_type, initializer_type, true, initializer)) {
				if (!is_constant && check_type_compatibility(initializer_type, specified_type, false, initializer)) {
					// A downcast, checked at run time.
					p_assignable->needs_conversion = true;
				} else {
					push_error(vformat(R"(Cannot assign a value of type %s to %s "%s" with specified type %s.)", initializer_type.to_string(), p_kind, name, specified_type.to_string()), initializer);
				}
			}
		}
	}

	type.is_constant = is_constant;
	type.is_read_only = false;
	p_assignable->datatype = type;
}

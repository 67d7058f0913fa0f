// Typed container literals and constant conversion: a folded constant is
// converted to the built-in type the context expects, and array and
// dictionary literals take the element types the context gives them once
// every element fits.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/string/ustring.h"
#include "core/variant/variant.h"

using DataType = KXScriptParser::DataType;

void KXScriptAnalyzer::convert_constant_expression(KXScriptParser::ExpressionNode *p_expression, const DataType &p_type, const String &p_verb, bool p_is_cast) {
	if (p_expression->datatype == p_type) {
		return;
	}
	if (p_type.kind != DataType::BUILTIN && p_type.kind != DataType::ENUM) {
		return;
	}

	const DataType expression_type = p_expression->datatype;
	const bool int_to_enum = p_is_cast && p_type.kind == DataType::ENUM && !p_type.is_meta_type && expression_type.builtin_type == Variant::INT;

	if (!int_to_enum && !check_type_compatibility(p_type, expression_type, true, p_expression)) {
		parser->push_error(vformat(R"(Cannot %s a value of type "%s" as "%s".)", p_verb, expression_type.to_string(), p_type.to_string()), p_expression);
		return;
	}

	const DataType value_type = type_from_value(p_expression->reduced_value, p_expression);
	// A constant typed Variant is judged by the value it holds.
	if (!int_to_enum && expression_type.is_variant() && !check_type_compatibility(p_type, value_type, true, p_expression)) {
		parser->push_error(vformat(R"(Cannot %s a value of type "%s" as "%s".)", p_verb, value_type.to_string(), p_type.to_string()), p_expression);
		return;
	}

	if (p_type.builtin_type == value_type.builtin_type) {
		p_expression->datatype = p_type;
		return;
	}

	Variant converted;
	const Variant *value = &p_expression->reduced_value;
	Callable::CallError call_error;
	Variant::construct(p_type.builtin_type, converted, &value, 1, call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		parser->push_error(vformat(R"(Failed to convert a value of type "%s" to "%s".)", value_type.to_string(), p_type.to_string()), p_expression);
		return;
	}
	p_expression->reduced_value = converted;
	p_expression->datatype = p_type;
}

bool KXScriptAnalyzer::literal_element_fits(KXScriptParser::ExpressionNode *p_element, const DataType &p_type) {
	if (p_element->is_constant) {
		convert_constant_expression(p_element, p_type, "include");
	}
	const DataType element_type = p_element->datatype;
	if (!element_type.is_hard_type() || element_type.is_variant()) {
		return true;
	}
	// A value of a supertype is accepted here and checked when the program runs.
	return check_type_compatibility(p_type, element_type, true, p_element) || check_type_compatibility(element_type, p_type, false, p_element);
}

void KXScriptAnalyzer::apply_array_literal_element_type(KXScriptParser::ArrayNode *p_array, const DataType &p_element_type) {
	for (KXScriptParser::ExpressionNode *element : p_array->elements) {
		if (!literal_element_fits(element, p_element_type)) {
			parser->push_error(vformat(R"(Cannot have an element of type "%s" in an array of type "Array[%s]".)", element->datatype.to_string(), p_element_type.to_string()), element);
			return;
		}
	}
	DataType array_type = p_array->datatype;
	array_type.set_container_element_type(0, p_element_type);
	p_array->datatype = array_type;
}

void KXScriptAnalyzer::apply_dictionary_literal_element_types(KXScriptParser::DictionaryNode *p_dictionary, const DataType &p_key_type, const DataType &p_value_type) {
	for (const KXScriptParser::DictionaryNode::Pair &element : p_dictionary->elements) {
		if (!literal_element_fits(element.key, p_key_type)) {
			parser->push_error(vformat(R"(Cannot have a key of type "%s" in a dictionary of type "Dictionary[%s, %s]".)", element.key->datatype.to_string(), p_key_type.to_string(), p_value_type.to_string()), element.key);
			return;
		}
		if (!literal_element_fits(element.value, p_value_type)) {
			parser->push_error(vformat(R"(Cannot have a value of type "%s" in a dictionary of type "Dictionary[%s, %s]".)", element.value->datatype.to_string(), p_key_type.to_string(), p_value_type.to_string()), element.value);
			return;
		}
	}
	DataType dictionary_type = p_dictionary->datatype;
	dictionary_type.set_container_element_type(0, p_key_type);
	dictionary_type.set_container_element_type(1, p_value_type);
	p_dictionary->datatype = dictionary_type;
}

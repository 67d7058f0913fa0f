// Typed container literals and constant conversion.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::convert_constant_expression(ExpressionNode *p_expression, const DataType &p_type, const String &p_usage, bool p_is_cast) {
}

void KXScriptAnalyzer::apply_array_literal_element_type(ArrayNode *p_array, const DataType &p_element_type) {
}

void KXScriptAnalyzer::apply_dictionary_literal_element_types(DictionaryNode *p_dictionary, const DataType &p_key_type, const DataType &p_value_type) {
}

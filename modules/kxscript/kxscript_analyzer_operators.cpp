// Type compatibility and operators.

#include "modules/kxscript/kxscript_analyzer.h"

bool KXScriptAnalyzer::check_type_compatibility(const DataType &p_target, const DataType &p_source, bool p_allow_implicit_conversion, const Node *p_source_node) {
	return true;
}

bool KXScriptAnalyzer::check_type_compatibility_strict(const DataType &p_target, const DataType &p_source) {
	return true;
}

KXScriptParser::DataType KXScriptAnalyzer::get_operation_type(Variant::Operator p_operation, const DataType &p_a, const DataType &p_b, bool &r_valid) {
	r_valid = true;
	return DataType();
}

void KXScriptAnalyzer::reduce_binary_op(BinaryOpNode *p_binary_op) {
}

void KXScriptAnalyzer::reduce_unary_op(UnaryOpNode *p_unary_op) {
}

void KXScriptAnalyzer::reduce_assignment(AssignmentNode *p_assignment) {
}

void KXScriptAnalyzer::reduce_await(AwaitNode *p_await) {
}

void KXScriptAnalyzer::reduce_array(ArrayNode *p_array) {
}

// Expression reduction and constant folding.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::reduce_expression(ExpressionNode *p_expression, bool p_is_root) {
}

void KXScriptAnalyzer::reduce_cast(CastNode *p_cast) {
}

void KXScriptAnalyzer::reduce_dictionary(DictionaryNode *p_dictionary) {
}

void KXScriptAnalyzer::reduce_get_node(GetNodeNode *p_get_node) {
}

void KXScriptAnalyzer::reduce_lambda(LambdaNode *p_lambda) {
}

void KXScriptAnalyzer::reduce_literal(LiteralNode *p_literal) {
}

void KXScriptAnalyzer::reduce_preload(PreloadNode *p_preload) {
}

void KXScriptAnalyzer::reduce_self(SelfNode *p_self) {
}

void KXScriptAnalyzer::reduce_ternary_op(TernaryOpNode *p_ternary_op, bool p_is_root) {
}

void KXScriptAnalyzer::reduce_type_test(TypeTestNode *p_type_test) {
}

void KXScriptAnalyzer::mark_enclosing_lambdas_use_self() {
}

void KXScriptAnalyzer::make_source_untyped(Node *p_node) {
}

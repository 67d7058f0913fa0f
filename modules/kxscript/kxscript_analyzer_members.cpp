// Member resolution, annotations and variable typing.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::resolve_class_member(ClassNode *p_class, const StringName &p_name, const Node *p_source) {
}

void KXScriptAnalyzer::resolve_annotation(AnnotationNode *p_annotation) {
}

Variant KXScriptAnalyzer::get_constant_expression_value(ExpressionNode *p_expression, bool &r_is_constant) {
	return Variant();
}

void KXScriptAnalyzer::resolve_function_signature(FunctionNode *p_function, const Node *p_source, bool p_is_lambda) {
}

void KXScriptAnalyzer::resolve_assignable(AssignableNode *p_assignable, const char *p_kind) {
}

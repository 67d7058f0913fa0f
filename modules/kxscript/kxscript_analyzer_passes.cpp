// Class interface and body passes.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::resolve_class_interface(ClassNode *p_class, const Node *p_source) {
}

void KXScriptAnalyzer::resolve_class_body(ClassNode *p_class, const Node *p_source) {
}

Error KXScriptAnalyzer::resolve_class_inheritance_tree(ClassNode *p_class) {
	return OK;
}

void KXScriptAnalyzer::resolve_class_interface_tree(ClassNode *p_class) {
}

void KXScriptAnalyzer::resolve_class_body_tree(ClassNode *p_class) {
}

bool KXScriptAnalyzer::has_function(const ClassNode *p_class, const StringName &p_name) {
	return false;
}

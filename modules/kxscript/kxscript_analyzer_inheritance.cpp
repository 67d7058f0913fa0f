// Class inheritance resolution.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript_cache.h"

Error KXScriptAnalyzer::resolve_class_inheritance(ClassNode *p_class, const Node *p_source) {
	return OK;
}

void KXScriptAnalyzer::get_class_node_current_scope_classes(ClassNode *p_node, List<ClassNode *> *p_list, const Node *p_source) {
}

Ref<KXScriptParserRef> KXScriptAnalyzer::get_external_parser_for_class(const ClassNode *p_class, const ClassNode *p_from_class, const String &p_context, const Node *p_source) {
	return Ref<KXScriptParserRef>();
}

Ref<KXScriptParserRef> KXScriptAnalyzer::find_class_parser_in_dependencies(const ClassNode *p_class, KXScriptParser *p_parser) {
	return Ref<KXScriptParserRef>();
}

Ref<KXScriptParserRef> KXScriptAnalyzer::find_class_parser_from_ref(const ClassNode *p_class, const Ref<KXScriptParserRef> &p_ref) {
	return Ref<KXScriptParserRef>();
}

// Class members by index.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::resolve_class_member(ClassNode *p_class, int p_index, const Node *p_source) {
}

void KXScriptAnalyzer::reduce_identifier_from_base_set_class(IdentifierNode *p_identifier, DataType p_identifier_datatype) {
}

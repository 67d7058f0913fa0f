// Identifier resolution.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::reduce_identifier(IdentifierNode *p_identifier, bool p_type_name_allowed) {
}

void KXScriptAnalyzer::reduce_identifier_from_base(IdentifierNode *p_identifier, DataType *p_base) {
}

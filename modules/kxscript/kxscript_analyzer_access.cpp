// Attribute and index access.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::reduce_subscript(SubscriptNode *p_subscript, bool p_can_be_pseudo_type) {
}

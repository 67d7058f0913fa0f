// Call resolution.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::reduce_call(CallNode *p_call, bool p_is_await, bool p_is_root) {
}

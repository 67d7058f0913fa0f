// Function bodies, suites and returns.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::resolve_function_body(FunctionNode *p_function, bool p_is_lambda) {
}

void KXScriptAnalyzer::resolve_suite(SuiteNode *p_suite, bool p_is_root) {
}

void KXScriptAnalyzer::resolve_return(ReturnNode *p_return) {
}

void KXScriptAnalyzer::resolve_pending_lambda_bodies() {
}

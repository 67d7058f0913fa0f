// For loops and match patterns.

#include "modules/kxscript/kxscript_analyzer.h"

void KXScriptAnalyzer::resolve_for(ForNode *p_for) {
}

void KXScriptAnalyzer::resolve_match_branch(MatchBranchNode *p_match_branch, ExpressionNode *p_match_test) {
}

void KXScriptAnalyzer::resolve_match_pattern(PatternNode *p_match_pattern, ExpressionNode *p_match_test) {
}

// Match patterns: each pattern folds whether the tested value matches into
// the branch's test through short-circuit and/or sequences.

#include "modules/kxscript/kxscript_compiler.h"

KXScriptCompiler::Address KXScriptCompiler::compile_match_pattern(CodeGenContext &p_context, Error &r_error, const KXScriptParser::PatternNode *p_pattern, const Address &p_value, const Address &p_type, const Address &p_previous_test, bool p_is_first, bool p_is_nested) {
	r_error = ERR_UNAVAILABLE;
	return Address();
}

// Blocks and statements, and the scopes of the locals they declare.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

void KXScriptCompiler::CodeGenContext::push_scope() {
}

void KXScriptCompiler::CodeGenContext::pop_scope() {
}

KXScriptCompiler::Address KXScriptCompiler::CodeGenContext::bind_local(const StringName &p_name, const KXScriptDataType &p_type) {
	return Address();
}

Error KXScriptCompiler::compile_block(CodeGenContext &p_context, const KXScriptParser::SuiteNode *p_block, bool p_add_locals, bool p_reset_locals) {
	return ERR_UNAVAILABLE;
}

LocalVector<KXScriptCompiler::Address> KXScriptCompiler::declare_block_locals(CodeGenContext &p_context, const KXScriptParser::SuiteNode *p_block) {
	return LocalVector<Address>();
}

void KXScriptCompiler::reset_locals(CodeGenContext &p_context, const LocalVector<Address> &p_locals) {
}

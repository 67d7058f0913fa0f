// Functions and classes: one compiled function per function node, the
// implicit member initialisers and the static initialiser of a class.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

KXScriptFunction *KXScriptCompiler::compile_function(Error &r_error, KXScript *p_script, const KXScriptParser::ClassNode *p_class, const KXScriptParser::FunctionNode *p_function, bool p_for_ready, bool p_for_lambda) {
	r_error = ERR_UNAVAILABLE;
	return nullptr;
}

KXScriptFunction *KXScriptCompiler::make_static_initializer(Error &r_error, KXScript *p_script, const KXScriptParser::ClassNode *p_class) {
	r_error = ERR_UNAVAILABLE;
	return nullptr;
}

Error KXScriptCompiler::compile_class(KXScript *p_script, const KXScriptParser::ClassNode *p_class) {
	return ERR_UNAVAILABLE;
}

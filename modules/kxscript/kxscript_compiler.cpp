// The compiler's entry: the order of the passes over one script file, the
// script objects of its classes and the lambda replacement after a
// recompile.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

KXScriptCompiler::KXScriptCompiler() {}

Error KXScriptCompiler::compile(KXScriptParser *p_parser, KXScript *p_script, bool p_keep_state) {
	parser = p_parser;
	main_script = p_script;
	return ERR_UNAVAILABLE;
}

void KXScriptCompiler::prepare_class_scripts(KXScript *p_script, const KXScriptParser::ClassNode *p_class, bool p_keep_state) {
}

Vector<KXScriptCompiler::FunctionReplacementInfo> KXScriptCompiler::_get_function_replacement_info(KXScriptFunction *p_function) {
	return Vector<FunctionReplacementInfo>();
}

KXScriptCompiler::ScriptReplacementInfo KXScriptCompiler::get_script_replacement_info(KXScript *p_script) {
	return ScriptReplacementInfo();
}

void KXScriptCompiler::_get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const FunctionReplacementInfo &p_old_info, const FunctionReplacementInfo *p_new_info) {
}

void KXScriptCompiler::_get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const Vector<FunctionReplacementInfo> &p_old_infos, const Vector<FunctionReplacementInfo> *p_new_infos) {
}

void KXScriptCompiler::_get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const ScriptReplacementInfo &p_old_info, const ScriptReplacementInfo *p_new_info) {
}

// Identifier resolution: parameters and locals, members, constants, static
// variables and globals, by the analyser's classification of the name.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

bool KXScriptCompiler::is_parameter_or_local(const CodeGenContext &p_context, const StringName &p_name) const {
	return p_context.parameters.has(p_name) || p_context.locals.has(p_name);
}

bool KXScriptCompiler::_is_class_member_property(CodeGenContext &p_context, const StringName &p_name) {
	return false;
}

// Class member population: resets a script object and fills its member
// tables, constants and signals from the class node before code generation.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

Error KXScriptCompiler::populate_class_members(KXScript *p_script, const KXScriptParser::ClassNode *p_class) {
	return ERR_UNAVAILABLE;
}

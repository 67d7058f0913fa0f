// Runtime data types from the analyser's data types: which values get typed
// storage and checked instructions.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

KXScriptDataType KXScriptCompiler::runtime_type_from_parser_type(const KXScriptParser::DataType &p_datatype, KXScript *p_owner, bool p_handle_metatype) {
	return KXScriptDataType();
}

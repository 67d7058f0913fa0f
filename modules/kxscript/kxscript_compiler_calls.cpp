// Call expressions: the one call instruction that fits the callee's shape
// and the runtime types of the base and the arguments.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

bool KXScriptCompiler::can_use_validated_call(const MethodBind *p_method, const Vector<Address> &p_arguments) const {
	return false;
}

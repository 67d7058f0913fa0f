// Assignments, plain and compound: native properties, variables with their
// setters, static variables, and nested targets written back level by level.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

#pragma once

// The instance-dictionary built-ins ("inst_to_dict", "dict_to_inst"), which
// need the script class; called by the built-in function table.

#include "core/variant/variant.h"

void kxscript_inst_to_dict(Variant *r_ret, const Variant &p_instance, Callable::CallError &r_error);
void kxscript_dict_to_inst(Variant *r_ret, const Variant &p_dictionary, Callable::CallError &r_error);

#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Basis.

void register_builtin_methods_basis() {
}

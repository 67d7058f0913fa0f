#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of AABB.

void register_builtin_methods_aabb() {
}

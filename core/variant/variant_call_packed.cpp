#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of the ten packed array types, with the older signatures of duplicate and bsearch kept as compatibility records.

void register_builtin_methods_packed_arrays() {
}

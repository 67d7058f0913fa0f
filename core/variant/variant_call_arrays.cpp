#include "core/variant/variant_method_binder.h"

// The methods of Array and the packed arrays, with the older signatures kept
// for compatibility (register_builtin_compat_method).

void Variant::register_builtin_methods_arrays() {
}

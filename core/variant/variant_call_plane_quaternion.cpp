#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Plane and Quaternion.

void register_builtin_methods_plane_quaternion() {
}

#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Transform2D and Transform3D.

void register_builtin_methods_transform2d() {
}

void register_builtin_methods_transform3d() {
}

#include "core/math/vector2.h"
#include "core/variant/variant_method_binder.h"

// The methods of the math types, in this order: Vector2, Vector2i, Rect2,
// Rect2i, Vector3, Vector3i, Vector4, Vector4i, Plane, Quaternion, Color.

void Variant::register_builtin_methods_math() {
	bind_builtin_method<&Vector2::length>("length");
	bind_builtin_method<&Vector2::normalized>("normalized");
	bind_builtin_method<&Vector2::dot>("dot");
}

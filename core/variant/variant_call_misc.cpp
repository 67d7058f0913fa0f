#include "core/variant/variant_method_binder.h"

// The methods of the other engine types, in this order: RID, NodePath,
// Callable, Signal, Transform2D, Basis, AABB, Transform3D, Projection,
// Dictionary.

void Variant::register_builtin_methods_misc() {
	bind_builtin_static_method<&Callable::create, Callable>("create");

	bind_builtin_method<&Dictionary::size>("size");
	bind_builtin_method<&Dictionary::clear>("clear");
}

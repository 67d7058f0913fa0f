#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of RID, NodePath, Callable, Signal and Dictionary, and the
// group step that registers every engine type that is not a vector, a
// rectangle, a plane, a quaternion or a colour.

void register_builtin_methods_rid_node_path() {
}

void register_builtin_methods_callable_signal() {
	bind_builtin_static_method<&Callable::create, Callable>("create");
}

void register_builtin_methods_dictionary() {
	bind_builtin_method<&Dictionary::size>("size");
	bind_builtin_method<&Dictionary::clear>("clear");
}

void Variant::register_builtin_methods_misc() {
	register_builtin_methods_rid_node_path();
	register_builtin_methods_callable_signal();
	register_builtin_methods_transform2d();
	register_builtin_methods_basis();
	register_builtin_methods_aabb();
	register_builtin_methods_transform3d();
	register_builtin_methods_projection();
	register_builtin_methods_dictionary();
}

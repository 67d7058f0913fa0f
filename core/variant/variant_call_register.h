#pragma once

// The per-type registration steps of the built-in methods. Each lives in the
// variant_call_*.cpp file of its types and is called, once at start-up, by
// the Variant::register_builtin_methods_* step that owns its group: the
// math types by register_builtin_methods_math, the other engine types by
// register_builtin_methods_misc, the packed arrays by
// register_builtin_methods_arrays. Every type has its own table, so the
// order between types does not matter; within a type, registration order
// is the listing order scripts see.

// Math types (variant_call_rect.cpp, variant_call_plane_quaternion.cpp,
// variant_call_color.cpp).
void register_builtin_methods_rect2();
void register_builtin_methods_plane_quaternion();
void register_builtin_methods_color();

// Other engine types (variant_call_misc.cpp, variant_call_transform.cpp,
// variant_call_basis.cpp, variant_call_aabb.cpp,
// variant_call_projection.cpp).
void register_builtin_methods_rid_node_path();
void register_builtin_methods_callable_signal();
void register_builtin_methods_transform2d();
void register_builtin_methods_basis();
void register_builtin_methods_aabb();
void register_builtin_methods_transform3d();
void register_builtin_methods_projection();
void register_builtin_methods_dictionary();

// The ten packed array types (variant_call_packed.cpp).
void register_builtin_methods_packed_arrays();

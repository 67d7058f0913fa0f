#include "core/math/basis.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Basis: 18 queries and derived bases, then three static
// constructors. Euler orders default to EULER_ORDER_YXZ (2).

void register_builtin_methods_basis() {
	bind_builtin_method<&Basis::inverse>("inverse");
	bind_builtin_method<&Basis::transposed>("transposed");
	bind_builtin_method<&Basis::orthonormalized>("orthonormalized");
	bind_builtin_method<&Basis::determinant>("determinant");
	bind_builtin_method<&Basis::rotated>("rotated");
	bind_builtin_method<&Basis::scaled>("scaled");
	bind_builtin_method<&Basis::scaled_local>("scaled_local");
	bind_builtin_method<&Basis::get_scale>("get_scale");
	bind_builtin_method<&Basis::get_euler>("get_euler", { int64_t(EULER_ORDER_YXZ) });
	bind_builtin_method<&Basis::tdotx>("tdotx");
	bind_builtin_method<&Basis::tdoty>("tdoty");
	bind_builtin_method<&Basis::tdotz>("tdotz");
	bind_builtin_method<&Basis::slerp>("slerp");
	bind_builtin_method<&Basis::is_conformal>("is_conformal");
	bind_builtin_method<&Basis::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Basis::is_finite>("is_finite");
	bind_builtin_method<&Basis::is_orthonormal>("is_orthonormal");
	bind_builtin_method<&Basis::get_rotation_quaternion>("get_rotation_quaternion");
	bind_builtin_static_method<&Basis::looking_at, Basis>("looking_at", { Vector3(0, 1, 0), false });
	bind_builtin_static_method<&Basis::from_scale, Basis>("from_scale");
	bind_builtin_static_method<&Basis::from_euler, Basis>("from_euler", { int64_t(EULER_ORDER_YXZ) });
}

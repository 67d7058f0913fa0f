#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Transform2D and Transform3D. None changes the transform it
// is called on.

void register_builtin_methods_transform2d() {
	bind_builtin_method<&Transform2D::inverse>("inverse");
	bind_builtin_method<&Transform2D::affine_inverse>("affine_inverse");
	bind_builtin_method<&Transform2D::get_rotation>("get_rotation");
	bind_builtin_method<&Transform2D::get_origin>("get_origin");
	bind_builtin_method<&Transform2D::get_scale>("get_scale");
	bind_builtin_method<&Transform2D::get_skew>("get_skew");
	bind_builtin_method<&Transform2D::orthonormalized>("orthonormalized");
	bind_builtin_method<&Transform2D::rotated>("rotated");
	bind_builtin_method<&Transform2D::rotated_local>("rotated_local");
	bind_builtin_method<&Transform2D::scaled>("scaled");
	bind_builtin_method<&Transform2D::scaled_local>("scaled_local");
	bind_builtin_method<&Transform2D::translated>("translated");
	bind_builtin_method<&Transform2D::translated_local>("translated_local");
	bind_builtin_method<&Transform2D::determinant>("determinant");
	bind_builtin_method<&Transform2D::basis_xform>("basis_xform");
	bind_builtin_method<&Transform2D::basis_xform_inv>("basis_xform_inv");
	bind_builtin_method<&Transform2D::interpolate_with>("interpolate_with");
	bind_builtin_method<&Transform2D::is_conformal>("is_conformal");
	bind_builtin_method<&Transform2D::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Transform2D::is_finite>("is_finite");
	bind_builtin_method<&Transform2D::looking_at>("looking_at", { Vector2() });
}

void register_builtin_methods_transform3d() {
	bind_builtin_method<&Transform3D::inverse>("inverse");
	bind_builtin_method<&Transform3D::affine_inverse>("affine_inverse");
	bind_builtin_method<&Transform3D::orthonormalized>("orthonormalized");
	bind_builtin_method<&Transform3D::rotated>("rotated");
	bind_builtin_method<&Transform3D::rotated_local>("rotated_local");
	bind_builtin_method<&Transform3D::scaled>("scaled");
	bind_builtin_method<&Transform3D::scaled_local>("scaled_local");
	bind_builtin_method<&Transform3D::translated>("translated");
	bind_builtin_method<&Transform3D::translated_local>("translated_local");
	bind_builtin_method<&Transform3D::looking_at>("looking_at", { Vector3(0, 1, 0), false });
	bind_builtin_method<&Transform3D::interpolate_with>("interpolate_with");
	bind_builtin_method<&Transform3D::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Transform3D::is_finite>("is_finite");
}

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/string/ustring.h"
#include "core/variant/variant_method_binder.h"

#include <climits>

// The named constants of the value types: integer constants and enumerators
// go to the type records, every other value to the type's constant table.
// Runs after every method registration. The order below is the order in
// which the constants are listed, so it is kept as it stands.

namespace builtin_constants_registration {

void bind_axis_enum(Variant::Type p_type, int p_axis_count) {
	static const char *const axis_names[] = { "AXIS_X", "AXIS_Y", "AXIS_Z", "AXIS_W" };
	for (int i = 0; i < p_axis_count; i++) {
		register_builtin_integer_constant(p_type, "Axis", axis_names[i], i);
	}
}

// The diagonal basis (x, y, z), every other element 0.
Basis diagonal_basis(real_t p_x, real_t p_y, real_t p_z) {
	return Basis(p_x, 0, 0, 0, p_y, 0, 0, 0, p_z);
}

} // namespace builtin_constants_registration

void Variant::register_builtin_constants() {
	using namespace builtin_constants_registration;

	for (int i = 0; i < Color::get_named_color_count(); i++) {
		register_builtin_variant_constant(Variant::COLOR, StringName(String(Color::get_named_color_name(i))), Color::get_named_color(i));
	}

	bind_axis_enum(Variant::VECTOR3, 3);
	register_builtin_variant_constant(Variant::VECTOR3, "ZERO", Vector3(0, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "ONE", Vector3(1, 1, 1));
	register_builtin_variant_constant(Variant::VECTOR3, "INF", Vector3(Math_INF, Math_INF, Math_INF));
	register_builtin_variant_constant(Variant::VECTOR3, "LEFT", Vector3(-1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "RIGHT", Vector3(1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "UP", Vector3(0, 1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "DOWN", Vector3(0, -1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "FORWARD", Vector3(0, 0, -1));
	register_builtin_variant_constant(Variant::VECTOR3, "BACK", Vector3(0, 0, 1));
	// Model-space directions: the model's front faces +Z, its left is +X.
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_LEFT", Vector3(1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_RIGHT", Vector3(-1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_TOP", Vector3(0, 1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_BOTTOM", Vector3(0, -1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_FRONT", Vector3(0, 0, 1));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_REAR", Vector3(0, 0, -1));

	bind_axis_enum(Variant::VECTOR4, 4);
	register_builtin_variant_constant(Variant::VECTOR4, "ZERO", Vector4(0, 0, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR4, "ONE", Vector4(1, 1, 1, 1));
	register_builtin_variant_constant(Variant::VECTOR4, "INF", Vector4(Math_INF, Math_INF, Math_INF, Math_INF));

	bind_axis_enum(Variant::VECTOR3I, 3);

	bind_axis_enum(Variant::VECTOR4I, 4);
	register_builtin_variant_constant(Variant::VECTOR4I, "ZERO", Vector4i(0, 0, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR4I, "ONE", Vector4i(1, 1, 1, 1));
	register_builtin_variant_constant(Variant::VECTOR4I, "MIN", Vector4i(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN));
	register_builtin_variant_constant(Variant::VECTOR4I, "MAX", Vector4i(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));

	register_builtin_variant_constant(Variant::VECTOR3I, "ZERO", Vector3i(0, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3I, "ONE", Vector3i(1, 1, 1));
	register_builtin_variant_constant(Variant::VECTOR3I, "MIN", Vector3i(INT32_MIN, INT32_MIN, INT32_MIN));
	register_builtin_variant_constant(Variant::VECTOR3I, "MAX", Vector3i(INT32_MAX, INT32_MAX, INT32_MAX));
	register_builtin_variant_constant(Variant::VECTOR3I, "LEFT", Vector3i(-1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3I, "RIGHT", Vector3i(1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3I, "UP", Vector3i(0, 1, 0));
	register_builtin_variant_constant(Variant::VECTOR3I, "DOWN", Vector3i(0, -1, 0));
	register_builtin_variant_constant(Variant::VECTOR3I, "FORWARD", Vector3i(0, 0, -1));
	register_builtin_variant_constant(Variant::VECTOR3I, "BACK", Vector3i(0, 0, 1));

	bind_axis_enum(Variant::VECTOR2, 2);
	bind_axis_enum(Variant::VECTOR2I, 2);

	// 2D screen space: y grows downwards, so UP is (0, -1).
	register_builtin_variant_constant(Variant::VECTOR2, "ZERO", Vector2(0, 0));
	register_builtin_variant_constant(Variant::VECTOR2, "ONE", Vector2(1, 1));
	register_builtin_variant_constant(Variant::VECTOR2, "INF", Vector2(Math_INF, Math_INF));
	register_builtin_variant_constant(Variant::VECTOR2, "LEFT", Vector2(-1, 0));
	register_builtin_variant_constant(Variant::VECTOR2, "RIGHT", Vector2(1, 0));
	register_builtin_variant_constant(Variant::VECTOR2, "UP", Vector2(0, -1));
	register_builtin_variant_constant(Variant::VECTOR2, "DOWN", Vector2(0, 1));

	register_builtin_variant_constant(Variant::VECTOR2I, "ZERO", Vector2i(0, 0));
	register_builtin_variant_constant(Variant::VECTOR2I, "ONE", Vector2i(1, 1));
	register_builtin_variant_constant(Variant::VECTOR2I, "MIN", Vector2i(INT32_MIN, INT32_MIN));
	register_builtin_variant_constant(Variant::VECTOR2I, "MAX", Vector2i(INT32_MAX, INT32_MAX));
	register_builtin_variant_constant(Variant::VECTOR2I, "LEFT", Vector2i(-1, 0));
	register_builtin_variant_constant(Variant::VECTOR2I, "RIGHT", Vector2i(1, 0));
	register_builtin_variant_constant(Variant::VECTOR2I, "UP", Vector2i(0, -1));
	register_builtin_variant_constant(Variant::VECTOR2I, "DOWN", Vector2i(0, 1));

	register_builtin_variant_constant(Variant::TRANSFORM2D, "IDENTITY", Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(0, 0)));
	register_builtin_variant_constant(Variant::TRANSFORM2D, "FLIP_X", Transform2D(Vector2(-1, 0), Vector2(0, 1), Vector2(0, 0)));
	register_builtin_variant_constant(Variant::TRANSFORM2D, "FLIP_Y", Transform2D(Vector2(1, 0), Vector2(0, -1), Vector2(0, 0)));

	register_builtin_variant_constant(Variant::TRANSFORM3D, "IDENTITY", Transform3D(diagonal_basis(1, 1, 1)));
	register_builtin_variant_constant(Variant::TRANSFORM3D, "FLIP_X", Transform3D(diagonal_basis(-1, 1, 1)));
	register_builtin_variant_constant(Variant::TRANSFORM3D, "FLIP_Y", Transform3D(diagonal_basis(1, -1, 1)));
	register_builtin_variant_constant(Variant::TRANSFORM3D, "FLIP_Z", Transform3D(diagonal_basis(1, 1, -1)));

	register_builtin_variant_constant(Variant::BASIS, "IDENTITY", diagonal_basis(1, 1, 1));
	register_builtin_variant_constant(Variant::BASIS, "FLIP_X", diagonal_basis(-1, 1, 1));
	register_builtin_variant_constant(Variant::BASIS, "FLIP_Y", diagonal_basis(1, -1, 1));
	register_builtin_variant_constant(Variant::BASIS, "FLIP_Z", diagonal_basis(1, 1, -1));

	register_builtin_variant_constant(Variant::PLANE, "PLANE_YZ", Plane(Vector3(1, 0, 0), 0));
	register_builtin_variant_constant(Variant::PLANE, "PLANE_XZ", Plane(Vector3(0, 1, 0), 0));
	register_builtin_variant_constant(Variant::PLANE, "PLANE_XY", Plane(Vector3(0, 0, 1), 0));

	register_builtin_variant_constant(Variant::QUATERNION, "IDENTITY", Quaternion(0, 0, 0, 1));

	register_builtin_integer_constant(Variant::PROJECTION, "Planes", "PLANE_NEAR", Projection::PLANE_NEAR);
	register_builtin_integer_constant(Variant::PROJECTION, "Planes", "PLANE_FAR", Projection::PLANE_FAR);
	register_builtin_integer_constant(Variant::PROJECTION, "Planes", "PLANE_LEFT", Projection::PLANE_LEFT);
	register_builtin_integer_constant(Variant::PROJECTION, "Planes", "PLANE_TOP", Projection::PLANE_TOP);
	register_builtin_integer_constant(Variant::PROJECTION, "Planes", "PLANE_RIGHT", Projection::PLANE_RIGHT);
	register_builtin_integer_constant(Variant::PROJECTION, "Planes", "PLANE_BOTTOM", Projection::PLANE_BOTTOM);
	register_builtin_variant_constant(Variant::PROJECTION, "IDENTITY", Projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)));
	register_builtin_variant_constant(Variant::PROJECTION, "ZERO", Projection(Vector4(), Vector4(), Vector4(), Vector4()));
}

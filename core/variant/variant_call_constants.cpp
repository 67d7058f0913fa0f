#include "core/math/vector3.h"
#include "core/variant/variant_method_binder.h"

// The named constants of the value types: integer constants and enumerators
// go to the type records, every other value to the type's constant table.
// Runs after every method registration.

void Variant::register_builtin_constants() {
	register_builtin_integer_constant(Variant::VECTOR3, "Axis", "AXIS_X", Vector3::AXIS_X);
	register_builtin_integer_constant(Variant::VECTOR3, "Axis", "AXIS_Y", Vector3::AXIS_Y);
	register_builtin_integer_constant(Variant::VECTOR3, "Axis", "AXIS_Z", Vector3::AXIS_Z);

	register_builtin_variant_constant(Variant::VECTOR3, "ZERO", Vector3(0, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "ONE", Vector3(1, 1, 1));
	register_builtin_variant_constant(Variant::VECTOR3, "INF", Vector3(Math_INF, Math_INF, Math_INF));
	register_builtin_variant_constant(Variant::VECTOR3, "LEFT", Vector3(-1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "RIGHT", Vector3(1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "UP", Vector3(0, 1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "DOWN", Vector3(0, -1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "FORWARD", Vector3(0, 0, -1));
	register_builtin_variant_constant(Variant::VECTOR3, "BACK", Vector3(0, 0, 1));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_LEFT", Vector3(1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_RIGHT", Vector3(-1, 0, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_TOP", Vector3(0, 1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_BOTTOM", Vector3(0, -1, 0));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_FRONT", Vector3(0, 0, 1));
	register_builtin_variant_constant(Variant::VECTOR3, "MODEL_REAR", Vector3(0, 0, -1));
}

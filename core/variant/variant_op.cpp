// The comparison operators of the operator table (equal, not equal, less,
// less or equal, greater, greater or equal) and construction of a type's
// default value or of a value converted from one argument. These are the
// parts of the operator and constructor tables that value equality, ordering,
// zeroing and typed containers rely on; the full tables extend them.

#include "core/variant/variant.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant_internal.h"

namespace variant_op {

// -1, 0 or 1 as a three-way comparison; `r_ordered` false when the pair of
// types has no ordering.
template <typename T>
int three_way(const T &p_a, const T &p_b) {
	return p_a < p_b ? -1 : (p_b < p_a ? 1 : 0);
}

template <typename T, int N>
int components(const T *p_a, const T *p_b) {
	for (int i = 0; i < N; i++) {
		if (p_a[i] != p_b[i]) {
			return p_a[i] < p_b[i] ? -1 : 1;
		}
	}
	return 0;
}

// Orders two values of the same type, or two numbers; false when the pair
// has no order.
bool compare(const Variant &p_a, const Variant &p_b, int &r_result) {
	const Variant::Type ta = p_a.get_type();
	const Variant::Type tb = p_b.get_type();
	const bool numbers = (ta == Variant::INT || ta == Variant::FLOAT) && (tb == Variant::INT || tb == Variant::FLOAT);
	if (numbers && ta != tb) {
		r_result = three_way((double)p_a, (double)p_b);
		return true;
	}
	if (ta != tb) {
		return false;
	}
	switch (ta) {
		case Variant::BOOL:
			r_result = three_way((int)(bool)p_a, (int)(bool)p_b);
			return true;
		case Variant::INT:
			r_result = three_way((int64_t)p_a, (int64_t)p_b);
			return true;
		case Variant::FLOAT:
			r_result = three_way((double)p_a, (double)p_b);
			return true;
		case Variant::STRING:
			r_result = three_way(VariantInternal::get_inline<String>(p_a), VariantInternal::get_inline<String>(p_b));
			return true;
		case Variant::STRING_NAME:
			r_result = three_way(String(VariantInternal::get_inline<StringName>(p_a)), String(VariantInternal::get_inline<StringName>(p_b)));
			return true;
		case Variant::VECTOR2:
			r_result = components<float, 2>(&VariantInternal::get_inline<float>(p_a), &VariantInternal::get_inline<float>(p_b));
			return true;
		case Variant::VECTOR3:
			r_result = components<float, 3>(&VariantInternal::get_inline<float>(p_a), &VariantInternal::get_inline<float>(p_b));
			return true;
		case Variant::VECTOR4:
			r_result = components<float, 4>(&VariantInternal::get_inline<float>(p_a), &VariantInternal::get_inline<float>(p_b));
			return true;
		case Variant::VECTOR2I:
			r_result = components<int32_t, 2>(&VariantInternal::get_inline<int32_t>(p_a), &VariantInternal::get_inline<int32_t>(p_b));
			return true;
		case Variant::VECTOR3I:
			r_result = components<int32_t, 3>(&VariantInternal::get_inline<int32_t>(p_a), &VariantInternal::get_inline<int32_t>(p_b));
			return true;
		case Variant::VECTOR4I:
			r_result = components<int32_t, 4>(&VariantInternal::get_inline<int32_t>(p_a), &VariantInternal::get_inline<int32_t>(p_b));
			return true;
		case Variant::RID:
			r_result = three_way((uint64_t)VariantInternal::get_inline<int64_t>(p_a), (uint64_t)VariantInternal::get_inline<int64_t>(p_b));
			return true;
		case Variant::ARRAY: {
			const Array &a = VariantInternal::get_inline<Array>(p_a);
			const Array &b = VariantInternal::get_inline<Array>(p_b);
			r_result = a < b ? -1 : (b < a ? 1 : 0);
			return true;
		}
		default:
			return false;
	}
}

template <typename T>
bool packed_equal(const Variant &p_a, const Variant &p_b) {
	return VariantInternal::get_packed<T>(p_a) == VariantInternal::get_packed<T>(p_b);
}

// Equality of two values of one type; false when the pair has no equality.
bool equal(const Variant &p_a, const Variant &p_b, bool &r_equal) {
	const Variant::Type ta = p_a.get_type();
	const Variant::Type tb = p_b.get_type();
	if (ta == Variant::NIL || tb == Variant::NIL) {
		// Nil equals Nil and nothing else, except an empty object value.
		r_equal = (ta == tb) || (ta == Variant::OBJECT && p_a.get_validated_object() == nullptr) || (tb == Variant::OBJECT && p_b.get_validated_object() == nullptr);
		return true;
	}
	if ((ta == Variant::STRING && tb == Variant::STRING_NAME) || (ta == Variant::STRING_NAME && tb == Variant::STRING)) {
		r_equal = p_a.string_like_equal(p_b);
		return true;
	}
	int order = 0;
	switch (ta == tb ? ta : Variant::VARIANT_MAX) {
		case Variant::NODE_PATH:
			r_equal = VariantInternal::get_inline<NodePath>(p_a) == VariantInternal::get_inline<NodePath>(p_b);
			return true;
		case Variant::OBJECT:
			r_equal = VariantInternal::get_object_data(p_a).obj == VariantInternal::get_object_data(p_b).obj;
			return true;
		case Variant::CALLABLE:
			r_equal = VariantInternal::get_inline<Callable>(p_a) == VariantInternal::get_inline<Callable>(p_b);
			return true;
		case Variant::SIGNAL:
			r_equal = VariantInternal::get_inline<Signal>(p_a) == VariantInternal::get_inline<Signal>(p_b);
			return true;
		case Variant::PACKED_BYTE_ARRAY:
			r_equal = packed_equal<uint8_t>(p_a, p_b);
			return true;
		case Variant::PACKED_INT32_ARRAY:
			r_equal = packed_equal<int32_t>(p_a, p_b);
			return true;
		case Variant::PACKED_INT64_ARRAY:
			r_equal = packed_equal<int64_t>(p_a, p_b);
			return true;
		case Variant::PACKED_STRING_ARRAY:
			r_equal = packed_equal<String>(p_a, p_b);
			return true;
		case Variant::VARIANT_MAX:
			// Different types: only numbers compare across types.
			if (compare(p_a, p_b, order)) {
				r_equal = order == 0;
				return true;
			}
			return false;
		default:
			if (compare(p_a, p_b, order)) {
				r_equal = order == 0;
			} else {
				// Same type without an order: value equality.
				r_equal = p_a.deep_equal(p_b, 0, false);
			}
			return true;
	}
}

} // namespace variant_op

void Variant::evaluate(Operator p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
	bool result = false;
	r_valid = false;
	switch (p_op) {
		case OP_EQUAL:
		case OP_NOT_EQUAL: {
			bool is_equal = false;
			r_valid = variant_op::equal(p_a, p_b, is_equal);
			result = p_op == OP_EQUAL ? is_equal : !is_equal;
		} break;
		case OP_LESS:
		case OP_LESS_EQUAL:
		case OP_GREATER:
		case OP_GREATER_EQUAL: {
			int order = 0;
			r_valid = variant_op::compare(p_a, p_b, order);
			result = (p_op == OP_LESS && order < 0) || (p_op == OP_LESS_EQUAL && order <= 0) || (p_op == OP_GREATER && order > 0) || (p_op == OP_GREATER_EQUAL && order >= 0);
		} break;
		default:
			break;
	}
	if (r_valid) {
		r_ret = result;
	} else {
		r_ret.clear();
	}
}

void Variant::construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_argcount > 1 || p_type < NIL || p_type >= VARIANT_MAX) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
		r_error.expected = 1;
		return;
	}
	if (p_argcount == 1) {
		// One argument: a copy, or a conversion from a strictly convertible type.
		const Variant &arg = *p_args[0];
		if (arg.get_type() == p_type) {
			r_base = arg;
			return;
		}
		if (!can_convert_strict(arg.get_type(), p_type) || p_type == NIL || p_type == OBJECT) {
			r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
			r_error.arg_index = 0;
			r_error.expected = p_type;
			return;
		}
	}
	const Variant none;
	const Variant &arg = p_argcount == 1 ? *p_args[0] : none;
	switch (p_type) {
		case NIL:
			r_base = Variant();
			break;
		case BOOL:
			r_base = (bool)arg;
			break;
		case INT:
			r_base = (int64_t)arg;
			break;
		case FLOAT:
			r_base = (double)arg;
			break;
		case STRING:
			r_base = p_argcount ? (String)arg : String();
			break;
		case VECTOR2:
			r_base = (Vector2)arg;
			break;
		case VECTOR2I:
			r_base = (Vector2i)arg;
			break;
		case RECT2:
			r_base = (Rect2)arg;
			break;
		case RECT2I:
			r_base = (Rect2i)arg;
			break;
		case VECTOR3:
			r_base = (Vector3)arg;
			break;
		case VECTOR3I:
			r_base = (Vector3i)arg;
			break;
		case TRANSFORM2D:
			r_base = (Transform2D)arg;
			break;
		case VECTOR4:
			r_base = (Vector4)arg;
			break;
		case VECTOR4I:
			r_base = (Vector4i)arg;
			break;
		case PLANE:
			r_base = (Plane)arg;
			break;
		case QUATERNION:
			r_base = (Quaternion)arg;
			break;
		case AABB:
			r_base = (::AABB)arg;
			break;
		case BASIS:
			r_base = (Basis)arg;
			break;
		case TRANSFORM3D:
			r_base = (Transform3D)arg;
			break;
		case PROJECTION:
			r_base = (Projection)arg;
			break;
		case COLOR:
			r_base = (Color)arg;
			break;
		case STRING_NAME:
			r_base = (StringName)arg;
			break;
		case NODE_PATH:
			r_base = (NodePath)arg;
			break;
		case RID:
			r_base = (::RID)arg;
			break;
		case OBJECT:
			r_base = Variant((Object *)nullptr);
			break;
		case CALLABLE:
			r_base = Callable();
			break;
		case SIGNAL:
			r_base = Signal();
			break;
		case DICTIONARY:
			r_base = Dictionary();
			break;
		case ARRAY:
			r_base = (Array)arg;
			break;
		case PACKED_BYTE_ARRAY:
			r_base = (PackedByteArray)arg;
			break;
		case PACKED_INT32_ARRAY:
			r_base = (PackedInt32Array)arg;
			break;
		case PACKED_INT64_ARRAY:
			r_base = (PackedInt64Array)arg;
			break;
		case PACKED_FLOAT32_ARRAY:
			r_base = (PackedFloat32Array)arg;
			break;
		case PACKED_FLOAT64_ARRAY:
			r_base = (PackedFloat64Array)arg;
			break;
		case PACKED_STRING_ARRAY:
			r_base = (PackedStringArray)arg;
			break;
		case PACKED_VECTOR2_ARRAY:
			r_base = (PackedVector2Array)arg;
			break;
		case PACKED_VECTOR3_ARRAY:
			r_base = (PackedVector3Array)arg;
			break;
		case PACKED_COLOR_ARRAY:
			r_base = (PackedColorArray)arg;
			break;
		case PACKED_VECTOR4_ARRAY:
			r_base = (PackedVector4Array)arg;
			break;
		default:
			break;
	}
}

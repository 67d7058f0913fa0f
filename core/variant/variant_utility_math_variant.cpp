// The math utility functions over several value types: abs, sign, floor,
// ceil, round, snapped, lerp, wrap, max, min and clamp. Each looks at the
// types it is given and computes per type; a type it cannot handle is
// reported through the call-error record and the result (a message or Nil).
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/quaternion.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant_utility_math.h"

namespace variant_utility_math_variant {

const char *const MESSAGE_X = "Argument \"x\" must be \"int\", \"float\", \"Vector2\", \"Vector2i\", \"Vector3\", \"Vector3i\", \"Vector4\", or \"Vector4i\".";
const char *const MESSAGE_STEP = "Argument \"step\" must be \"int\" or \"float\".";
const char *const MESSAGE_FROM = "Argument \"from\" must be \"int\", \"float\", \"Vector2\", \"Vector3\", \"Vector4\", \"Color\", \"Quaternion\", \"Basis\", \"Transform2D\", or \"Transform3D\".";

void argument_error(Callable::CallError &r_error, int p_argument, Variant::Type p_expected) {
	r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
	r_error.arg_index = p_argument;
	r_error.expected = p_expected;
}

String message(const char *p_text) {
	String text;
	text.append_latin1(p_text, strlen(p_text));
	return text;
}

bool is_number(Variant::Type p_type) {
	return p_type == Variant::INT || p_type == Variant::FLOAT;
}

enum ComponentOp {
	OP_FLOOR,
	OP_CEIL,
	OP_ROUND,
	OP_ABS,
	OP_SIGN,
};

float float_component(ComponentOp p_op, float p_value) {
	switch (p_op) {
		case OP_FLOOR:
			return std::floor(p_value);
		case OP_CEIL:
			return std::ceil(p_value);
		case OP_ROUND:
			// Half away from zero: the largest binary32 below 0.5 with the
			// component's sign, then truncation.
			return std::trunc(p_value + std::copysign(0.49999997f, p_value));
		case OP_ABS:
			return std::fabs(p_value);
		case OP_SIGN:
			return p_value > 0 ? 1.0f : (p_value < 0 ? -1.0f : 0.0f);
	}
	return p_value;
}

int32_t int_component(ComponentOp p_op, int32_t p_value) {
	switch (p_op) {
		case OP_ABS:
			// Two's complement: the most negative value stays itself.
			return p_value < 0 ? (int32_t)(0u - (uint32_t)p_value) : p_value;
		case OP_SIGN:
			return p_value > 0 ? 1 : (p_value < 0 ? -1 : 0);
		default:
			return p_value; // Integers are already whole.
	}
}

template <typename V>
V float_vector(ComponentOp p_op, V p_value) {
	for (int i = 0; i < V::AXIS_COUNT; i++) {
		p_value[i] = float_component(p_op, p_value[i]);
	}
	return p_value;
}

template <typename V>
V int_vector(ComponentOp p_op, V p_value) {
	for (int i = 0; i < V::AXIS_COUNT; i++) {
		p_value[i] = int_component(p_op, p_value[i]);
	}
	return p_value;
}

Variant componentwise(Callable::CallError &r_error, const Variant &p_x, ComponentOp p_op) {
	switch (p_x.get_type()) {
		case Variant::INT: {
			const int64_t x = p_x;
			if (p_op == OP_ABS) {
				return VariantUtilityMath::absi(x);
			}
			return p_op == OP_SIGN ? VariantUtilityMath::signi(x) : x;
		}
		case Variant::FLOAT: {
			const double x = p_x;
			switch (p_op) {
				case OP_FLOOR:
					return VariantUtilityMath::floorf(x);
				case OP_CEIL:
					return VariantUtilityMath::ceilf(x);
				case OP_ROUND:
					return VariantUtilityMath::roundf(x);
				case OP_ABS:
					return VariantUtilityMath::absf(x);
				case OP_SIGN:
					return VariantUtilityMath::signf(x);
			}
			return x;
		}
		case Variant::VECTOR2:
			return float_vector(p_op, p_x.operator Vector2());
		case Variant::VECTOR3:
			return float_vector(p_op, p_x.operator Vector3());
		case Variant::VECTOR4:
			return float_vector(p_op, p_x.operator Vector4());
		case Variant::VECTOR2I:
			return int_vector(p_op, p_x.operator Vector2i());
		case Variant::VECTOR3I:
			return int_vector(p_op, p_x.operator Vector3i());
		case Variant::VECTOR4I:
			return int_vector(p_op, p_x.operator Vector4i());
		default:
			argument_error(r_error, 0, Variant::NIL);
			return message(MESSAGE_X);
	}
}

// The int rule of snapped: both values in binary64, the result truncated
// (saturating, NaN giving 0).
int64_t snapped_int(double p_x, double p_step) {
	return variant_convert::truncate64(Math::snapped(p_x, p_step));
}

// Integer vectors snap each component in binary64 and truncate back into
// 32 bits, saturating out-of-range values.
template <typename V>
V snapped_int_vector(V p_value, const V &p_step) {
	for (int i = 0; i < V::AXIS_COUNT; i++) {
		p_value[i] = variant_convert::truncate32(Math::snapped((double)p_value[i], (double)p_step[i]));
	}
	return p_value;
}

// Component-wise linear interpolation in binary32.
template <typename V, int N>
V lerp_components(V p_from, const V &p_to, float p_weight) {
	for (int i = 0; i < N; i++) {
		p_from[i] = p_from[i] + (p_to[i] - p_from[i]) * p_weight;
	}
	return p_from;
}

bool is_vector_set(Variant::Type p_type) {
	switch (p_type) {
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
			return true;
		default:
			return false;
	}
}

// The shared body of max and min: p_op is "<" for max, ">" for min.
Variant extreme(const Variant **p_args, int p_argcount, Callable::CallError &r_error, Variant::Operator p_op) {
	if (p_argcount < 2) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected = 2;
		return Variant();
	}
	Variant best = *p_args[0];
	for (int i = 0; i < p_argcount; i++) {
		if (!is_number(p_args[i]->get_type())) {
			argument_error(r_error, i, Variant::FLOAT);
			return Variant();
		}
		if (i == 0) {
			continue;
		}
		bool valid = false;
		Variant replace;
		Variant::evaluate(p_op, best, *p_args[i], replace, valid);
		if (!valid) {
			argument_error(r_error, i, best.get_type());
			return Variant();
		}
		if (replace.operator bool()) {
			best = *p_args[i];
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	return best;
}

} // namespace variant_utility_math_variant

struct VariantUtilityMathVariant {
	using CallError = Callable::CallError;

	static Variant floor(CallError &r_error, const Variant &p_x) { return variant_utility_math_variant::componentwise(r_error, p_x, variant_utility_math_variant::OP_FLOOR); }
	static Variant ceil(CallError &r_error, const Variant &p_x) { return variant_utility_math_variant::componentwise(r_error, p_x, variant_utility_math_variant::OP_CEIL); }
	static Variant round(CallError &r_error, const Variant &p_x) { return variant_utility_math_variant::componentwise(r_error, p_x, variant_utility_math_variant::OP_ROUND); }
	static Variant abs(CallError &r_error, const Variant &p_x) { return variant_utility_math_variant::componentwise(r_error, p_x, variant_utility_math_variant::OP_ABS); }
	static Variant sign(CallError &r_error, const Variant &p_x) { return variant_utility_math_variant::componentwise(r_error, p_x, variant_utility_math_variant::OP_SIGN); }

	static Variant snapped(CallError &r_error, const Variant &p_x, const Variant &p_step) {
		using namespace variant_utility_math_variant;
		const Variant::Type type = p_x.get_type();
		if (!is_vector_set(type)) {
			argument_error(r_error, 0, Variant::NIL);
			return message(MESSAGE_X);
		}
		if (p_step.get_type() == type) {
			r_error.error = CallError::CALL_OK;
			switch (type) {
				case Variant::INT:
					return snapped_int(p_x.operator double(), p_step.operator double());
				case Variant::FLOAT:
					return VariantUtilityMath::snappedf(p_x.operator double(), p_step.operator double());
				case Variant::VECTOR2:
					return p_x.operator Vector2().snapped(p_step.operator Vector2());
				case Variant::VECTOR3:
					return p_x.operator Vector3().snapped(p_step.operator Vector3());
				case Variant::VECTOR4:
					return p_x.operator Vector4().snapped(p_step.operator Vector4());
				case Variant::VECTOR2I:
					return snapped_int_vector(p_x.operator Vector2i(), p_step.operator Vector2i());
				case Variant::VECTOR3I:
					return snapped_int_vector(p_x.operator Vector3i(), p_step.operator Vector3i());
				default:
					return snapped_int_vector(p_x.operator Vector4i(), p_step.operator Vector4i());
			}
		}
		if (!is_number(type)) {
			argument_error(r_error, 1, type);
			return Variant();
		}
		// Between two numbers the result takes the type of the p_step.
		switch (p_step.get_type()) {
			case Variant::FLOAT:
				r_error.error = CallError::CALL_OK;
				return VariantUtilityMath::snappedf(p_x.operator double(), p_step.operator double());
			case Variant::INT:
				r_error.error = CallError::CALL_OK;
				return snapped_int(p_x.operator double(), p_step.operator double());
			default:
				argument_error(r_error, 1, Variant::NIL);
				return message(MESSAGE_STEP);
		}
	}

	static Variant lerp(CallError &r_error, const Variant &p_from, const Variant &p_to, const Variant &p_weight) {
		using namespace variant_utility_math_variant;
		const Variant::Type type = p_from.get_type();
		switch (type) {
			case Variant::INT:
			case Variant::FLOAT:
			case Variant::VECTOR2:
			case Variant::VECTOR3:
			case Variant::VECTOR4:
			case Variant::COLOR:
			case Variant::QUATERNION:
			case Variant::BASIS:
			case Variant::TRANSFORM2D:
			case Variant::TRANSFORM3D:
				break;
			default:
				argument_error(r_error, 0, Variant::NIL);
				return message(MESSAGE_FROM);
		}
		if (p_to.get_type() != type) {
			argument_error(r_error, 1, type);
			return Variant();
		}
		r_error.error = CallError::CALL_OK;
		const double w = p_weight.operator double();
		const float w32 = (float)w;
		switch (type) {
			case Variant::INT:
			case Variant::FLOAT:
				return VariantUtilityMath::lerpf(p_from.operator double(), p_to.operator double(), w);
			case Variant::VECTOR2:
				return lerp_components<Vector2, 2>(p_from.operator Vector2(), p_to.operator Vector2(), w32);
			case Variant::VECTOR3:
				return lerp_components<Vector3, 3>(p_from.operator Vector3(), p_to.operator Vector3(), w32);
			case Variant::VECTOR4:
				return lerp_components<Vector4, 4>(p_from.operator Vector4(), p_to.operator Vector4(), w32);
			case Variant::COLOR:
				return lerp_components<Color, 4>(p_from.operator Color(), p_to.operator Color(), w32);
			case Variant::QUATERNION:
				return p_from.operator Quaternion().slerp(p_to.operator Quaternion(), w32);
			case Variant::BASIS:
				return p_from.operator Basis().slerp(p_to.operator Basis(), w32);
			case Variant::TRANSFORM2D:
				return p_from.operator Transform2D().interpolate_with(p_to.operator Transform2D(), w32);
			default:
				return p_from.operator Transform3D().interpolate_with(p_to.operator Transform3D(), w32);
		}
	}

	static Variant wrap(CallError &r_error, const Variant &p_value, const Variant &p_min, const Variant &p_max) {
		using namespace variant_utility_math_variant;
		const Variant::Type type = p_value.get_type();
		if (!is_number(type)) {
			argument_error(r_error, 0, Variant::FLOAT);
			return Variant();
		}
		if (!is_number(p_min.get_type())) {
			argument_error(r_error, 1, type);
			return Variant();
		}
		if (!is_number(p_max.get_type())) {
			argument_error(r_error, 2, type);
			return Variant();
		}
		r_error.error = CallError::CALL_OK;
		if (type == Variant::INT && p_min.get_type() == Variant::INT && p_max.get_type() == Variant::INT) {
			// The low 32 bits of each, as signed values.
			return VariantUtilityMath::wrapi(p_value.operator int32_t(), p_min.operator int32_t(), p_max.operator int32_t());
		}
		return VariantUtilityMath::wrapf(p_value.operator double(), p_min.operator double(), p_max.operator double());
	}

	static Variant max(const Variant **p_args, int p_argcount, CallError &r_error) {
		return variant_utility_math_variant::extreme(p_args, p_argcount, r_error, Variant::OP_LESS);
	}
	static Variant min(const Variant **p_args, int p_argcount, CallError &r_error) {
		return variant_utility_math_variant::extreme(p_args, p_argcount, r_error, Variant::OP_GREATER);
	}

	// Any types the two comparisons are defined for; the chosen value keeps
	// its own type.
	static Variant clamp(CallError &r_error, const Variant &p_value, const Variant &p_min, const Variant &p_max) {
		using namespace variant_utility_math_variant;
		Variant result = p_value;
		bool valid = false;
		Variant outside;
		Variant::evaluate(Variant::OP_LESS, result, p_min, outside, valid);
		if (!valid) {
			argument_error(r_error, 1, result.get_type());
			return Variant();
		}
		if (outside.operator bool()) {
			result = p_min;
		}
		Variant::evaluate(Variant::OP_GREATER, result, p_max, outside, valid);
		if (!valid) {
			argument_error(r_error, 2, result.get_type());
			return Variant();
		}
		if (outside.operator bool()) {
			result = p_max;
		}
		r_error.error = CallError::CALL_OK;
		return result;
	}
};

#define KX_MATH_VARIANT(m_number, m_func, ...) KX_UTILITY(r_stage, m_number, VariantUtilityMathVariant, m_func, UTILITY_CATEGORY_MATH, __VA_ARGS__)

void variant_utility_bind_math_variant(UtilityFunctionStage &r_stage) {
	KX_MATH_VARIANT(18, floor, "x");
	KX_MATH_VARIANT(21, ceil, "x");
	KX_MATH_VARIANT(24, round, "x");
	KX_MATH_VARIANT(27, abs, "x");
	KX_MATH_VARIANT(30, sign, "x");
	KX_MATH_VARIANT(33, snapped, "x", "step");
	KX_MATH_VARIANT(46, lerp, "from", "to", "weight");
	KX_MATH_VARIANT(65, wrap, "value", "min", "max");
	KX_UTILITY_VARARG(r_stage, 68, VariantUtilityMathVariant, max, UTILITY_CATEGORY_MATH, 2);
	KX_UTILITY_VARARG(r_stage, 71, VariantUtilityMathVariant, min, UTILITY_CATEGORY_MATH, 2);
	KX_MATH_VARIANT(74, clamp, "value", "min", "max");
}

#undef KX_MATH_VARIANT

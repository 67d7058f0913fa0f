// The operator tables and the entry points that read them.
//
// Four flat tables indexed [operator][left type][right type] (right type
// fastest): the result type and the checked, validated and pointer
// evaluators. They are filled once at start-up by register_variant_operators()
// and only read afterwards, from any thread, without locks.
//
// Invariant: a combination is registered exactly when its checked evaluator
// is non-null; then all three evaluators are non-null and its result type is
// not NIL.

#include "core/variant/variant_op.h"

static Variant::Type operator_return_type_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];
static Variant::CheckedOperatorEvaluator operator_checked_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];
static Variant::ValidatedOperatorEvaluator operator_validated_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];
static Variant::PtrOperatorEvaluator operator_ptr_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];

static const char *operator_names[Variant::OP_MAX] = {
	"==",
	"!=",
	"<",
	"<=",
	">",
	">=",
	"+",
	"-",
	"*",
	"/",
	"unary-",
	"unary+",
	"%",
	"**",
	"<<",
	">>",
	"&",
	"|",
	"^",
	"~",
	"and",
	"or",
	"xor",
	"not",
	"in",
};

void register_operator_entry(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b, Variant::Type p_return_type,
		Variant::CheckedOperatorEvaluator p_checked, Variant::ValidatedOperatorEvaluator p_validated, Variant::PtrOperatorEvaluator p_ptr) {
	operator_return_type_table[p_op][p_type_a][p_type_b] = p_return_type;
	operator_checked_table[p_op][p_type_a][p_type_b] = p_checked;
	operator_validated_table[p_op][p_type_a][p_type_b] = p_validated;
	operator_ptr_table[p_op][p_type_a][p_type_b] = p_ptr;
}

void register_variant_operators() {
	for (int op = 0; op < Variant::OP_MAX; op++) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				operator_return_type_table[op][a][b] = Variant::NIL;
				operator_checked_table[op][a][b] = nullptr;
				operator_validated_table[op][a][b] = nullptr;
				operator_ptr_table[op][a][b] = nullptr;
			}
		}
	}
	register_variant_operators_compare();
}

void Variant::evaluate(Operator p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
	ERR_FAIL_INDEX(p_op, Variant::OP_MAX);
	const Type type_a = p_a.get_type();
	ERR_FAIL_INDEX(type_a, Variant::VARIANT_MAX);
	const Type type_b = p_b.get_type();
	ERR_FAIL_INDEX(type_b, Variant::VARIANT_MAX);
	const CheckedOperatorEvaluator evaluator = operator_checked_table[p_op][type_a][type_b];
	if (likely(evaluator != nullptr)) {
		evaluator(p_a, p_b, r_ret, r_valid);
		return;
	}
	r_valid = false;
	r_ret.clear();
}

Variant::Type Variant::get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_INDEX_V(p_operator, Variant::OP_MAX, Variant::NIL);
	ERR_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, Variant::NIL);
	ERR_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, Variant::NIL);
	return operator_return_type_table[p_operator][p_type_a][p_type_b];
}

Variant::ValidatedOperatorEvaluator Variant::get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_INDEX_V(p_operator, Variant::OP_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, nullptr);
	return operator_validated_table[p_operator][p_type_a][p_type_b];
}

Variant::PtrOperatorEvaluator Variant::get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_INDEX_V(p_operator, Variant::OP_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, nullptr);
	return operator_ptr_table[p_operator][p_type_a][p_type_b];
}

String Variant::get_operator_name(Operator p_op) {
	ERR_FAIL_INDEX_V(p_op, OP_MAX, String());
	return String(operator_names[p_op]);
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

// The formatting operator of the operator tables: a String or StringName on
// the left of "%" is a format, the right operand gives the values (an Array's
// own elements in place, any other value as one argument). Registered for
// every right-hand type; whether format and values agree is the formatter's
// decision when the operator runs.

#include "core/variant/variant_op.h"

namespace variant_op_format {

// Formats with the values of the right operand. An Array is the argument
// list itself; every other value is one argument.
inline String format_values(const String &p_format, const Variant &p_values, bool *r_error) {
	if (p_values.get_type() == Variant::ARRAY) {
		const Array &array = VariantInternal::get_inline<Array>(p_values);
		const int count = array.size();
		return p_format.sprintf(Span<Variant>(count ? &array[0] : nullptr, count), r_error);
	}
	return p_format.sprintf(Span<Variant>(&p_values, 1), r_error);
}

template <typename L, typename R>
struct Format {
	using Value = typename OpArg<OpAsVariant<R>>::Value;

	static void evaluate(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
		bool error = false;
		String result = format_values(op_text(OpPayload<L>::get(p_left)), argument(p_right), &error);
		op_set_checked(r_ret, std::move(result));
		r_valid = !error;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		const String format = op_text(OpPayload<L>::get(*p_left));
		bool error = false;
		String result = format_values(format, argument(*p_right), &error);
		if (error) {
			*OpPayload<String>::ptr(r_ret) = format;
			ERR_FAIL_MSG(vformat("String formatting error: %s.", result));
		}
		*OpPayload<String>::ptr(r_ret) = result;
	}
	static void ptr_evaluate(const void *p_left, const void *p_right, void *r_ret) {
		const Variant value = OpArg<OpAsVariant<R>>::from_ptr(p_right);
		*static_cast<String *>(r_ret) = format_values(op_text(*static_cast<const L *>(p_left)), value, nullptr);
	}

	// The right operand as formatter input: itself, except an object, which
	// is taken only while it lives (a freed object formats as a null one).
	static Variant argument(const Variant &p_right) {
		if constexpr (std::is_same_v<R, OpObject>) {
			return Variant(p_right.get_validated_object());
		} else {
			return p_right;
		}
	}
};

template <typename R>
void register_format() {
	op_register_custom<Format<String, R>>(Variant::OP_MODULE, Variant::STRING, OpType<R>::value, Variant::STRING);
	op_register_custom<Format<StringName, R>>(Variant::OP_MODULE, Variant::STRING_NAME, OpType<R>::value, Variant::STRING);
}

} // namespace variant_op_format

void register_variant_operators_format() {
	using namespace variant_op_format;

	register_format<OpNil>();
	register_format<bool>();
	register_format<int64_t>();
	register_format<double>();
	register_format<String>();
	register_format<Vector2>();
	register_format<Vector2i>();
	register_format<Rect2>();
	register_format<Rect2i>();
	register_format<Vector3>();
	register_format<Vector3i>();
	register_format<Transform2D>();
	register_format<Vector4>();
	register_format<Vector4i>();
	register_format<Plane>();
	register_format<Quaternion>();
	register_format<::AABB>();
	register_format<Basis>();
	register_format<Transform3D>();
	register_format<Projection>();
	register_format<Color>();
	register_format<StringName>();
	register_format<NodePath>();
	register_format<::RID>();
	register_format<OpObject>();
	register_format<Callable>();
	register_format<Signal>();
	register_format<Dictionary>();
	register_format<Array>();
	register_format<PackedByteArray>();
	register_format<PackedInt32Array>();
	register_format<PackedInt64Array>();
	register_format<PackedFloat32Array>();
	register_format<PackedFloat64Array>();
	register_format<PackedStringArray>();
	register_format<PackedVector2Array>();
	register_format<PackedVector3Array>();
	register_format<PackedColorArray>();
	register_format<PackedVector4Array>();
}

// The membership operator "in" of the operator tables: `x in c` asks whether
// c holds x. Texts contain texts, objects have properties, dictionaries have
// keys, arrays and packed arrays have elements.

#include "core/variant/variant_op.h"

#include "core/object/object.h"

#include <cmath>

namespace variant_op_in {

// A float truncated toward zero into the integer type I; false when it is
// NaN, infinite or outside I's range (no element can then equal it).
template <typename I>
_FORCE_INLINE_ bool truncate_to(double p_value, I &r_value) {
	constexpr double low = -(double)((uint64_t)1 << (sizeof(I) * 8 - 1));
	if (!((p_value > low - 1.0 || p_value == low) && p_value < -low)) {
		return false;
	}
	r_value = (I)p_value;
	return true;
}

// The sought value converted to a packed number array's element type;
// false when it has no such value.
template <typename E>
_FORCE_INLINE_ bool to_element(int64_t p_value, E &r_element) {
	if constexpr (std::is_same_v<E, uint8_t>) {
		r_element = (uint8_t)(uint64_t)p_value; // low 8 bits
	} else {
		r_element = (E)p_value; // low 32 bits, or rounded to nearest float
	}
	return true;
}
template <typename E>
_FORCE_INLINE_ bool to_element(double p_value, E &r_element) {
	if constexpr (std::is_same_v<E, uint8_t>) {
		int32_t truncated = 0;
		if (!truncate_to(p_value, truncated)) {
			return false;
		}
		r_element = (uint8_t)(uint32_t)truncated;
		return true;
	} else if constexpr (std::is_integral_v<E>) {
		return truncate_to(p_value, r_element);
	} else {
		r_element = (E)p_value;
		return true;
	}
}

struct In {
	// Text containment; the empty text is contained in no text.
	template <typename L, typename R>
		requires((std::is_same_v<L, String> || std::is_same_v<L, StringName>) && (std::is_same_v<R, String> || std::is_same_v<R, StringName>))
	static bool compute(const L &p_left, const R &p_right) {
		const String needle = op_text(p_left);
		if (needle.is_empty()) {
			return false;
		}
		return op_text(p_right).find(needle) != -1;
	}

	static _FORCE_INLINE_ bool compute(const Variant &p_left, const Dictionary &p_right) { return p_right.has(p_left); }
	static _FORCE_INLINE_ bool compute(const Variant &p_left, const Array &p_right) { return p_right.find(p_left, 0) != -1; }

	// Packed numbers: ordered equality with the converted value (a NaN is
	// never found; 0.0 and -0.0 find each other).
	template <typename N, typename E>
		requires(std::is_same_v<N, int64_t> || std::is_same_v<N, double>) && std::is_arithmetic_v<E>
	static bool compute(N p_left, const Vector<E> &p_right) {
		E value{};
		if (!to_element(p_left, value)) {
			return false;
		}
		const E *elements = p_right.ptr();
		for (int64_t i = 0; i < p_right.size(); i++) {
			if (elements[i] == value) {
				return true;
			}
		}
		return false;
	}

	// Packed strings: equal texts (the empty text finds an empty element).
	template <typename L>
	static bool compute(const L &p_left, const PackedStringArray &p_right) {
		const String needle = op_text(p_left);
		const String *elements = p_right.ptr();
		for (int64_t i = 0; i < p_right.size(); i++) {
			if (elements[i] == needle) {
				return true;
			}
		}
		return false;
	}

	// Packed vectors and colours: every component equal.
	template <typename V>
		requires requires { OpComponents<V>::count; }
	static bool compute(const V &p_left, const Vector<V> &p_right) {
		const V *elements = p_right.ptr();
		for (int64_t i = 0; i < p_right.size(); i++) {
			if (op_components_equal(elements[i], p_left)) {
				return true;
			}
		}
		return false;
	}
};

// Whether an object has a property of the name.
_FORCE_INLINE_ bool has_property(Object *p_object, const StringName &p_name) {
	bool valid = false;
	p_object->get(p_name, &valid);
	return valid;
}
_FORCE_INLINE_ StringName name_of(const StringName &p_name) {
	return p_name;
}
_FORCE_INLINE_ StringName name_of(const String &p_text) {
	return StringName(p_text);
}

// A text in an object: the one failing pair of the operator. The checked
// kind resolves the object before it touches the result; the validated kind
// reports a gone object and answers false; the pointer kind takes the pointer
// as given and answers false for no object rather than crash.
template <typename L>
struct InObject {
	static void evaluate(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
		Object *object = p_right.get_validated_object();
		if (object == nullptr) {
			r_ret = String("Invalid base object for 'in'");
			r_valid = false;
			return;
		}
		op_set_checked(r_ret, has_property(object, name_of(OpPayload<L>::get(p_left))));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		Object *object = p_right->get_validated_object();
		if (object == nullptr) {
			*OpPayload<bool>::ptr(r_ret) = false;
			ERR_FAIL_MSG("Invalid base object for 'in'.");
		}
		*OpPayload<bool>::ptr(r_ret) = has_property(object, name_of(OpPayload<L>::get(*p_left)));
	}
	static void ptr_evaluate(const void *p_left, const void *p_right, void *r_ret) {
		Object *object = OpArg<OpObject>::from_ptr(p_right);
		*static_cast<bool *>(r_ret) = object != nullptr && has_property(object, name_of(*static_cast<const L *>(p_left)));
	}
};

template <typename L, typename R>
void reg() {
	op_register<OpBinary<bool, L, R, In>>(Variant::OP_IN);
}

// Each of the 39 types sought in a dictionary and in an array.
template <typename L>
void register_in_containers() {
	reg<OpAsVariant<L>, Dictionary>();
	reg<OpAsVariant<L>, Array>();
}

template <typename N>
void register_in_packed_numbers() {
	reg<N, PackedByteArray>();
	reg<N, PackedInt32Array>();
	reg<N, PackedInt64Array>();
	reg<N, PackedFloat32Array>();
	reg<N, PackedFloat64Array>();
}

} // namespace variant_op_in

void register_variant_operators_in() {
	using namespace variant_op_in;

	reg<String, String>();
	reg<String, StringName>();
	reg<StringName, String>();
	reg<StringName, StringName>();
	op_register_custom<InObject<String>>(Variant::OP_IN, Variant::STRING, Variant::OBJECT, Variant::BOOL);
	op_register_custom<InObject<StringName>>(Variant::OP_IN, Variant::STRING_NAME, Variant::OBJECT, Variant::BOOL);

	register_in_containers<OpNil>();
	register_in_containers<bool>();
	register_in_containers<int64_t>();
	register_in_containers<double>();
	register_in_containers<String>();
	register_in_containers<Vector2>();
	register_in_containers<Vector2i>();
	register_in_containers<Rect2>();
	register_in_containers<Rect2i>();
	register_in_containers<Vector3>();
	register_in_containers<Vector3i>();
	register_in_containers<Transform2D>();
	register_in_containers<Vector4>();
	register_in_containers<Vector4i>();
	register_in_containers<Plane>();
	register_in_containers<Quaternion>();
	register_in_containers<::AABB>();
	register_in_containers<Basis>();
	register_in_containers<Transform3D>();
	register_in_containers<Projection>();
	register_in_containers<Color>();
	register_in_containers<StringName>();
	register_in_containers<NodePath>();
	register_in_containers<::RID>();
	register_in_containers<OpObject>();
	register_in_containers<Callable>();
	register_in_containers<Signal>();
	register_in_containers<Dictionary>();
	register_in_containers<Array>();
	register_in_containers<PackedByteArray>();
	register_in_containers<PackedInt32Array>();
	register_in_containers<PackedInt64Array>();
	register_in_containers<PackedFloat32Array>();
	register_in_containers<PackedFloat64Array>();
	register_in_containers<PackedStringArray>();
	register_in_containers<PackedVector2Array>();
	register_in_containers<PackedVector3Array>();
	register_in_containers<PackedColorArray>();
	register_in_containers<PackedVector4Array>();

	register_in_packed_numbers<int64_t>();
	register_in_packed_numbers<double>();
	reg<String, PackedStringArray>();
	reg<StringName, PackedStringArray>();
	reg<Vector2, PackedVector2Array>();
	reg<Vector3, PackedVector3Array>();
	reg<Color, PackedColorArray>();
	reg<Vector4, PackedVector4Array>();
}

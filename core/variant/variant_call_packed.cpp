#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/variant_call_packed_bytes.h"

#include <cstring>

// The methods of the ten packed array types, with the older signatures of
// duplicate and bsearch kept as compatibility records. One set of templates
// over the element type serves every type; only get and set are spelled out
// per type, because their error reports name the type (func_<Type>_get).

// ---------------------------------------------------------------------------
// Element order for sort and bsearch: numbers by value (NaN unordered);
// vectors and colours component by component, the first unequal component
// deciding with its own less-than, so a NaN component stops the comparison.

template <typename T>
struct PackedElementLess {
	_FORCE_INLINE_ bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};

inline bool packed_components_less(const float *p_a, const float *p_b, int p_count) {
	for (int i = 0; i < p_count - 1; i++) {
		if (p_a[i] != p_b[i]) {
			return p_a[i] < p_b[i];
		}
	}
	return p_a[p_count - 1] < p_b[p_count - 1];
}

// Vectors and colours are plain runs of 32-bit float components, in order.
template <typename T>
struct PackedComponentLess {
	static constexpr int COUNT = int(sizeof(T) / sizeof(float));
	_FORCE_INLINE_ bool operator()(const T &p_a, const T &p_b) const {
		return packed_components_less(reinterpret_cast<const float *>(&p_a), reinterpret_cast<const float *>(&p_b), COUNT);
	}
};

template <>
struct PackedElementLess<Vector2> : PackedComponentLess<Vector2> {};
template <>
struct PackedElementLess<Vector3> : PackedComponentLess<Vector3> {};
template <>
struct PackedElementLess<Vector4> : PackedComponentLess<Vector4> {};
template <>
struct PackedElementLess<Color> : PackedComponentLess<Color> {};
static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Vector4) == 4 * sizeof(float) && sizeof(Color) == 4 * sizeof(float));

// ---------------------------------------------------------------------------
// get and set. A bad index is reported and gives the type's empty element
// (opaque black for colours); negative indices do not count from the end.

#define KX_PACKED_GET_SET(m_type, m_elem, m_bad)                                              \
	m_elem func_##m_type##_get(const m_type *p_instance, int64_t p_index) {                  \
		ERR_FAIL_INDEX_V(p_index, p_instance->size(), m_bad);                               \
		return p_instance->ptr()[p_index];                                                   \
	}                                                                                        \
	void func_##m_type##_set(m_type *p_instance, int64_t p_index, const m_elem &p_value) { \
		ERR_FAIL_INDEX(p_index, p_instance->size());                                         \
		p_instance->ptrw()[p_index] = p_value;                                               \
	}

KX_PACKED_GET_SET(PackedByteArray, uint8_t, 0)
KX_PACKED_GET_SET(PackedInt32Array, int32_t, 0)
KX_PACKED_GET_SET(PackedInt64Array, int64_t, 0)
KX_PACKED_GET_SET(PackedFloat32Array, float, 0.0f)
KX_PACKED_GET_SET(PackedFloat64Array, double, 0.0)
KX_PACKED_GET_SET(PackedStringArray, String, String())
KX_PACKED_GET_SET(PackedVector2Array, Vector2, Vector2())
KX_PACKED_GET_SET(PackedVector3Array, Vector3, Vector3())
KX_PACKED_GET_SET(PackedColorArray, Color, Color(0, 0, 0, 1))
KX_PACKED_GET_SET(PackedVector4Array, Vector4, Vector4())

#undef KX_PACKED_GET_SET

// ---------------------------------------------------------------------------
// The methods every packed type shares.

template <typename T>
int64_t packed_method_size(const Vector<T> &p_self) {
	return p_self.size();
}

template <typename T>
bool packed_method_is_empty(const Vector<T> &p_self) {
	return p_self.is_empty();
}

// False when the element was added, true when the array could not grow.
template <typename T>
bool packed_method_push_back(Vector<T> &p_self, const T &p_value) {
	return p_self.push_back(p_value) != OK;
}

template <typename T>
void packed_method_append_array(Vector<T> &p_self, const Vector<T> &p_other) {
	p_self.append_array(p_other);
}

template <typename T>
void packed_method_remove_at(Vector<T> &p_self, int64_t p_index) {
	p_self.remove_at(p_index);
}

template <typename T>
int64_t packed_method_insert(Vector<T> &p_self, int64_t p_position, const T &p_value) {
	return int64_t(p_self.insert(p_position, p_value));
}

template <typename T>
void packed_method_fill(Vector<T> &p_self, const T &p_value) {
	p_self.fill(p_value);
}

// New elements are zero, empty strings or opaque black.
template <typename T>
int64_t packed_method_resize(Vector<T> &p_self, int64_t p_size) {
	return int64_t(p_self.resize_zeroed(p_size));
}

template <typename T>
void packed_method_clear(Vector<T> &p_self) {
	p_self.clear();
}

template <typename T>
void packed_method_reverse(Vector<T> &p_self) {
	p_self.reverse();
}

template <typename T>
Vector<T> packed_method_slice(const Vector<T> &p_self, int64_t p_begin, int64_t p_end) {
	return p_self.slice(p_begin, p_end);
}

// The elements' bytes in order: raw little-endian values, or each string's
// UTF-8 followed by a zero byte.
template <typename T>
PackedByteArray packed_method_to_byte_array(const Vector<T> &p_self) {
	PackedByteArray bytes;
	if constexpr (std::is_same_v<T, String>) {
		for (const String &s : p_self) {
			bytes.append_array(s.to_utf8_buffer());
			bytes.push_back(0);
		}
	} else {
		if (p_self.is_empty()) {
			return bytes;
		}
		const int64_t len = p_self.size() * int64_t(sizeof(T));
		bytes.resize(len);
		if (bytes.size() == len) {
			memcpy(bytes.ptrw(), static_cast<const void *>(p_self.ptr()), size_t(len));
		}
	}
	return bytes;
}

// Scans stay in range whatever the element order does with NaN, and print
// nothing.
template <typename T>
void packed_method_sort(Vector<T> &p_self) {
	p_self.template sort_custom<PackedElementLess<T>, true, false>();
}

template <typename T>
int64_t packed_method_bsearch(const Vector<T> &p_self, const T &p_value, bool p_before) {
	return p_self.template bsearch_custom<PackedElementLess<T>>(p_value, p_before);
}

// A new array sharing the elements until either side writes.
template <typename T>
Vector<T> packed_method_duplicate(const Vector<T> &p_self) {
	return p_self;
}

// The first index a search from p_from looks at: a negative start counts
// once from the end; -1 when it is still negative or at or past the end.
inline int64_t packed_search_start(int64_t p_size, int64_t p_from) {
	if (p_from < 0) {
		p_from += p_size;
	}
	return (p_from < 0 || p_from >= p_size) ? -1 : p_from;
}

template <typename T>
int64_t packed_method_find(const Vector<T> &p_self, const T &p_value, int64_t p_from) {
	const int64_t size = p_self.size();
	const int64_t start = packed_search_start(size, p_from);
	if (start < 0) {
		return -1;
	}
	const T *data = p_self.ptr();
	for (int64_t i = start; i < size; i++) {
		if (data[i] == p_value) {
			return i;
		}
	}
	return -1;
}

template <typename T>
int64_t packed_method_rfind(const Vector<T> &p_self, const T &p_value, int64_t p_from) {
	const T *data = p_self.ptr();
	for (int64_t i = packed_search_start(p_self.size(), p_from); i >= 0; i--) {
		if (data[i] == p_value) {
			return i;
		}
	}
	return -1;
}

template <typename T>
bool packed_method_has(const Vector<T> &p_self, const T &p_value) {
	return packed_method_find(p_self, p_value, 0) != -1;
}

template <typename T>
int64_t packed_method_count(const Vector<T> &p_self, const T &p_value) {
	int64_t amount = 0;
	for (const T &element : p_self) {
		amount += element == p_value ? 1 : 0;
	}
	return amount;
}

// Removes the first equal element.
template <typename T>
bool packed_method_erase(Vector<T> &p_self, const T &p_value) {
	const int64_t index = packed_method_find(p_self, p_value, 0);
	if (index < 0) {
		return false;
	}
	p_self.remove_at(index);
	return true;
}

// The call entry of set leaves the caller's result as it was.
template <auto M>
void packed_set_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
	(void)r_ret;
	Variant unused;
	builtin_method_binder::MethodBinding<M, void>::Entries::call(p_base, p_args, p_argcount, unused, p_defvals, r_error);
}

template <auto M>
void bind_packed_set() {
	using Binding = builtin_method_binder::MethodBinding<M, void>;
	BuiltinMethodInfo info = make_builtin_method<M>();
	info.call = packed_set_call<M>;
	register_builtin_method(variant_type_of_v<typename Binding::Base>, StringName("set"), info);
}

// The older signature of a const method: the same entries, not const.
template <auto M>
void bind_packed_compat_method(const char *p_name, std::initializer_list<Variant> p_defaults = {}) {
	using Binding = builtin_method_binder::MethodBinding<M, void>;
	BuiltinMethodInfo info = make_builtin_method<M>(p_defaults);
	info.is_const = false;
	register_builtin_compat_method(variant_type_of_v<typename Binding::Base>, StringName(p_name), info);
}

template <typename T>
void register_packed_array_common_methods() {
	bind_builtin_method<&packed_method_size<T>>("size");
	bind_builtin_method<&packed_method_is_empty<T>>("is_empty");
	bind_builtin_method<&packed_method_push_back<T>>("push_back");
	bind_builtin_method<&packed_method_push_back<T>>("append");
	bind_builtin_method<&packed_method_append_array<T>>("append_array");
	bind_builtin_method<&packed_method_remove_at<T>>("remove_at");
	bind_builtin_method<&packed_method_insert<T>>("insert");
	bind_builtin_method<&packed_method_fill<T>>("fill");
	bind_builtin_method<&packed_method_resize<T>>("resize");
	bind_builtin_method<&packed_method_clear<T>>("clear");
	bind_builtin_method<&packed_method_has<T>>("has");
	bind_builtin_method<&packed_method_reverse<T>>("reverse");
	bind_builtin_method<&packed_method_slice<T>>("slice", { INT32_MAX });
	if constexpr (!std::is_same_v<T, uint8_t>) {
		bind_builtin_method<&packed_method_to_byte_array<T>>("to_byte_array");
	}
	bind_builtin_method<&packed_method_sort<T>>("sort");
	bind_builtin_method<&packed_method_bsearch<T>>("bsearch", { true });
	bind_builtin_method<&packed_method_duplicate<T>>("duplicate");
	bind_packed_compat_method<&packed_method_duplicate<T>>("duplicate");
	bind_packed_compat_method<&packed_method_bsearch<T>>("bsearch", { true });
	bind_builtin_method<&packed_method_find<T>>("find", { 0 });
	bind_builtin_method<&packed_method_rfind<T>>("rfind", { -1 });
	bind_builtin_method<&packed_method_count<T>>("count");
	bind_builtin_method<&packed_method_erase<T>>("erase");
}

// PackedByteArray's own methods: text, compression, then the binary layout.
void register_packed_byte_array_own_methods() {
	bind_builtin_method<&func_PackedByteArray_get_string_from_ascii>("get_string_from_ascii");
	bind_builtin_method<&func_PackedByteArray_get_string_from_utf8>("get_string_from_utf8");
	bind_builtin_method<&func_PackedByteArray_get_string_from_utf16>("get_string_from_utf16");
	bind_builtin_method<&func_PackedByteArray_get_string_from_utf32>("get_string_from_utf32");
	bind_builtin_method<&func_PackedByteArray_get_string_from_wchar>("get_string_from_wchar");
	bind_builtin_method<&func_PackedByteArray_get_string_from_multibyte_char>("get_string_from_multibyte_char", { String() });
	bind_builtin_method<&func_PackedByteArray_hex_encode>("hex_encode");
	bind_builtin_method<&func_PackedByteArray_compress>("compress", { 0 });
	bind_builtin_method<&func_PackedByteArray_decompress>("decompress", { 0 });
	bind_builtin_method<&func_PackedByteArray_decompress_dynamic>("decompress_dynamic", { 0 });

	bind_builtin_method<&func_PackedByteArray_decode_u8>("decode_u8");
	bind_builtin_method<&func_PackedByteArray_decode_s8>("decode_s8");
	bind_builtin_method<&func_PackedByteArray_decode_u16>("decode_u16");
	bind_builtin_method<&func_PackedByteArray_decode_s16>("decode_s16");
	bind_builtin_method<&func_PackedByteArray_decode_u32>("decode_u32");
	bind_builtin_method<&func_PackedByteArray_decode_s32>("decode_s32");
	bind_builtin_method<&func_PackedByteArray_decode_u64>("decode_u64");
	bind_builtin_method<&func_PackedByteArray_decode_s64>("decode_s64");
	bind_builtin_method<&func_PackedByteArray_decode_half>("decode_half");
	bind_builtin_method<&func_PackedByteArray_decode_float>("decode_float");
	bind_builtin_method<&func_PackedByteArray_decode_double>("decode_double");
	bind_builtin_method<&func_PackedByteArray_has_encoded_var>("has_encoded_var", { false });
	bind_builtin_method<&func_PackedByteArray_decode_var>("decode_var", { false });
	bind_builtin_method<&func_PackedByteArray_decode_var_size>("decode_var_size", { false });
	bind_builtin_method<&func_PackedByteArray_decode_s32_array>("to_int32_array");
	bind_builtin_method<&func_PackedByteArray_decode_s64_array>("to_int64_array");
	bind_builtin_method<&func_PackedByteArray_decode_float_array>("to_float32_array");
	bind_builtin_method<&func_PackedByteArray_decode_double_array>("to_float64_array");
	bind_builtin_method<&func_PackedByteArray_decode_vector2_array>("to_vector2_array");
	bind_builtin_method<&func_PackedByteArray_decode_vector3_array>("to_vector3_array");
	bind_builtin_method<&func_PackedByteArray_decode_vector4_array>("to_vector4_array");
	bind_builtin_method<&func_PackedByteArray_decode_color_array>("to_color_array");
	bind_builtin_method<&func_PackedByteArray_bswap16>("bswap16", { 0, -1 });
	bind_builtin_method<&func_PackedByteArray_bswap32>("bswap32", { 0, -1 });
	bind_builtin_method<&func_PackedByteArray_bswap64>("bswap64", { 0, -1 });
	bind_builtin_method<&func_PackedByteArray_encode_u8>("encode_u8");
	bind_builtin_method<&func_PackedByteArray_encode_s8>("encode_s8");
	bind_builtin_method<&func_PackedByteArray_encode_u16>("encode_u16");
	bind_builtin_method<&func_PackedByteArray_encode_s16>("encode_s16");
	bind_builtin_method<&func_PackedByteArray_encode_u32>("encode_u32");
	bind_builtin_method<&func_PackedByteArray_encode_s32>("encode_s32");
	bind_builtin_method<&func_PackedByteArray_encode_u64>("encode_u64");
	bind_builtin_method<&func_PackedByteArray_encode_s64>("encode_s64");
	bind_builtin_method<&func_PackedByteArray_encode_half>("encode_half");
	bind_builtin_method<&func_PackedByteArray_encode_float>("encode_float");
	bind_builtin_method<&func_PackedByteArray_encode_double>("encode_double");
	bind_builtin_method<&func_PackedByteArray_encode_var>("encode_var", { false });
}

void register_builtin_methods_packed_arrays() {
	// get and set of every type head each list: all ten get, then all ten
	// set, types in alphabetical order.
	bind_builtin_method<&func_PackedByteArray_get>("get");
	bind_builtin_method<&func_PackedColorArray_get>("get");
	bind_builtin_method<&func_PackedFloat32Array_get>("get");
	bind_builtin_method<&func_PackedFloat64Array_get>("get");
	bind_builtin_method<&func_PackedInt32Array_get>("get");
	bind_builtin_method<&func_PackedInt64Array_get>("get");
	bind_builtin_method<&func_PackedStringArray_get>("get");
	bind_builtin_method<&func_PackedVector2Array_get>("get");
	bind_builtin_method<&func_PackedVector3Array_get>("get");
	bind_builtin_method<&func_PackedVector4Array_get>("get");
	bind_packed_set<&func_PackedByteArray_set>();
	bind_packed_set<&func_PackedColorArray_set>();
	bind_packed_set<&func_PackedFloat32Array_set>();
	bind_packed_set<&func_PackedFloat64Array_set>();
	bind_packed_set<&func_PackedInt32Array_set>();
	bind_packed_set<&func_PackedInt64Array_set>();
	bind_packed_set<&func_PackedStringArray_set>();
	bind_packed_set<&func_PackedVector2Array_set>();
	bind_packed_set<&func_PackedVector3Array_set>();
	bind_packed_set<&func_PackedVector4Array_set>();

	register_packed_array_common_methods<uint8_t>();
	register_packed_byte_array_own_methods();
	register_packed_array_common_methods<int32_t>();
	register_packed_array_common_methods<int64_t>();
	register_packed_array_common_methods<float>();
	register_packed_array_common_methods<double>();
	register_packed_array_common_methods<String>();
	register_packed_array_common_methods<Vector2>();
	register_packed_array_common_methods<Vector3>();
	register_packed_array_common_methods<Color>();
	register_packed_array_common_methods<Vector4>();
}

#include "core/variant/variant_parser.h"

#include "core/crypto/crypto_core.h"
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
#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/templates/sort_array.h"
#include "core/variant/container_type_validate.h"
#include "core/string/grisu2.h"
#include "core/variant/variant_internal.h"

#include <charconv>
#include <cmath>
#include <cstring>

String VariantWriter::real_to_text(double p_value, bool p_compat) {
	if (p_value == 0.0) {
		return "0";
	}
	if (p_compat && std::isinf(p_value) && p_value < 0) {
		return "inf_neg";
	}
	const float narrow = (float)p_value;
	if ((double)narrow == p_value) {
		return String::num_scientific(narrow);
	}
	return String::num_scientific(p_value);
}

namespace variant_writer {

// The text being written, in place in the output String: the String is sized
// ahead in growing steps and code points are stored through a cursor, so no
// piece of the text becomes a String of its own. finish() cuts the String to
// the written length.
class TextOut {
	String &text;
	char32_t *cursor = nullptr;
	char32_t *limit = nullptr;
	bool failed = false;

	int written() const { return cursor ? int(cursor - text.ptr()) : text.length(); }

	// Makes room for p_count more code points; false (once reported) when
	// the text would exceed the String size limit.
	bool grow(int64_t p_count) {
		if (failed) {
			return false;
		}
		const int64_t used = written();
		const int64_t need = used + p_count + 1;
		int64_t size = text.size() + text.size() / 2 + 256;
		size = size < need ? need : size;
		size = size > INT32_MAX ? INT32_MAX : size;
		if (need > INT32_MAX || text.resize(size) != OK) {
			failed = true;
			ERR_FAIL_V_MSG(false, "String size exceeds the 32-bit limit.");
		}
		cursor = text.ptrw() + used;
		limit = text.ptrw() + size - 1;
		return true;
	}

public:
	explicit TextOut(String &p_text) :
			text(p_text) {}
	TextOut(const TextOut &) = delete;
	TextOut &operator=(const TextOut &) = delete;

	// Where to store p_count code points, or null when there is no room.
	_FORCE_INLINE_ char32_t *room(int p_count) {
		if (unlikely(limit - cursor < p_count || cursor == nullptr) && !grow(p_count)) {
			return nullptr;
		}
		return cursor;
	}
	_FORCE_INLINE_ void put(char32_t p_char) {
		if (char32_t *w = room(1)) {
			*w = p_char;
			cursor = w + 1;
		}
	}
	void put_ascii(const char *p_text, int p_length) {
		if (char32_t *w = room(p_length)) {
			for (int i = 0; i < p_length; i++) {
				w[i] = (char32_t)(uint8_t)p_text[i];
			}
			cursor = w + p_length;
		}
	}
	void put(const char *p_text) { put_ascii(p_text, (int)strlen(p_text)); }
	void put(const String &p_text) {
		const int length = p_text.length();
		// An empty String may have no buffer at all to copy from.
		if (length == 0) {
			return;
		}
		if (char32_t *w = room(length)) {
			memcpy(w, p_text.ptr(), length * sizeof(char32_t));
			cursor = w + length;
		}
	}
	// The text with its backslashes and double quotes escaped.
	void put_quote_escaped(const String &p_text) {
		const int length = p_text.length();
		const char32_t *src = p_text.ptr();
		// Every code point may double.
		if (char32_t *w = room(length * 2)) {
			for (int i = 0; i < length; i++) {
				const char32_t c = src[i];
				if (c == '\\' || c == '"') {
					*w++ = '\\';
				}
				*w++ = c;
			}
			cursor = w;
		}
	}
	void put_int(int64_t p_value) {
		char digits[24];
		const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), p_value);
		put_ascii(digits, int(end.ptr - digits));
	}
	// The text of VariantWriter::real_to_text; finite values are formatted
	// in place. With p_float_mark, a finite text without '.' or an exponent
	// gets ".0", so it reads back as a float.
	void put_real(double p_value, bool p_compat, bool p_float_mark) {
		if (!std::isfinite(p_value)) {
			const String text = VariantWriter::real_to_text(p_value, p_compat);
			put(text);
			if (p_float_mark && text != "inf" && text != "-inf" && text != "nan" && text != "inf_neg" && text.find_char('.') < 0 && text.find_char('e') < 0 && text.find_char('E') < 0) {
				put(".0");
			}
			return;
		}
		char digits[GRISU2_BUFFER_SIZE];
		int length;
		const float narrow = (float)p_value;
		if (p_value == 0.0) {
			digits[0] = '0';
			length = 1;
		} else if ((double)narrow == p_value) {
			length = grisu2_format_float(narrow, digits);
		} else {
			length = grisu2_format_double(p_value, digits);
		}
		put_ascii(digits, length);
		if (p_float_mark && !memchr(digits, '.', length) && !memchr(digits, 'e', length) && !memchr(digits, 'E', length)) {
			put_ascii(".0", 2);
		}
	}
	// Cuts the String to the text written.
	void finish() {
		if (cursor == nullptr) {
			return;
		}
		const int length = written();
		text.resize(length + 1);
		text.ptrw()[length] = 0;
		cursor = limit = nullptr;
	}
};

// What every nested write passes on.
struct WriteContext {
	VariantWriter::EncodeResourceCallback encode_res_func;
	void *encode_res_ud;
	bool multiline_objects;
	bool compat;
};

void write_value(const Variant &p_variant, TextOut &r_out, const WriteContext &p_context, int p_recursion_count);

// "Name(" then the real components separated by ", " then ")".
void reals(TextOut &r_out, const char *p_name, const float *p_values, int p_count, bool p_compat) {
	r_out.put(p_name);
	r_out.put('(');
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			r_out.put_ascii(", ", 2);
		}
		r_out.put_real(p_values[i], p_compat, false);
	}
	r_out.put(')');
}

void ints(TextOut &r_out, const char *p_name, const int32_t *p_values, int p_count) {
	r_out.put(p_name);
	r_out.put('(');
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			r_out.put_ascii(", ", 2);
		}
		r_out.put_int(p_values[i]);
	}
	r_out.put(')');
}

// Packed arrays of floats, vectors and colours: every component flattened.
template <typename T>
void packed_reals(TextOut &r_out, const char *p_name, const Variant &p_value, int p_components, bool p_compat) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	r_out.put(p_name);
	r_out.put('(');
	for (int64_t i = 0; i < array.size(); i++) {
		for (int c = 0; c < p_components; c++) {
			if (i > 0 || c > 0) {
				r_out.put_ascii(", ", 2);
			}
			if constexpr (std::is_same_v<T, double>) {
				r_out.put_real(array[i], p_compat, false);
			} else {
				r_out.put_real(reinterpret_cast<const float *>(&array[i])[c], p_compat, false);
			}
		}
	}
	r_out.put(')');
}

template <typename T>
void packed_ints(TextOut &r_out, const char *p_name, const Variant &p_value) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	r_out.put(p_name);
	r_out.put('(');
	for (int64_t i = 0; i < array.size(); i++) {
		if (i > 0) {
			r_out.put_ascii(", ", 2);
		}
		r_out.put_int(array[i]);
	}
	r_out.put(')');
}

// Keys are sorted as pointers, so sorting moves no Variant.
struct KeyLess {
	_FORCE_INLINE_ bool operator()(const Variant *p_a, const Variant *p_b) const { return p_a->string_like_less(*p_b); }
};

void write_object(const Variant &p_variant, TextOut &r_out, const WriteContext &p_context, int p_recursion_count) {
	if (unlikely(p_recursion_count > 100)) {
		ERR_PRINT("Max recursion reached");
		r_out.put("null");
		return;
	}
	Object *object = p_variant.get_validated_object();
	if (object == nullptr) {
		r_out.put("null");
		return;
	}
	if (object->get_object_flags() & Object::FLAG_RESOURCE) {
		// Resources are referenced through the callback; without a text
		// they are written whole.
		const String text = p_context.encode_res_func ? p_context.encode_res_func(p_context.encode_res_ud, object) : String();
		if (!text.is_empty()) {
			r_out.put(text);
			return;
		}
	}
	const char *line_break = p_context.multiline_objects ? "\n" : "";
	r_out.put("Object(");
	r_out.put(object->get_class());
	r_out.put(',');
	r_out.put(line_break);
	List<PropertyInfo> properties;
	object->get_property_list(&properties);
	bool first = true;
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_SCRIPT_VARIABLE))) {
			continue;
		}
		if (!first) {
			r_out.put(',');
			r_out.put(line_break);
		}
		first = false;
		r_out.put('"');
		r_out.put(property.name);
		r_out.put("\":");
		if (p_context.multiline_objects) {
			r_out.put(' ');
		}
		write_value(object->get(StringName(property.name)), r_out, p_context, p_recursion_count + 1);
	}
	r_out.put(line_break);
	r_out.put(')');
	if (!p_context.multiline_objects) {
		r_out.put('\n');
	}
}

void write_container_type(const ContainerTypeValidate &p_type, TextOut &r_out, const WriteContext &p_context) {
	String text;
	VariantWriter::write_container_type(p_type, text, p_context.encode_res_func, p_context.encode_res_ud);
	r_out.put(text);
}

void write_dictionary(const Variant &p_variant, TextOut &r_out, const WriteContext &p_context, int p_recursion_count) {
	const Dictionary &dictionary = VariantInternal::get_inline<Dictionary>(p_variant);
	const bool typed = dictionary.is_typed();
	if (typed) {
		r_out.put("Dictionary[");
		write_container_type(dictionary.get_key_typing(), r_out, p_context);
		r_out.put(", ");
		write_container_type(dictionary.get_value_typing(), r_out, p_context);
		r_out.put("](");
	}
	if (unlikely(p_recursion_count > 100)) {
		ERR_PRINT("Max recursion reached");
		r_out.put("{}");
	} else if (dictionary.is_empty()) {
		r_out.put("{}");
	} else {
		const LocalVector<Variant> keys = dictionary.get_key_list();
		LocalVector<const Variant *> order;
		order.resize(keys.size());
		for (uint32_t i = 0; i < keys.size(); i++) {
			order[i] = &keys[i];
		}
		SortArray<const Variant *, KeyLess> sorter;
		sorter.sort(order.ptr(), order.size());
		r_out.put_ascii("{\n", 2);
		for (uint32_t i = 0; i < order.size(); i++) {
			write_value(*order[i], r_out, p_context, p_recursion_count + 1);
			r_out.put_ascii(": ", 2);
			write_value(dictionary[*order[i]], r_out, p_context, p_recursion_count + 1);
			r_out.put(i + 1 < order.size() ? ",\n" : "\n");
		}
		r_out.put('}');
	}
	if (typed) {
		r_out.put(')');
	}
}

void write_array(const Variant &p_variant, TextOut &r_out, const WriteContext &p_context, int p_recursion_count) {
	const Array &array = VariantInternal::get_inline<Array>(p_variant);
	const bool typed = array.is_typed();
	if (typed) {
		r_out.put("Array[");
		write_container_type(array.get_typing(), r_out, p_context);
		r_out.put("](");
	}
	if (unlikely(p_recursion_count > 100)) {
		ERR_PRINT("Max recursion reached");
		r_out.put("[]");
	} else {
		r_out.put('[');
		const int size = array.size();
		for (int i = 0; i < size; i++) {
			if (i > 0) {
				r_out.put_ascii(", ", 2);
			}
			write_value(array[i], r_out, p_context, p_recursion_count + 1);
		}
		r_out.put(']');
	}
	if (typed) {
		r_out.put(')');
	}
}

void write_value(const Variant &p_variant, TextOut &r_out, const WriteContext &p_context, int p_recursion_count) {
	const bool compat = p_context.compat;
	switch (p_variant.get_type()) {
		case Variant::NIL:
			r_out.put("null");
			break;
		case Variant::BOOL:
			r_out.put(VariantInternal::get_inline<bool>(p_variant) ? "true" : "false");
			break;
		case Variant::INT:
			r_out.put_int(VariantInternal::get_inline<int64_t>(p_variant));
			break;
		case Variant::FLOAT:
			r_out.put_real(VariantInternal::get_inline<double>(p_variant), compat, true);
			break;
		case Variant::STRING:
			r_out.put('"');
			r_out.put_quote_escaped(VariantInternal::get_inline<String>(p_variant));
			r_out.put('"');
			break;
		case Variant::VECTOR2:
			reals(r_out, "Vector2", &VariantInternal::get_inline<float>(p_variant), 2, compat);
			break;
		case Variant::VECTOR3:
			reals(r_out, "Vector3", &VariantInternal::get_inline<float>(p_variant), 3, compat);
			break;
		case Variant::VECTOR4:
			reals(r_out, "Vector4", &VariantInternal::get_inline<float>(p_variant), 4, compat);
			break;
		case Variant::VECTOR2I:
			ints(r_out, "Vector2i", &VariantInternal::get_inline<int32_t>(p_variant), 2);
			break;
		case Variant::VECTOR3I:
			ints(r_out, "Vector3i", &VariantInternal::get_inline<int32_t>(p_variant), 3);
			break;
		case Variant::VECTOR4I:
			ints(r_out, "Vector4i", &VariantInternal::get_inline<int32_t>(p_variant), 4);
			break;
		case Variant::RECT2:
			reals(r_out, "Rect2", &VariantInternal::get_inline<float>(p_variant), 4, compat);
			break;
		case Variant::RECT2I:
			ints(r_out, "Rect2i", &VariantInternal::get_inline<int32_t>(p_variant), 4);
			break;
		case Variant::TRANSFORM2D:
			reals(r_out, "Transform2D", &VariantInternal::get_pooled<float>(p_variant), 6, compat);
			break;
		case Variant::PLANE:
			reals(r_out, "Plane", &VariantInternal::get_inline<float>(p_variant), 4, compat);
			break;
		case Variant::QUATERNION:
			reals(r_out, "Quaternion", &VariantInternal::get_inline<float>(p_variant), 4, compat);
			break;
		case Variant::AABB:
			reals(r_out, "AABB", &VariantInternal::get_pooled<float>(p_variant), 6, compat);
			break;
		case Variant::BASIS:
			reals(r_out, "Basis", &VariantInternal::get_pooled<float>(p_variant), 9, compat);
			break;
		case Variant::TRANSFORM3D:
			reals(r_out, "Transform3D", &VariantInternal::get_pooled<float>(p_variant), 12, compat);
			break;
		case Variant::PROJECTION:
			reals(r_out, "Projection", &VariantInternal::get_pooled<float>(p_variant), 16, compat);
			break;
		case Variant::COLOR:
			reals(r_out, "Color", &VariantInternal::get_inline<float>(p_variant), 4, compat);
			break;
		case Variant::STRING_NAME:
			r_out.put("&\"");
			r_out.put(String(VariantInternal::get_inline<StringName>(p_variant)).c_escape());
			r_out.put('"');
			break;
		case Variant::NODE_PATH:
			r_out.put("NodePath(\"");
			r_out.put(VariantInternal::get_inline<NodePath>(p_variant).to_string().c_escape());
			r_out.put("\")");
			break;
		case Variant::RID: {
			const int64_t id = VariantInternal::get_inline<int64_t>(p_variant);
			r_out.put("RID(");
			if (id != 0) {
				r_out.put_int(id);
			}
			r_out.put(')');
		} break;
		case Variant::OBJECT:
			write_object(p_variant, r_out, p_context, p_recursion_count);
			break;
		case Variant::CALLABLE:
			r_out.put("Callable()");
			break;
		case Variant::SIGNAL:
			r_out.put("Signal()");
			break;
		case Variant::DICTIONARY:
			write_dictionary(p_variant, r_out, p_context, p_recursion_count);
			break;
		case Variant::ARRAY:
			write_array(p_variant, r_out, p_context, p_recursion_count);
			break;
		case Variant::PACKED_BYTE_ARRAY: {
			const Vector<uint8_t> &bytes = VariantInternal::get_packed<uint8_t>(p_variant);
			if (compat) {
				packed_ints<uint8_t>(r_out, "PackedByteArray", p_variant);
			} else if (bytes.is_empty()) {
				r_out.put("PackedByteArray()");
			} else {
				r_out.put("PackedByteArray(\"");
				r_out.put(CryptoCore::base64_encode_string(bytes.ptr(), (int)bytes.size()));
				r_out.put("\")");
			}
		} break;
		case Variant::PACKED_INT32_ARRAY:
			packed_ints<int32_t>(r_out, "PackedInt32Array", p_variant);
			break;
		case Variant::PACKED_INT64_ARRAY:
			packed_ints<int64_t>(r_out, "PackedInt64Array", p_variant);
			break;
		case Variant::PACKED_FLOAT32_ARRAY:
			packed_reals<float>(r_out, "PackedFloat32Array", p_variant, 1, compat);
			break;
		case Variant::PACKED_FLOAT64_ARRAY:
			packed_reals<double>(r_out, "PackedFloat64Array", p_variant, 1, compat);
			break;
		case Variant::PACKED_STRING_ARRAY: {
			const Vector<String> &strings = VariantInternal::get_packed<String>(p_variant);
			r_out.put("PackedStringArray(");
			for (int64_t i = 0; i < strings.size(); i++) {
				if (i > 0) {
					r_out.put_ascii(", ", 2);
				}
				r_out.put('"');
				r_out.put(strings[i].c_escape());
				r_out.put('"');
			}
			r_out.put(')');
		} break;
		case Variant::PACKED_VECTOR2_ARRAY:
			packed_reals<Vector2>(r_out, "PackedVector2Array", p_variant, 2, compat);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			packed_reals<Vector3>(r_out, "PackedVector3Array", p_variant, 3, compat);
			break;
		case Variant::PACKED_COLOR_ARRAY:
			packed_reals<Color>(r_out, "PackedColorArray", p_variant, 4, compat);
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			packed_reals<Vector4>(r_out, "PackedVector4Array", p_variant, 4, compat);
			break;
		default:
			ERR_PRINT("Unknown variant type");
			break;
	}
}

} // namespace variant_writer

void VariantWriter::write_container_type(const ContainerTypeValidate &p_type, String &r_output, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud) {
	if (p_type.script.get_type() != Variant::NIL) {
		Object *script = p_type.script.get_validated_object();
		String text;
		if (p_encode_res_func && script) {
			text = p_encode_res_func(p_encode_res_ud, script);
		}
		if (!text.is_empty()) {
			r_output += text;
			return;
		}
		ERR_PRINT("Failed to encode a path to a custom script for a container type.");
		r_output += String(p_type.class_name);
	} else if (!p_type.class_name.is_empty()) {
		r_output += String(p_type.class_name);
	} else if (p_type.type != Variant::NIL) {
		r_output += Variant::get_type_name(p_type.type);
	} else {
		r_output += "Variant";
	}
}

void VariantWriter::write(const Variant &p_variant, String &r_output, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud, bool p_multiline_objects, int p_recursion_count, bool p_compat) {
	using namespace variant_writer;
	const WriteContext context{ p_encode_res_func, p_encode_res_ud, p_multiline_objects, p_compat };
	TextOut out(r_output);
	write_value(p_variant, out, context, p_recursion_count);
	out.finish();
}

void VariantWriter::write_to_string(const Variant &p_variant, String &r_string, bool p_multiline_objects, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud, bool p_compat) {
	r_string = String();
	write(p_variant, r_string, p_encode_res_func, p_encode_res_ud, p_multiline_objects, 0, p_compat);
}

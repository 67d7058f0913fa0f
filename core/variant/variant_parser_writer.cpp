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
#include "core/variant/variant_internal.h"

#include <charconv>
#include <cmath>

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

// "Name(" then the real components separated by ", " then ")".
String reals(const char *p_name, const float *p_values, int p_count, bool p_compat) {
	String text = String(p_name) + "(";
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			text += ", ";
		}
		text += VariantWriter::real_to_text(p_values[i], p_compat);
	}
	return text + ")";
}

String ints(const char *p_name, const int32_t *p_values, int p_count) {
	String text = String(p_name) + "(";
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			text += ", ";
		}
		text += String::num_int64(p_values[i]);
	}
	return text + ")";
}

// Packed arrays of floats, vectors and colours: every component flattened.
template <typename T>
String packed_reals(const char *p_name, const Variant &p_value, int p_components, bool p_compat) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	String text = String(p_name) + "(";
	for (int64_t i = 0; i < array.size(); i++) {
		for (int c = 0; c < p_components; c++) {
			if (i > 0 || c > 0) {
				text += ", ";
			}
			if constexpr (std::is_same_v<T, double>) {
				text += VariantWriter::real_to_text(array[i], p_compat);
			} else {
				text += VariantWriter::real_to_text(reinterpret_cast<const float *>(&array[i])[c], p_compat);
			}
		}
	}
	return text + ")";
}

template <typename T>
String packed_ints(const char *p_name, const Variant &p_value) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	String text = String(p_name) + "(";
	for (int64_t i = 0; i < array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += String::num_int64(array[i]);
	}
	return text + ")";
}

struct StringLikeLess {
	_FORCE_INLINE_ bool operator()(const Variant &p_a, const Variant &p_b) const { return p_a.string_like_less(p_b); }
};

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
	switch (p_variant.get_type()) {
		case Variant::NIL:
			r_output += "null";
			break;
		case Variant::BOOL:
			r_output += (bool)p_variant ? "true" : "false";
			break;
		case Variant::INT: {
			// Digits formed in place: no String per number.
			char digits[24];
			const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), VariantInternal::get_inline<int64_t>(p_variant));
			r_output.append_latin1(digits, int(end.ptr - digits));
		} break;
		case Variant::FLOAT: {
			String text = real_to_text((double)p_variant, p_compat);
			if (text != "inf" && text != "-inf" && text != "nan" && text != "inf_neg" && text.find_char('.') < 0 && text.find_char('e') < 0 && text.find_char('E') < 0) {
				text += ".0";
			}
			r_output += text;
		} break;
		case Variant::STRING:
			// Appended in pieces, so the only String made is the escaped text.
			r_output += char32_t('"');
			r_output += VariantInternal::get_inline<String>(p_variant).c_escape_quotes();
			r_output += char32_t('"');
			break;
		case Variant::VECTOR2:
			r_output += reals("Vector2", &VariantInternal::get_inline<float>(p_variant), 2, p_compat);
			break;
		case Variant::VECTOR3:
			r_output += reals("Vector3", &VariantInternal::get_inline<float>(p_variant), 3, p_compat);
			break;
		case Variant::VECTOR4:
			r_output += reals("Vector4", &VariantInternal::get_inline<float>(p_variant), 4, p_compat);
			break;
		case Variant::VECTOR2I:
			r_output += ints("Vector2i", &VariantInternal::get_inline<int32_t>(p_variant), 2);
			break;
		case Variant::VECTOR3I:
			r_output += ints("Vector3i", &VariantInternal::get_inline<int32_t>(p_variant), 3);
			break;
		case Variant::VECTOR4I:
			r_output += ints("Vector4i", &VariantInternal::get_inline<int32_t>(p_variant), 4);
			break;
		case Variant::RECT2:
			r_output += reals("Rect2", &VariantInternal::get_inline<float>(p_variant), 4, p_compat);
			break;
		case Variant::RECT2I:
			r_output += ints("Rect2i", &VariantInternal::get_inline<int32_t>(p_variant), 4);
			break;
		case Variant::TRANSFORM2D:
			r_output += reals("Transform2D", &VariantInternal::get_pooled<float>(p_variant), 6, p_compat);
			break;
		case Variant::PLANE:
			r_output += reals("Plane", &VariantInternal::get_inline<float>(p_variant), 4, p_compat);
			break;
		case Variant::QUATERNION:
			r_output += reals("Quaternion", &VariantInternal::get_inline<float>(p_variant), 4, p_compat);
			break;
		case Variant::AABB:
			r_output += reals("AABB", &VariantInternal::get_pooled<float>(p_variant), 6, p_compat);
			break;
		case Variant::BASIS:
			r_output += reals("Basis", &VariantInternal::get_pooled<float>(p_variant), 9, p_compat);
			break;
		case Variant::TRANSFORM3D:
			r_output += reals("Transform3D", &VariantInternal::get_pooled<float>(p_variant), 12, p_compat);
			break;
		case Variant::PROJECTION:
			r_output += reals("Projection", &VariantInternal::get_pooled<float>(p_variant), 16, p_compat);
			break;
		case Variant::COLOR:
			r_output += reals("Color", &VariantInternal::get_inline<float>(p_variant), 4, p_compat);
			break;
		case Variant::STRING_NAME:
			r_output += "&\"" + String(VariantInternal::get_inline<StringName>(p_variant)).c_escape() + "\"";
			break;
		case Variant::NODE_PATH:
			r_output += "NodePath(\"" + VariantInternal::get_inline<NodePath>(p_variant).to_string().c_escape() + "\")";
			break;
		case Variant::RID: {
			const int64_t id = VariantInternal::get_inline<int64_t>(p_variant);
			r_output += id == 0 ? String("RID()") : "RID(" + String::num_int64(id) + ")";
		} break;
		case Variant::OBJECT: {
			if (unlikely(p_recursion_count > 100)) {
				ERR_PRINT("Max recursion reached");
				r_output += "null";
				break;
			}
			Object *object = p_variant.get_validated_object();
			if (object == nullptr) {
				r_output += "null";
				break;
			}
			if (object->get_object_flags() & Object::FLAG_RESOURCE) {
				// Resources are referenced through the callback; without a
				// text they are written whole.
				const String text = p_encode_res_func ? p_encode_res_func(p_encode_res_ud, object) : String();
				if (!text.is_empty()) {
					r_output += text;
					break;
				}
			}
			const char *line_break = p_multiline_objects ? "\n" : "";
			r_output += "Object(" + object->get_class() + "," + line_break;
			List<PropertyInfo> properties;
			object->get_property_list(&properties);
			bool first = true;
			for (const PropertyInfo &property : properties) {
				if (!(property.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_SCRIPT_VARIABLE))) {
					continue;
				}
				if (!first) {
					r_output += String(",") + line_break;
				}
				first = false;
				r_output += "\"" + property.name + "\":" + (p_multiline_objects ? " " : "");
				write(object->get(StringName(property.name)), r_output, p_encode_res_func, p_encode_res_ud, p_multiline_objects, p_recursion_count + 1, p_compat);
			}
			r_output += String(line_break) + ")" + (p_multiline_objects ? "" : "\n");
		} break;
		case Variant::CALLABLE:
			r_output += "Callable()";
			break;
		case Variant::SIGNAL:
			r_output += "Signal()";
			break;
		case Variant::DICTIONARY: {
			const Dictionary &dictionary = VariantInternal::get_inline<Dictionary>(p_variant);
			const bool typed = dictionary.is_typed();
			if (typed) {
				r_output += "Dictionary[";
				write_container_type(dictionary.get_key_typing(), r_output, p_encode_res_func, p_encode_res_ud);
				r_output += ", ";
				write_container_type(dictionary.get_value_typing(), r_output, p_encode_res_func, p_encode_res_ud);
				r_output += "](";
			}
			if (unlikely(p_recursion_count > 100)) {
				ERR_PRINT("Max recursion reached");
				r_output += "{}";
			} else if (dictionary.is_empty()) {
				r_output += "{}";
			} else {
				LocalVector<Variant> keys = dictionary.get_key_list();
				SortArray<Variant, StringLikeLess> sorter;
				sorter.sort(keys.ptr(), keys.size());
				r_output += "{\n";
				for (uint32_t i = 0; i < keys.size(); i++) {
					write(keys[i], r_output, p_encode_res_func, p_encode_res_ud, p_multiline_objects, p_recursion_count + 1, p_compat);
					r_output += ": ";
					write(dictionary[keys[i]], r_output, p_encode_res_func, p_encode_res_ud, p_multiline_objects, p_recursion_count + 1, p_compat);
					r_output += i + 1 < keys.size() ? ",\n" : "\n";
				}
				r_output += "}";
			}
			if (typed) {
				r_output += ")";
			}
		} break;
		case Variant::ARRAY: {
			const Array &array = VariantInternal::get_inline<Array>(p_variant);
			const bool typed = array.is_typed();
			if (typed) {
				r_output += "Array[";
				write_container_type(array.get_typing(), r_output, p_encode_res_func, p_encode_res_ud);
				r_output += "](";
			}
			if (unlikely(p_recursion_count > 100)) {
				ERR_PRINT("Max recursion reached");
				r_output += "[]";
			} else {
				r_output += "[";
				for (int i = 0; i < array.size(); i++) {
					if (i > 0) {
						r_output += ", ";
					}
					write(array[i], r_output, p_encode_res_func, p_encode_res_ud, p_multiline_objects, p_recursion_count + 1, p_compat);
				}
				r_output += "]";
			}
			if (typed) {
				r_output += ")";
			}
		} break;
		case Variant::PACKED_BYTE_ARRAY: {
			const Vector<uint8_t> &bytes = VariantInternal::get_packed<uint8_t>(p_variant);
			if (p_compat) {
				r_output += packed_ints<uint8_t>("PackedByteArray", p_variant);
			} else if (bytes.is_empty()) {
				r_output += "PackedByteArray()";
			} else {
				r_output += "PackedByteArray(\"" + CryptoCore::base64_encode_string(bytes.ptr(), (int)bytes.size()) + "\")";
			}
		} break;
		case Variant::PACKED_INT32_ARRAY:
			r_output += packed_ints<int32_t>("PackedInt32Array", p_variant);
			break;
		case Variant::PACKED_INT64_ARRAY:
			r_output += packed_ints<int64_t>("PackedInt64Array", p_variant);
			break;
		case Variant::PACKED_FLOAT32_ARRAY:
			r_output += packed_reals<float>("PackedFloat32Array", p_variant, 1, p_compat);
			break;
		case Variant::PACKED_FLOAT64_ARRAY:
			r_output += packed_reals<double>("PackedFloat64Array", p_variant, 1, p_compat);
			break;
		case Variant::PACKED_STRING_ARRAY: {
			const Vector<String> &strings = VariantInternal::get_packed<String>(p_variant);
			r_output += "PackedStringArray(";
			for (int64_t i = 0; i < strings.size(); i++) {
				if (i > 0) {
					r_output += ", ";
				}
				r_output += "\"" + strings[i].c_escape() + "\"";
			}
			r_output += ")";
		} break;
		case Variant::PACKED_VECTOR2_ARRAY:
			r_output += packed_reals<Vector2>("PackedVector2Array", p_variant, 2, p_compat);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			r_output += packed_reals<Vector3>("PackedVector3Array", p_variant, 3, p_compat);
			break;
		case Variant::PACKED_COLOR_ARRAY:
			r_output += packed_reals<Color>("PackedColorArray", p_variant, 4, p_compat);
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			r_output += packed_reals<Vector4>("PackedVector4Array", p_variant, 4, p_compat);
			break;
		default:
			ERR_PRINT("Unknown variant type");
			break;
	}
}

void VariantWriter::write_to_string(const Variant &p_variant, String &r_string, bool p_multiline_objects, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud, bool p_compat) {
	r_string = String();
	write(p_variant, r_string, p_encode_res_func, p_encode_res_ud, p_multiline_objects, 0, p_compat);
}

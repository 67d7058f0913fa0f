// String formatting: printf-style conversions over a list of values
// (String::sprintf, the body of vformat and of the script "%" operator) and
// placeholder replacement (String::format).

#include "core/string/ustring.h"

#include "core/math/vector4.h"
#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

#include <cmath>

namespace ustring_format {

// The padding and sign texts of the number conversions, made once.
struct SprintfTexts {
	const String zero = "0";
	const String space = " ";
	const String minus = "-";
	const String plus = "+";
};

const SprintfTexts &sprintf_texts() {
	static const SprintfTexts texts;
	return texts;
}

// Widths and precisions above this are refused, so that a padded result
// always fits a String.
constexpr int MAX_WIDTH = 100000000;

// The state of the conversion being read; reset by every "%".
struct Conversion {
	int width = 0;
	int precision = 6;
	bool reading_precision = false;
	bool zero_padding = false;
	bool left_justify = false;
	bool show_sign = false;
	bool as_unsigned = false;
	int position = -1;

	// Pads the digits `p_str` to the width and puts the sign (if any) in
	// front: before the padding when padding with zeros or justifying left,
	// else right before the digits.
	String pad_number(const String &p_str, const String *p_sign, const String &p_pad) const {
		const int digits_len = p_str.length();
		const int target = p_sign ? width - 1 : width;
		if (left_justify) {
			String padded = p_str.rpad(target, p_pad);
			return p_sign ? padded.insert(0, *p_sign) : padded;
		}
		String padded = p_str.lpad(target, p_pad);
		if (!p_sign) {
			return padded;
		}
		return padded.insert(zero_padding ? 0 : padded.length() - digits_len, *p_sign);
	}

	// Pads text with spaces, on the right when justifying left.
	String pad_text(const String &p_str) const {
		return left_justify ? p_str.rpad(width) : p_str.lpad(width);
	}

	// The fixed-point text of a magnitude with `precision` decimals.
	String fixed_digits(double p_abs) const {
		String str = String::num(p_abs, precision);
		if (std::isfinite(p_abs)) {
			str = str.pad_decimals(precision);
		}
		return str;
	}

	// The pad text of "f" and "v": zeros only for finite values.
	const String &float_pad(double p_value) const {
		const SprintfTexts &t = sprintf_texts();
		return (zero_padding && !left_justify && std::isfinite(p_value)) ? t.zero : t.space;
	}
};

bool is_number(const Variant &p_value) {
	return p_value.get_type() == Variant::INT || p_value.get_type() == Variant::FLOAT;
}

} // namespace ustring_format

String String::sprintf(const Span<Variant> &p_values, bool *r_error) const {
	const ustring_format::SprintfTexts &texts = ustring_format::sprintf_texts();
	if (r_error) {
		*r_error = true;
	}

	String formatted;
	const char32_t *self = get_data();
	const int len = length();
	bool in_format = false;
	uint64_t value_index = 0;
	ustring_format::Conversion conv;

	// One mark per value, set when a conversion or "*" takes it.
	LocalVector<uint8_t> used;
	used.resize_zeroed((uint32_t)p_values.size());

	// The value the next "*" or conversion letter takes: the "$" position if
	// one was given, else the next in order.
	auto take_value = [&](const Variant *&r_value) -> bool {
		const uint64_t index = conv.position >= 0 ? (uint64_t)conv.position : value_index;
		if (index >= p_values.size()) {
			return false;
		}
		used[(uint32_t)index] = 1;
		if (conv.position < 0) {
			value_index++;
		}
		r_value = &p_values.ptr()[index];
		return true;
	};

	for (int i = 0; i < len; i++) {
		const char32_t c = self[i];
		if (!in_format) {
			if (c == '%') {
				in_format = true;
				conv = ustring_format::Conversion();
			} else {
				formatted += c;
			}
			continue;
		}

		// The conversion letters and "*" each take one value.
		const Variant *value = nullptr;
		if (c == 'd' || c == 'o' || c == 'x' || c == 'X' || c == 'f' || c == 'v' || c == 's' || c == 'c' || c == '*') {
			if (!take_value(value)) {
				return "not enough arguments for format string";
			}
		}

		switch (c) {
			case '%': {
				formatted += c;
				in_format = false;
			} break;

			case 'd':
			case 'o':
			case 'x':
			case 'X': {
				if (!ustring_format::is_number(*value)) {
					return "a number is required";
				}
				const int64_t number = *value;
				const int base = c == 'd' ? 10 : (c == 'o' ? 8 : 16);
				const bool capitalize = c == 'X';
				String str;
				bool negative = false;
				if (conv.as_unsigned) {
					uint64_t bits = (uint64_t)number;
					// Hexadecimal shows small negative values as their 32-bit pattern.
					if (base == 16 && number < 0 && number >= -2147483648LL) {
						bits = (uint32_t)number;
					}
					str = num_uint64(bits, base, capitalize);
				} else {
					negative = number < 0;
					// The magnitude as unsigned: INT64_MIN gives 2^63.
					const uint64_t magnitude = negative ? 0 - (uint64_t)number : (uint64_t)number;
					str = num_uint64(magnitude, base, capitalize);
				}
				const String *sign = negative ? &texts.minus : (conv.show_sign ? &texts.plus : nullptr);
				const String &pad = (conv.zero_padding && !conv.left_justify) ? texts.zero : texts.space;
				formatted += conv.pad_number(str, sign, pad);
				in_format = false;
			} break;

			case 'f': {
				if (!ustring_format::is_number(*value)) {
					return "a number is required";
				}
				const double number = *value;
				const bool negative = std::signbit(number);
				const String str = conv.fixed_digits(std::fabs(number));
				const String *sign = negative ? &texts.minus : (conv.show_sign ? &texts.plus : nullptr);
				formatted += conv.pad_number(str, sign, conv.float_pad(number));
				in_format = false;
			} break;

			case 'v': {
				const int count = variant_vector_size(value->get_type());
				if (count == 0) {
					return "%v requires a vector type (Vector2/3/4/2i/3i/4i)";
				}
				const Vector4 vector = *value;
				const float components[4] = { vector.x, vector.y, vector.z, vector.w };
				String str = "(";
				for (int k = 0; k < count; k++) {
					const double number = components[k];
					// Only values below zero get a sign; -0.0 and NaN do not.
					const String *sign = number < 0 ? &texts.minus : nullptr;
					str += conv.pad_number(conv.fixed_digits(std::fabs(number)), sign, conv.float_pad(number));
					if (k < count - 1) {
						str += ", ";
					}
				}
				str += ")";
				formatted += str;
				in_format = false;
			} break;

			case 's': {
				formatted += conv.pad_text(value->stringify());
				in_format = false;
			} break;

			case 'c': {
				String str;
				if (ustring_format::is_number(*value)) {
					const int32_t code = *value;
					if (code < 0) {
						return "unsigned integer is lower than minimum";
					}
					if (code >= 0xD800 && code <= 0xDFFF) {
						return "unsigned integer is invalid Unicode character";
					}
					if (code > 0x10FFFF) {
						return "unsigned integer is greater than maximum";
					}
					str += (char32_t)code;
				} else if (value->get_type() == Variant::STRING && String(*value).length() == 1) {
					str = *value;
				} else {
					return "%c requires number or single-character string";
				}
				formatted += conv.pad_text(str);
				in_format = false;
			} break;

			case '-': {
				conv.left_justify = true;
			} break;

			case '+': {
				conv.show_sign = true;
			} break;

			case 'u': {
				conv.as_unsigned = true;
			} break;

			case '0':
			case '1':
			case '2':
			case '3':
			case '4':
			case '5':
			case '6':
			case '7':
			case '8':
			case '9': {
				if (c == '0' && !conv.reading_precision && conv.width == 0) {
					// A leading zero is the zero-padding flag, not a digit.
					if (conv.left_justify) {
						WARN_PRINT("'0' flag ignored with '-' flag in string format");
					} else {
						conv.zero_padding = true;
					}
					break;
				}
				int &field = conv.reading_precision ? conv.precision : conv.width;
				field = field * 10 + (int)(c - '0');
				if (field > ustring_format::MAX_WIDTH) {
					return "width or precision is too large";
				}
			} break;

			case '.': {
				if (conv.reading_precision) {
					return "too many decimal points in format";
				}
				conv.reading_precision = true;
				conv.precision = 0;
			} break;

			case '*': {
				if (!ustring_format::is_number(*value) && variant_vector_size(value->get_type()) == 0) {
					return "* wants number or vector";
				}
				// A vector counts as 0.
				const int32_t size = ustring_format::is_number(*value) ? (int32_t)*value : 0;
				if (size > ustring_format::MAX_WIDTH) {
					return "width or precision is too large";
				}
				(conv.reading_precision ? conv.precision : conv.width) = size;
			} break;

			case '$': {
				if (conv.width >= 1) {
					conv.position = conv.width - 1;
				}
				conv.width = 0;
				conv.zero_padding = false;
			} break;

			default: {
				return "unsupported format character";
			}
		}
	}

	if (in_format) {
		return "incomplete format";
	}
	for (uint32_t k = 0; k < used.size(); k++) {
		if (!used[k]) {
			return "not all arguments converted during string formatting";
		}
	}

	if (r_error) {
		*r_error = false;
	}
	return formatted;
}

String String::format(const Variant &p_values, const String &p_placeholder) const {
	String new_string = *this;
	const bool numbered = p_placeholder.find_char('_') != -1;

	if (p_values.get_type() == Variant::ARRAY) {
		const Array values = p_values;
		for (int i = 0; i < values.size(); i++) {
			const Variant &value = values[i];
			if (value.get_type() == Variant::ARRAY) {
				WARN_DEPRECATED_MSG("In String.format(), Arrays inside another Array are treated as key-value pairs. This behavior is deprecated. Consider using a Dictionary instead.");
				const Array pair = value;
				if (pair.size() == 2) {
					const String key = pair[0].stringify();
					new_string = new_string.replace(p_placeholder.replace("_", key), pair[1].stringify());
				} else {
					ERR_PRINT(vformat("Invalid format: the inner Array at index %d needs to contain only 2 elements, as a key-value pair.", i));
				}
			} else if (numbered) {
				new_string = new_string.replace(p_placeholder.replace("_", num_int64(i)), value.stringify());
			} else {
				// Without "_" successive values fill successive placeholders.
				new_string = new_string.replace_first(p_placeholder, value.stringify());
			}
		}
	} else if (p_values.get_type() == Variant::DICTIONARY) {
		const Dictionary dictionary = p_values;
		const Array keys = dictionary.keys();
		const Array values = dictionary.values();
		for (int i = 0; i < keys.size(); i++) {
			new_string = new_string.replace(p_placeholder.replace("_", keys[i].stringify()), values[i].stringify());
		}
	} else if (p_values.get_type() == Variant::OBJECT) {
		// Only a live object is read, and only the properties whose
		// placeholder occurs in the text.
		const Object *obj = p_values.get_validated_object();
		ERR_FAIL_NULL_V(obj, new_string);
		List<PropertyInfo> properties;
		obj->get_property_list(&properties);
		for (const PropertyInfo &property : properties) {
			const String key = p_placeholder.replace("_", property.name);
			if (new_string.find(key) != -1) {
				new_string = new_string.replace(key, obj->get(StringName(property.name)).stringify());
			}
		}
	} else {
		ERR_PRINT("Invalid type: use Array, Dictionary or Object.");
	}
	return new_string;
}

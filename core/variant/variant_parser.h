#pragma once

// The Variant text format: the value syntax of text resources and scenes,
// configuration files and the text project settings. VariantWriter writes any
// value so that reading it back gives an equal value (callables and signals
// are written empty, objects are recreated).

#include "core/variant/variant.h"

struct ContainerTypeValidate;

class VariantWriter {
public:
	// The text to write for a resource (an object that is a resource), or an
	// empty String to let the writer fall back to its own forms.
	typedef String (*EncodeResourceCallback)(void *p_ud, Object *p_resource);

	// Appends the text of the value.
	static void write(const Variant &p_variant, String &r_output, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud, bool p_multiline_objects, int p_recursion_count = 0, bool p_compat = true);
	// Empties the output, then writes the value at depth 0.
	static void write_to_string(const Variant &p_variant, String &r_string, bool p_multiline_objects, EncodeResourceCallback p_encode_res_func = nullptr, void *p_encode_res_ud = nullptr, bool p_compat = true);

	// The shortest text of a real that reads back to it; "0" for both zeros,
	// "inf_neg" for negative infinity in the legacy form.
	static String real_to_text(double p_value, bool p_compat = true);
	// The type text of one typed-container record: a script's text, the
	// class name, the type name, or "Variant".
	static void write_container_type(const ContainerTypeValidate &p_type, String &r_output, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud);
};

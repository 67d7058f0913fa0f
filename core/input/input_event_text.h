#pragma once

// Small text helpers shared by the input event classes' text forms.

#include "core/string/ustring.h"

// A display text through the translation server (empty context); unchanged
// without translations.
inline String input_tr(const char *p_text) {
	return translate_text(String(p_text), String());
}

inline const char *input_bool_text(bool p_value) {
	return p_value ? "true" : "false";
}

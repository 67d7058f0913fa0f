#pragma once

// Test support: a String's text as a std::string (UTF-8), so expectations can
// compare text and failures print it readably.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <string>
#include <vector>

// The whole text, NUL characters included.
inline std::string utf8_text(const String &p_string) {
	const CharString bytes = p_string.utf8();
	return std::string(bytes.get_data(), bytes.length());
}

inline std::vector<std::string> utf8_texts(const Vector<String> &p_strings) {
	std::vector<std::string> texts;
	for (const String &string : p_strings) {
		texts.push_back(utf8_text(string));
	}
	return texts;
}

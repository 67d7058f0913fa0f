#pragma once

// Test support: a String's text as a std::string (UTF-8), so expectations can
// compare text and failures print it readably.

#include "core/string/ustring.h"

#include <string>

inline std::string utf8_text(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

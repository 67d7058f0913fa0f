#include "core/string/string_builder.h"

#include <cstring>

bool StringBuilder::_fits(int64_t p_length) const {
	// The joined String needs room for its terminator within a 32-bit size.
	ERR_FAIL_COND_V_MSG((int64_t)total_length + p_length >= INT32_MAX, false, "The joined text would pass the largest String size; the piece is not added.");
	return true;
}

StringBuilder &StringBuilder::append_string(const String &p_string) {
	const int len = p_string.length();
	if (len == 0 || !_fits(len)) {
		return *this;
	}
	string_pieces.push_back(p_string);
	piece_kinds.push_back(-1);
	total_length += len;
	return *this;
}

StringBuilder &StringBuilder::append_c_string(const char *p_cstring) {
	ERR_FAIL_NULL_V(p_cstring, *this);
	const size_t len = strlen(p_cstring);
	if (!_fits((int64_t)len)) {
		return *this;
	}
	c_string_pieces.push_back(p_cstring);
	piece_kinds.push_back((int32_t)len);
	total_length += (int32_t)len;
	return *this;
}

String StringBuilder::as_string() const {
	if (total_length == 0) {
		return String();
	}
	String string;
	string.resize(total_length + 1);
	char32_t *buffer = string.ptrw();

	int32_t pos = 0;
	uint32_t string_index = 0;
	uint32_t c_string_index = 0;
	for (const int32_t kind : piece_kinds) {
		if (kind == -1) {
			const String &piece = string_pieces[string_index++];
			const int len = piece.length();
			memcpy(buffer + pos, piece.ptr(), len * sizeof(char32_t));
			pos += len;
		} else {
			const uint8_t *piece = (const uint8_t *)c_string_pieces[c_string_index++];
			for (int32_t i = 0; i < kind; i++) {
				buffer[pos + i] = piece[i];
			}
			pos += kind;
		}
	}
	buffer[pos] = 0;
	return string;
}

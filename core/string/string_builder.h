#pragma once

// StringBuilder: collects pieces of text and joins them into one String with
// a single allocation at the end.
//
// A String piece is held as a shared reference; a C-string piece only as its
// address, so it must stay alive and unchanged until as_string() has run.

#include "core/string/ustring.h"
#include "core/templates/local_vector.h"

class StringBuilder {
	friend struct StringBuilderInspector;

	// Sum of the lengths, in code points, of all pieces.
	int32_t total_length = 0;
	LocalVector<String> string_pieces;
	LocalVector<const char *> c_string_pieces;
	// One entry per piece in order: -1 for a String piece, else the byte
	// length of a C-string piece.
	LocalVector<int32_t> piece_kinds;

	// Whether `p_length` more code points still fit a String.
	bool _fits(int64_t p_length) const;

public:
	// An empty String is ignored.
	StringBuilder &append_string(const String &p_string);
	// The bytes up to the first zero, each one a code point (Latin-1).
	StringBuilder &append_c_string(const char *p_cstring);

	String as_string() const;
};

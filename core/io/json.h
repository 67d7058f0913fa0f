#pragma once

// JSON: a JSON text and the value parsed from it, kept as a resource.

#include "core/io/resource.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

class JSON : public Resource {
	KXCLASS(JSON, Resource);

	String text;
	Variant data;
	String err_str;
	int32_t err_line = 0;

public:
	String get_parsed_text() const { return text; }
	Variant get_data() const { return data; }
	int32_t get_error_line() const { return err_line; }
	String get_error_message() const { return err_str; }
};

#pragma once

// Text from the system on POSIX hosts: names, paths and link targets arrive
// as bytes, decoded as UTF-8 or, when they are not valid UTF-8, one code point
// per byte (Latin-1), so no name is ever lost.

#include "core/string/ustring.h"

#include <cstddef>

namespace os_unix_detail {
String decode_system_text(const char *p_bytes, size_t p_len);
} // namespace os_unix_detail

// The target of the symbolic link at p_native_path, read whole however long
// it is; empty when the path is not a link or cannot be read.
String unix_read_link(const char *p_native_path);

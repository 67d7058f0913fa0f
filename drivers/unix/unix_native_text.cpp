#include "drivers/unix/unix_native_text.h"

#include "core/templates/vector.h"

#include <unistd.h>

String unix_read_link(const char *p_native_path) {
	// A target that fills the buffer may have been cut: read again with a
	// larger one until it fits.
	Vector<char> buffer;
	int64_t size = 1024;
	while (true) {
		if (buffer.resize(size) != OK) {
			return String();
		}
		const ssize_t len = readlink(p_native_path, buffer.ptrw(), size_t(size));
		if (len <= 0) {
			return String();
		}
		if (len < size) {
			return os_unix_detail::decode_system_text(buffer.ptr(), size_t(len));
		}
		size *= 2;
	}
}

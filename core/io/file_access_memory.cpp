#include "core/io/file_access_memory.h"

#include "core/reporting/error_macros.h"

#include <cstring>

Error FileAccessMemory::open_internal(const String &p_path, int p_mode_flags) {
	// Memory files are attached with open_custom only; there is no table of
	// named ones to look the path up in.
	const void *files = nullptr;
	ERR_FAIL_NULL_V(files, ERR_FILE_NOT_FOUND);
	return ERR_FILE_NOT_FOUND;
}

Error FileAccessMemory::open_custom(const uint8_t *p_data, uint64_t p_len) {
	data = const_cast<uint8_t *>(p_data);
	length = p_len;
	position = 0;
	return OK;
}

void FileAccessMemory::seek(uint64_t p_position) {
	ERR_FAIL_NULL(data);
	ERR_FAIL_COND(p_position > length);
	position = p_position;
}

void FileAccessMemory::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(data);
	ERR_FAIL_COND((int64_t)length + p_position < 0);
	seek(uint64_t(int64_t(length) + p_position));
}

uint64_t FileAccessMemory::get_position() const {
	ERR_FAIL_NULL_V(data, 0);
	return position;
}

uint64_t FileAccessMemory::get_length() const {
	ERR_FAIL_NULL_V(data, 0);
	return length;
}

uint64_t FileAccessMemory::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, -1);
	ERR_FAIL_NULL_V(data, -1);

	const uint64_t left = length - position;
	const uint64_t read = p_length < left ? p_length : left;
	if (read < p_length) {
		WARN_PRINT("Reading less data than requested");
	}
	memcpy(p_dst, data + position, read);
	position += read;
	return read;
}

void FileAccessMemory::flush() {
	ERR_FAIL_NULL(data);
}

bool FileAccessMemory::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	if (p_length == 0) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);

	const uint64_t left = length - position;
	const uint64_t write = p_length < left ? p_length : left;
	if (write > 0) {
		memcpy(data + position, p_src, write);
		position += write;
	}
	ERR_FAIL_COND_V_MSG(write < p_length, false, "Writing less data than requested.");
	return true;
}

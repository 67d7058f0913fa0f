#pragma once

// FileAccessMemory: a FileAccess over a byte buffer its caller owns, so code
// written against FileAccess can read (and overwrite in place) bytes already
// in memory. Nothing is copied, the buffer never grows, and it must outlive
// its use through this object.

#include "core/io/file_access.h"

class FileAccessMemory : public FileAccess {
	KXCLASS(FileAccessMemory, FileAccess);

	uint8_t *data = nullptr;
	uint64_t length = 0;
	mutable uint64_t position = 0;

protected:
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

	// There are no named memory files: always ERR_FILE_NOT_FOUND.
	Error open_internal(const String &p_path, int p_mode_flags) override;

	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override { return -1; }

public:
	// Attaches the object to p_length bytes at p_data, at position 0.
	virtual Error open_custom(const uint8_t *p_data, uint64_t p_len);

	bool is_open() const override { return data != nullptr; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override { return position >= length; }

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	Error get_error() const override { return position < length ? OK : ERR_FILE_EOF; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	// The buffer stays attached.
	void close() override {}
	bool file_exists(const String &p_name) override { return false; }
};

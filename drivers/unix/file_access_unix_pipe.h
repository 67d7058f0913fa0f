#pragma once

// FileAccessUnixPipe: the file interface over byte pipes. "pipe://name" opens
// a named pipe /tmp/name (created on demand, removed again by the object
// that created it); the process launcher wraps a child's standard streams
// with open_existing. A pipe has no position, size or attributes; its length
// is the number of bytes waiting to be read.

#include "core/io/file_access.h"

class FileAccessUnixPipe : public FileAccess {
	KXCLASS(FileAccessUnixPipe, FileAccess);

	bool remove_on_close = false;
	// fd[0] is read from, fd[1] written to; -1 when absent.
	int fd[2] = { -1, -1 };
	mutable Error last_error = OK;
	String native_path;
	String requested_path;

	void _close();

protected:
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

	// The mode is ignored: a named pipe is open for reading and writing.
	Error open_internal(const String &p_path, int p_mode_flags) override;

	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override { return -1; }

public:
	// Wraps two descriptors (either may be -1), owned from then on; without
	// blocking both are made non-blocking.
	Error open_existing(int p_rfd, int p_wfd, bool p_blocking);

	bool is_open() const override { return fd[0] >= 0 || fd[1] >= 0; }
	String get_path() const override { return requested_path; }
	String get_path_absolute() const override { return requested_path; }

	void seek(uint64_t p_position) override {}
	void seek_end(int64_t p_position = 0) override {}
	uint64_t get_position() const override { return 0; }
	// The bytes that can be read now.
	uint64_t get_length() const override;
	bool eof_reached() const override { return false; }

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override {}
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override { _close(); }
	bool file_exists(const String &p_path) override { return false; }

	FileAccessUnixPipe() {}
	~FileAccessUnixPipe() override;
};

#pragma once

// FileAccessUnix: the engine's files on a POSIX system, one buffered stdio
// stream per object. With save-and-swap on, a file opened for WRITE is written
// to a temporary file beside it and moved over the target on a clean close,
// so the target keeps its old content until the new one is complete.

#include "core/io/file_access.h"

#include <cstdio>

class FileAccessUnix : public FileAccess {
	KXCLASS(FileAccessUnix, FileAccess);

	FILE *f = nullptr;
	int open_mode = 0;
	mutable Error last_error = OK;
	// Set while a save-and-swap write is open: the native path the
	// temporary file replaces on close.
	String swap_target;
	// The native path open; the temporary file's name during a swap write.
	String native_path;
	String requested_path;
	// A write failed since the swap file was opened: the close must not
	// replace the target.
	bool swap_write_failed = false;

	void _close();
	void check_errors(bool p_write = false) const;

protected:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Error _set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) override;
	Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Vector<String> _get_extended_attributes_list(const String &p_file) override;

	Error open_internal(const String &p_path, int p_mode_flags) override;

	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;

public:
	bool is_open() const override { return f != nullptr; }
	String get_path() const override { return requested_path; }
	String get_path_absolute() const override { return native_path; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override;
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override { _close(); }
	bool file_exists(const String &p_path) override;

	FileAccessUnix() {}
	~FileAccessUnix() override;
};

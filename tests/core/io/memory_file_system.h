#pragma once

// Test support for the file layer: a file kind whose files live in a
// process-wide map from path to bytes, installed as the creator of every
// access type while a MemoryFileSystem object lives. Reading opens a snapshot;
// writing replaces the file's bytes when the object closes. Paths are used as
// given (no resolution), so "res://x" and "/x" are different files.

#include "core/io/file_access.h"
#include "support/string_text.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

class MemoryFile : public FileAccess {
	KXCLASS(MemoryFile, FileAccess);

	std::string path;
	std::vector<uint8_t> bytes;
	mutable uint64_t position = 0;
	mutable bool eof = false;
	bool open = false;
	bool writing = false;

public:
	static std::map<std::string, std::vector<uint8_t>> &files() {
		static std::map<std::string, std::vector<uint8_t>> map;
		return map;
	}
	static std::string key(const String &p_path) { return utf8_text(p_path); }

protected:
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

	Error open_internal(const String &p_path, int p_mode_flags) override {
		close();
		path = key(p_path);
		auto it = files().find(path);
		if (p_mode_flags == READ || p_mode_flags == READ_WRITE) {
			if (it == files().end()) {
				return ERR_FILE_NOT_FOUND;
			}
			bytes = it->second;
		} else if (p_mode_flags == WRITE || p_mode_flags == WRITE_READ) {
			bytes.clear();
		} else {
			return ERR_INVALID_PARAMETER;
		}
		writing = p_mode_flags & WRITE;
		position = 0;
		eof = false;
		open = true;
		return OK;
	}

	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override {
		auto it = files().find(key(p_file));
		return it == files().end() ? -1 : (int64_t)it->second.size();
	}

public:
	bool is_open() const override { return open; }
	String get_path() const override { return String::from_utf8(path.c_str()); }
	String get_path_absolute() const override { return get_path(); }

	void seek(uint64_t p_position) override {
		position = p_position;
		eof = false;
	}
	void seek_end(int64_t p_position) override { seek(bytes.size() + p_position); }
	uint64_t get_position() const override { return position; }
	uint64_t get_length() const override { return bytes.size(); }
	bool eof_reached() const override { return eof; }

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override {
		const uint64_t left = position < bytes.size() ? bytes.size() - position : 0;
		const uint64_t n = p_length < left ? p_length : left;
		if (n > 0) {
			memcpy(p_dst, bytes.data() + position, n);
		}
		position += n;
		if (n < p_length) {
			eof = true;
		}
		return n;
	}

	Error get_error() const override { return eof ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override {
		bytes.resize(p_length);
		return OK;
	}
	void flush() override {
		if (writing) {
			files()[path] = bytes;
		}
	}
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override {
		if (!writing) {
			return false;
		}
		if (position + p_length > bytes.size()) {
			bytes.resize(position + p_length);
		}
		if (p_length > 0) {
			memcpy(bytes.data() + position, p_src, p_length);
		}
		position += p_length;
		return true;
	}

	void close() override {
		if (open) {
			flush();
		}
		open = false;
		writing = false;
	}
	bool file_exists(const String &p_name) override { return files().count(key(p_name)) > 0; }

	~MemoryFile() override { close(); }
};

// Installs MemoryFile for every access type while it lives and empties the
// map; restores the creators it found.
class MemoryFileSystem {
	FileAccess::CreateFunc saved[FileAccess::ACCESS_MAX] = {};

	static Ref<FileAccess> create() { return memnew(MemoryFile); }

public:
	MemoryFileSystem() {
		MemoryFile::files().clear();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			saved[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
			FileAccess::set_create_func(FileAccess::AccessType(i), create);
		}
	}
	~MemoryFileSystem() {
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved[i]);
		}
		MemoryFile::files().clear();
	}

	static void put(const std::string &p_path, const std::vector<uint8_t> &p_bytes) { MemoryFile::files()[p_path] = p_bytes; }
	static std::vector<uint8_t> get(const std::string &p_path) { return MemoryFile::files()[p_path]; }
};

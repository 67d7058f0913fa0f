#pragma once

// The resource pack reader and the file object for one file inside a pack.
//
// Pack layout (little-endian): "KXPC", u32 version (2-4), u32 engine major,
// minor and patch, u32 pack flags, u64 file base; version 2: sixteen reserved
// u32 words; versions 3 and 4: u64 directory offset (from the pack start) and,
// in version 4 with an encrypted directory of a sparse pack, a 32-byte name
// salt. The directory: u32 file count, then (decrypted first when the pack's
// directory is encrypted) per file: u32 path length, the UTF-8 path, u64
// offset from the effective file base, u64 size, 16-byte MD5, u32 flags. A
// pack appended to a file ends with its u64 size and the magic again.

#include "core/io/file_access.h"
#include "core/io/packed_data.h"

class PackedSourcePCK : public PackSource {
public:
	static constexpr uint32_t PACK_HEADER_MAGIC = 0x4350584B; // "KXPC" read little-endian.
	static constexpr uint32_t PACK_FORMAT_VERSION = 4;

	enum PackFlags {
		PACK_ENCRYPTED_DIRECTORY = 1 << 0,
		PACK_RELATIVE_FILE_BASE = 1 << 1,
		PACK_SPARSE = 1 << 2,
	};

	enum EntryFlags {
		ENTRY_ENCRYPTED = 1 << 0,
		ENTRY_REMOVED = 1 << 1,
		ENTRY_DELTA = 1 << 2,
	};

	// Reads the whole directory first: a pack whose directory is cut short or
	// points outside the pack registers nothing and is refused.
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackEntry *p_file) override;
};

// Registers every file of the project folder itself, so that a project run
// from a folder is listed and opened through the same overlay. It accepts
// only the path "res://" at offset 0.
class PackedSourceDirectory : public PackSource {
public:
	// Registers a folder's files (sorted), then walks its subfolders.
	void scan_directory(const String &p_dir, bool p_replace_files);
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackEntry *p_file) override;
};

// Read-only window over one packed file: a range of the pack, or the member
// file of a sparse pack, possibly through the encrypted-file reader. Made only
// by its source; a file that could not be opened reports itself not open.
class FileAccessPack : public FileAccess {
	KXCLASS(FileAccessPack, FileAccess);

	PackEntry pf;
	mutable uint64_t pos = 0;
	mutable bool eof = false;
	uint64_t off = 0;
	Ref<FileAccess> f;
	String path;

protected:
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

	Error open_internal(const String &p_path, int p_mode_flags) override;

	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override { return -1; }

public:
	bool is_open() const override;
	String get_path() const override { return path; }
	String get_path_absolute() const override { return path; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return pf.size; }
	bool eof_reached() const override { return eof; }

	// Answers the bytes really read: a pack cut short gives fewer and sets
	// the end-of-file flag.
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	void set_big_endian(bool p_big_endian) override;

	Error get_error() const override { return eof ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override { f.unref(); }
	bool file_exists(const String &p_name) override { return false; }

	FileAccessPack(const String &p_path, const PackEntry &p_file);
};

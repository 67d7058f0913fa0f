#pragma once

// FileAccessPatched: a file from a resource pack with the delta patches the
// loaded packs registered for its path applied. The first operation that
// needs content reads the whole base file, applies each patch in
// registration order, and from then on serves everything from memory.

#include "core/io/file_access_memory.h"

class FileAccessPatched : public FileAccess {
	KXCLASS(FileAccessPatched, FileAccess);

	Ref<FileAccess> old_file;
	mutable Vector<uint8_t> patched_data;
	mutable Ref<FileAccessMemory> new_file;
	mutable Error last_error = OK;

	Error _apply_patch() const;
	// Patches on first use; false when the content cannot be had.
	bool _try_patch() const;

protected:
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

	Error open_internal(const String &p_path, int p_mode_flags) override { return ERR_UNAVAILABLE; }

	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override { return -1; }

public:
	// Attaches to an open pack file; patching waits for the first content
	// operation.
	Error open_custom(const Ref<FileAccess> &p_old_file);

	bool is_open() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	Error get_error() const override;
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override;
	bool file_exists(const String &p_name) override;
};

#pragma once

// FileAccessCompressed: a block-compressed file seen as an ordinary file.
//   magic (4 bytes), u32 mode, u32 block size, u32 content length,
//   u32 compressed size of each of the length / block size + 1 blocks,
//   the blocks back to back, the magic again.
// Reading keeps one decompressed block in memory; writing collects the
// content and writes the whole file when it closes. Every header count is
// checked against the bytes the file holds, each block's length against
// what its compressed size can decode to in the file's mode, and a block
// that decompresses to anything but its exact size is corrupt.

#include "core/io/compression.h"
#include "core/io/file_access.h"

class FileAccessCompressed : public FileAccess {
	KXCLASS(FileAccessCompressed, FileAccess);

	struct ReadBlock {
		uint64_t csize = 0;
		uint64_t offset = 0;
	};

	Compression::Mode compression_mode = Compression::MODE_ZSTD;
	bool writing = false;
	uint64_t write_position = 0;
	uint64_t write_buffer_size = 0;
	uint64_t write_max = 0;
	uint32_t block_size = 0;
	mutable bool eof_hit = false;
	mutable bool at_end = false;
	mutable Vector<uint8_t> compressed_block;
	mutable uint32_t current_block = 0;
	uint32_t block_count = 0;
	mutable uint32_t current_block_size = 0;
	mutable uint64_t block_offset = 0;
	Vector<ReadBlock> block_table;
	uint64_t read_total = 0;
	String magic = "KCMP";
	mutable Vector<uint8_t> buffer;
	Ref<FileAccess> f;

	void _close();
	// Reads block p_block's compressed bytes from the file's current position
	// and decompresses them; false when the block is corrupt.
	bool _load_block(uint32_t p_block) const;
	uint32_t _block_length(uint32_t p_block) const;

protected:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;

public:
	// The magic (first four ASCII characters, padded with spaces), the mode
	// and a block size of 4096; needed before opening for writing.
	void configure(const String &p_magic, Compression::Mode p_mode = Compression::MODE_ZSTD);
	// Wraps a file whose magic has just been read, and reads the header.
	Error open_after_magic(Ref<FileAccess> p_base);

	bool is_open() const override { return f.is_valid(); }
	String get_path() const override;
	String get_path_absolute() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	Error get_error() const override { return eof_hit ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	void close() override { _close(); }
	bool file_exists(const String &p_name) override;

	FileAccessCompressed() {}
	~FileAccessCompressed() override { _close(); }
};

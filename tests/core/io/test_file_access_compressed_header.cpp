// The header of a block-compressed file is held against what the file can
// hold: a block may not claim more content than its compressed size can
// decode to, so a few bytes cannot make the reader allocate gigabytes. Data
// compressed as far as each mode goes must still open.

#include "core/io/compression.h"
#include "core/io/file_access_compressed.h"
#include "core/io/file_access_memory.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <cstdint>
#include <vector>

namespace {

using CompressedHeaderTest = CaptureTest;

void put_header_u32(std::vector<uint8_t> &r_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}

// The file after its magic: mode, block size, length, the block sizes, then
// the blocks (zeros when none are given).
std::vector<uint8_t> compressed_file(uint32_t p_mode, uint32_t p_block_size, uint32_t p_length, const std::vector<uint32_t> &p_sizes, const std::vector<uint8_t> &p_blocks = {}) {
	std::vector<uint8_t> out;
	put_header_u32(out, p_mode);
	put_header_u32(out, p_block_size);
	put_header_u32(out, p_length);
	uint32_t total = 0;
	for (uint32_t size : p_sizes) {
		put_header_u32(out, size);
		total += size;
	}
	if (p_blocks.empty()) {
		out.resize(out.size() + total);
	} else {
		out.insert(out.end(), p_blocks.begin(), p_blocks.end());
	}
	return out;
}

Error open_compressed_bytes(const std::vector<uint8_t> &p_bytes, Ref<FileAccessCompressed> &r_file) {
	Ref<FileAccessMemory> base;
	base.instantiate();
	EXPECT_EQ(base->open_custom(p_bytes.data(), p_bytes.size()), OK);
	r_file.instantiate();
	return r_file->open_after_magic(base);
}

} // namespace

TEST_F(CompressedHeaderTest, FullyCompressedContentOpensInEveryMode) {
	// 300000 zero bytes in one block: as compressible as content gets.
	const std::vector<uint8_t> content(300000, 0);
	for (const Compression::Mode mode : { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_GZIP }) {
		SCOPED_TRACE(int(mode));
		std::vector<uint8_t> block(size_t(Compression::get_max_compressed_buffer_size(int64_t(content.size()), mode)));
		const int64_t csize = Compression::compress(block.data(), content.data(), int64_t(content.size()), mode);
		ASSERT_GT(csize, 0);
		block.resize(size_t(csize));
		const std::vector<uint8_t> bytes = compressed_file(mode, 1 << 20, uint32_t(content.size()), { uint32_t(csize) }, block);
		Ref<FileAccessCompressed> file;
		ASSERT_EQ(open_compressed_bytes(bytes, file), OK);
		std::vector<uint8_t> read(content.size() + 1, 1);
		EXPECT_EQ(file->get_buffer(read.data(), read.size()), content.size());
		read.pop_back();
		EXPECT_EQ(read, content);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(CompressedHeaderTest, RefusesBlocksClaimingMoreThanTheirCompressedSizeHolds) {
	const struct {
		const char *name;
		std::vector<uint8_t> bytes;
	} cases[] = {
		{ "FastLZ, 8 bytes claiming 3000", compressed_file(Compression::MODE_FASTLZ, 4096, 3000, { 8 }) },
		{ "deflate, 4 bytes claiming 5000", compressed_file(Compression::MODE_DEFLATE, 8192, 5000, { 4 }) },
		{ "gzip, 4 bytes claiming 5000", compressed_file(Compression::MODE_GZIP, 8192, 5000, { 4 }) },
		{ "Zstandard, 5 bytes claiming 300 KiB", compressed_file(Compression::MODE_ZSTD, 1 << 20, 300 * 1024, { 5 }) },
		// The first of two blocks is full: 2 GiB from 16 bytes.
		{ "Zstandard, a full block of 2 GiB", compressed_file(Compression::MODE_ZSTD, 0x80000000u, 0xFFFFFFFFu, { 16, 16 }) },
		// Only the last block's share counts for it: 5 bytes for 2 GiB - 1.
		{ "deflate, a last block of 2 GiB", compressed_file(Compression::MODE_DEFLATE, 0x80000000u, 0xFFFFFFFFu, { 5000, 5 }) },
		// No block of an unknown mode decodes to anything.
		{ "mode 9, 100 bytes claiming 1", compressed_file(9, 4096, 1, { 100 }) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<FileAccessCompressed> file;
		EXPECT_EQ(open_compressed_bytes(c.bytes, file), ERR_FILE_CORRUPT);
		EXPECT_EQ(single_report(take_err(), "open_after_magic", "core/io/file_access_compressed.cpp"), "ERROR: Can't open compressed file '', a block holds more than its compressed size can.");
	}
}

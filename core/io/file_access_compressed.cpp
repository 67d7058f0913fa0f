#include "core/io/file_access_compressed.h"

#include <algorithm>
#include <cstring>

void FileAccessCompressed::configure(const String &p_magic, Compression::Mode p_mode) {
	magic = p_magic.ascii().get_data();
	magic = (magic + "    ").substr(0, 4);
	compression_mode = p_mode;
	block_size = 4096;
}

namespace file_access_compressed_internal {

// The most bytes p_csize compressed bytes can decode to in a mode, or -1 when
// the mode has no useful bound. FastLZ: a match costs at least two bytes and
// each further length byte adds at most 255. Deflate (both wrappers): at
// best two bits per 258-byte match. Zstandard: every block has a three-byte
// header and holds at most 128 KiB. Brotli can encode long copies in almost
// no bits, so it is not bounded. An unknown mode decodes nothing. A header
// claiming more than this is lying, and is refused before anything is
// allocated for it.
static int64_t max_block_content(uint64_t p_csize, Compression::Mode p_mode) {
	constexpr uint64_t zstd_block_max = 128 * 1024;
	switch (p_mode) {
		case Compression::MODE_FASTLZ:
			return int64_t(p_csize * 256 + 264);
		case Compression::MODE_DEFLATE:
		case Compression::MODE_GZIP:
			return int64_t(p_csize * 1032 + 258);
		case Compression::MODE_ZSTD:
			return int64_t((p_csize / 3 + 1) * zstd_block_max);
		case Compression::MODE_BROTLI:
			return -1;
	}
	return 0;
}

} // namespace file_access_compressed_internal

uint32_t FileAccessCompressed::_block_length(uint32_t p_block) const {
	return p_block + 1 == block_count ? uint32_t(read_total % block_size) : block_size;
}

bool FileAccessCompressed::_load_block(uint32_t p_block) const {
	const uint64_t csize = block_table[p_block].csize;
	if (f->get_buffer(compressed_block.ptrw(), csize) != csize) {
		return false;
	}
	const uint32_t expected = _block_length(p_block);
	const int64_t ret = Compression::decompress(buffer.ptrw(), expected, compressed_block.ptr(), csize, compression_mode);
	// A block shorter than its place in the file would leave the bytes of
	// the block before it in the buffer, served as content.
	if (ret != int64_t(expected)) {
		return false;
	}
	current_block_size = expected;
	return true;
}

Error FileAccessCompressed::open_after_magic(Ref<FileAccess> p_base) {
	f = p_base;
	compression_mode = Compression::Mode(f->get_32());
	block_size = f->get_32();
	if (block_size == 0) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Can't open compressed file '%s' with block size 0, it is corrupted.", p_base->get_path()));
	}
	read_total = f->get_32();
	const uint64_t count = read_total / block_size + 1;
	const uint64_t length = f->get_length();
	const uint64_t table_start = f->get_position();
	// The table and every block must lie inside the file.
	if (table_start > length || count * 4 > length - table_start) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Can't open compressed file '%s', its block table does not fit in the file.", p_base->get_path()));
	}
	block_count = uint32_t(count);
	uint64_t offset = table_start + count * 4;
	uint64_t largest = 0;
	block_table.clear();
	if (block_table.resize(block_count) != OK) {
		f.unref();
		return ERR_OUT_OF_MEMORY;
	}
	for (uint32_t i = 0; i < block_count; i++) {
		ReadBlock rb;
		rb.csize = f->get_32();
		rb.offset = offset;
		if (rb.csize > length - offset) {
			f.unref();
			block_table.clear();
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Can't open compressed file '%s', a block lies past its end.", p_base->get_path()));
		}
		const uint64_t content = i + 1 == block_count ? read_total % block_size : block_size;
		const int64_t most = file_access_compressed_internal::max_block_content(rb.csize, compression_mode);
		if (most >= 0 && content > uint64_t(most)) {
			f.unref();
			block_table.clear();
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Can't open compressed file '%s', a block holds more than its compressed size can.", p_base->get_path()));
		}
		offset += rb.csize;
		largest = std::max(largest, rb.csize);
		block_table.write[i] = rb;
	}
	const uint64_t buffer_size = block_count == 1 ? read_total : block_size;
	if (compressed_block.resize(largest) != OK || buffer.resize(buffer_size) != OK) {
		_close();
		return ERR_OUT_OF_MEMORY;
	}
	at_end = false;
	eof_hit = false;
	current_block = 0;
	block_offset = 0;
	if (!_load_block(0)) {
		_close();
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

Error FileAccessCompressed::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(p_mode_flags == READ_WRITE, ERR_UNAVAILABLE);
	_close();
	Error err;
	f = FileAccess::open(p_path, p_mode_flags, &err);
	if (err != OK) {
		f.unref();
		return err;
	}
	if (p_mode_flags & WRITE) {
		buffer.clear();
		buffer.resize(256);
		writing = true;
		write_position = 0;
		write_buffer_size = 256;
		write_max = 0;
		return OK;
	}
	char read_magic[5] = {};
	f->get_buffer(reinterpret_cast<uint8_t *>(read_magic), 4);
	if (magic != String(read_magic)) {
		f.unref();
		return ERR_FILE_UNRECOGNIZED;
	}
	err = open_after_magic(f);
	if (err != OK) {
		_close();
	}
	return err;
}

void FileAccessCompressed::_close() {
	if (f.is_null()) {
		return;
	}
	if (writing) {
		const CharString magic_bytes = magic.ascii();
		f->store_buffer(reinterpret_cast<const uint8_t *>(magic_bytes.get_data()), magic_bytes.length());
		f->store_32(compression_mode);
		f->store_32(block_size);
		f->store_32(uint32_t(write_max));
		const uint64_t count = write_max / block_size + 1;
		for (uint64_t i = 0; i < count; i++) {
			f->store_32(0);
		}
		Vector<uint32_t> sizes;
		Vector<uint8_t> scratch;
		scratch.resize(Compression::get_max_compressed_buffer_size(count > 1 ? block_size : write_max % block_size, compression_mode));
		for (uint64_t i = 0; i < count; i++) {
			const uint64_t bl = i + 1 == count ? write_max % block_size : block_size;
			const int64_t compressed_size = Compression::compress(scratch.ptrw(), buffer.ptr() + i * block_size, bl, compression_mode);
			ERR_FAIL_COND_MSG(compressed_size < 0, "FileAccessCompressed: Error compressing data.");
			f->store_buffer(scratch.ptr(), compressed_size);
			sizes.push_back(uint32_t(compressed_size));
		}
		f->seek(16);
		for (uint32_t size : sizes) {
			f->store_32(size);
		}
		f->seek_end();
		f->store_buffer(reinterpret_cast<const uint8_t *>(magic_bytes.get_data()), magic_bytes.length());
		buffer.clear();
		writing = false;
	} else {
		compressed_block.clear();
		block_table.clear();
		buffer.clear();
	}
	f.unref();
}

String FileAccessCompressed::get_path() const {
	return f.is_valid() ? f->get_path() : String();
}

String FileAccessCompressed::get_path_absolute() const {
	return f.is_valid() ? f->get_path_absolute() : String();
}

void FileAccessCompressed::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	if (writing) {
		ERR_FAIL_COND(p_position > write_max);
		write_position = p_position;
		return;
	}
	ERR_FAIL_COND(p_position > read_total);
	if (p_position == read_total) {
		at_end = true;
		return;
	}
	at_end = false;
	eof_hit = false;
	const uint32_t block = uint32_t(p_position / block_size);
	if (block != current_block) {
		current_block = block;
		f->seek(block_table[block].offset);
		const int ret = _load_block(block) ? 0 : -1;
		ERR_FAIL_COND_MSG(ret == -1, "Compressed file is corrupt.");
	}
	block_offset = p_position % block_size;
}

void FileAccessCompressed::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	seek((writing ? write_max : read_total) + p_position);
}

uint64_t FileAccessCompressed::get_position() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	return writing ? write_position : uint64_t(current_block) * block_size + block_offset;
}

uint64_t FileAccessCompressed::get_length() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	return writing ? write_max : read_total;
}

bool FileAccessCompressed::eof_reached() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	return writing ? false : eof_hit;
}

uint64_t FileAccessCompressed::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, -1);
	ERR_FAIL_COND_V_MSG(f.is_null(), -1, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(writing, -1, "File has not been opened in read mode.");
	if (at_end) {
		eof_hit = true;
		return 0;
	}
	uint64_t delivered = 0;
	while (true) {
		const uint64_t available = current_block_size - block_offset;
		const uint64_t n = std::min(p_length - delivered, available);
		if (n > 0) {
			memcpy(p_dst + delivered, buffer.ptr() + block_offset, n);
		}
		block_offset += n;
		delivered += n;
		if (delivered == p_length) {
			return delivered;
		}
		if (current_block + 1 >= block_count) {
			at_end = true;
			eof_hit = delivered < p_length;
			return delivered;
		}
		current_block++;
		const int ret = _load_block(current_block) ? 0 : -1;
		ERR_FAIL_COND_V_MSG(ret == -1, -1, "Compressed file is corrupt.");
		block_offset = 0;
	}
}

void FileAccessCompressed::flush() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

bool FileAccessCompressed::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	// The length field holds 32 bits: a longer content cannot be written.
	ERR_FAIL_COND_V(write_position + p_length > UINT32_MAX, false);
	if (write_position + p_length > write_max) {
		write_max = write_position + p_length;
	}
	if (write_max > write_buffer_size) {
		write_buffer_size = next_power_of_2(write_max);
		ERR_FAIL_COND_V(buffer.resize(write_buffer_size) != OK, false);
	}
	if (p_length > 0) {
		memcpy(buffer.ptrw() + write_position, p_src, p_length);
	}
	write_position += p_length;
	return true;
}

bool FileAccessCompressed::file_exists(const String &p_name) {
	return FileAccess::open(p_name, FileAccess::READ).is_valid();
}

uint64_t FileAccessCompressed::_get_modified_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessCompressed::_get_access_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessCompressed::_get_size(const String &p_file) {
	return f.is_valid() ? FileAccess::get_size(p_file) : -1;
}

uint32_t FileAccessCompressed::_get_unix_permissions(const String &p_file) {
	return f.is_valid() ? FileAccess::get_unix_permissions(p_file) : 0;
}

Error FileAccessCompressed::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return f.is_valid() ? FileAccess::set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessCompressed::_get_hidden_attribute(const String &p_file) {
	return f.is_valid() ? FileAccess::get_hidden_attribute(p_file) : false;
}

Error FileAccessCompressed::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return f.is_valid() ? FileAccess::set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessCompressed::_get_read_only_attribute(const String &p_file) {
	return f.is_valid() ? FileAccess::get_read_only_attribute(p_file) : false;
}

Error FileAccessCompressed::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return f.is_valid() ? FileAccess::set_read_only_attribute(p_file, p_ro) : FAILED;
}

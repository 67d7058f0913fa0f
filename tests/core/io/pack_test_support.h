#pragma once

// Test support for resource packs: byte writers for pack files and a fixture
// with the memory file kind installed and a fresh pack overlay whose first
// source is the resource pack reader.

#include "core/io/file_access_pack.h"
#include "core/io/packed_data.h"

#include "full_report_test.h"
#include "memory_file_system.h"

#include <string>
#include <vector>

// Appends little-endian fields and raw bytes.
struct PackBytes {
	std::vector<uint8_t> b;

	PackBytes &u32(uint32_t p_v) {
		for (int i = 0; i < 4; i++) {
			b.push_back(uint8_t(p_v >> (8 * i)));
		}
		return *this;
	}
	PackBytes &u64(uint64_t p_v) {
		for (int i = 0; i < 8; i++) {
			b.push_back(uint8_t(p_v >> (8 * i)));
		}
		return *this;
	}
	PackBytes &text(const std::string &p_text) {
		b.insert(b.end(), p_text.begin(), p_text.end());
		return *this;
	}
	PackBytes &raw(const std::vector<uint8_t> &p_bytes) {
		b.insert(b.end(), p_bytes.begin(), p_bytes.end());
		return *this;
	}
	PackBytes &zeros(size_t p_count) {
		b.insert(b.end(), p_count, 0);
		return *this;
	}
	// Pads with zeros up to an absolute size.
	PackBytes &pad_to(size_t p_size) {
		if (b.size() < p_size) {
			b.resize(p_size, 0);
		}
		return *this;
	}
	// One directory entry: path length, path, offset, size, 16 digest bytes
	// (all 0xAB), flags.
	PackBytes &entry(const std::string &p_path, uint64_t p_offset, uint64_t p_size, uint32_t p_flags = 0) {
		u32((uint32_t)p_path.size()).text(p_path).u64(p_offset).u64(p_size);
		b.insert(b.end(), 16, 0xAB);
		return u32(p_flags);
	}
	size_t size() const { return b.size(); }
};

// The header of a version 3 or 4 pack: magic, version, engine 4.8.0, flags,
// file base, directory offset.
inline PackBytes pack_header_v3(uint32_t p_version, uint32_t p_flags, uint64_t p_file_base, uint64_t p_dir_offset) {
	PackBytes p;
	p.text("KXPC").u32(p_version).u32(4).u32(8).u32(0).u32(p_flags).u64(p_file_base).u64(p_dir_offset);
	return p;
}

inline std::vector<uint8_t> text_bytes(const std::string &p_text) {
	return std::vector<uint8_t>(p_text.begin(), p_text.end());
}

class PackTest : public FullReportTest {
protected:
	MemoryFileSystem *fs = nullptr;
	PackedData *packed = nullptr;

	void SetUp() override {
		FullReportTest::SetUp();
		fs = new MemoryFileSystem;
		initialize_packed_data();
		packed = PackedData::get_singleton();
	}
	void TearDown() override {
		finalize_packed_data();
		delete fs;
		FullReportTest::TearDown();
	}

	// The whole content of a path opened for reading, or "<null>".
	static std::string read_all(const String &p_path, int p_mode = FileAccess::READ) {
		Ref<FileAccess> f = FileAccess::open(p_path, p_mode);
		if (f.is_null()) {
			return "<null>";
		}
		std::string out(f->get_length(), '\0');
		const uint64_t got = f->get_buffer((uint8_t *)out.data(), out.size());
		out.resize(got == UINT64_MAX ? 0 : got);
		return out;
	}
};

#pragma once

// Test support: binary resource files written byte by byte. ResBytes appends
// numbers in the chosen byte order; ResFile lays out a whole file (header,
// tables, resource blocks, trailer) from a description, with every offset
// filled in.

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct ResBytes {
	std::vector<uint8_t> b;
	bool big = false;

	ResBytes &raw(const void *p_data, size_t p_size) {
		const uint8_t *d = static_cast<const uint8_t *>(p_data);
		b.insert(b.end(), d, d + p_size);
		return *this;
	}
	ResBytes &num(uint64_t p_value, int p_bytes) {
		for (int i = 0; i < p_bytes; i++) {
			const int shift = 8 * (big ? p_bytes - 1 - i : i);
			b.push_back(uint8_t(p_value >> shift));
		}
		return *this;
	}
	ResBytes &u8(uint8_t p_value) { return num(p_value, 1); }
	ResBytes &u16(uint16_t p_value) { return num(p_value, 2); }
	ResBytes &u32(uint32_t p_value) { return num(p_value, 4); }
	ResBytes &u64(uint64_t p_value) { return num(p_value, 8); }
	ResBytes &f32(float p_value) { return u32(std::bit_cast<uint32_t>(p_value)); }
	ResBytes &f64(double p_value) { return u64(std::bit_cast<uint64_t>(p_value)); }
	// Count (UTF-8 length plus the terminator), the bytes, a zero byte.
	ResBytes &str(const std::string &p_text) {
		u32(uint32_t(p_text.size() + 1));
		raw(p_text.data(), p_text.size());
		return u8(0);
	}
	// A tagged value: the tag, then whatever p_payload appends.
	ResBytes &value(uint32_t p_tag, const std::function<void(ResBytes &)> &p_payload = nullptr) {
		u32(p_tag);
		if (p_payload) {
			p_payload(*this);
		}
		return *this;
	}
};

struct ResFile {
	struct External {
		std::string type;
		std::string path;
		uint64_t uid = UINT64_MAX;
	};
	struct Block {
		std::string path; // Table path ("local://id", or the main resource's).
		std::string cls;
		// Appends the property count and the properties.
		std::function<void(ResBytes &)> properties;
	};

	bool big_endian = false;
	bool compressed_payload = false; // Offsets count from after the magic.
	uint32_t major = 4;
	uint32_t minor = 8;
	uint32_t version = 6;
	std::string type = "HolderResource";
	uint32_t flags = 3;
	uint64_t uid = UINT64_MAX;
	std::string script_class;
	std::vector<std::string> strings;
	std::vector<External> externals;
	std::vector<Block> blocks;

	std::vector<uint8_t> bytes() const {
		ResBytes w;
		w.raw("RSRC", 4);
		w.u32(big_endian ? 1 : 0).u32(0);
		w.big = big_endian;
		w.u32(major).u32(minor).u32(version).str(type).u64(0).u32(flags).u64(uid);
		if (flags & 8) {
			w.str(script_class);
		}
		for (int i = 0; i < 11; i++) {
			w.u32(0);
		}
		w.u32(uint32_t(strings.size()));
		for (const std::string &s : strings) {
			w.str(s);
		}
		w.u32(uint32_t(externals.size()));
		for (const External &e : externals) {
			w.str(e.type).str(e.path);
			if (flags & 2) {
				w.u64(e.uid);
			}
		}
		w.u32(uint32_t(blocks.size()));
		std::vector<size_t> offset_at;
		for (const Block &block : blocks) {
			w.str(block.path);
			offset_at.push_back(w.b.size());
			w.u64(0);
		}
		const size_t base = compressed_payload ? 4 : 0;
		for (size_t i = 0; i < blocks.size(); i++) {
			ResBytes offset;
			offset.big = big_endian;
			offset.u64(w.b.size() - base);
			memcpy(w.b.data() + offset_at[i], offset.b.data(), 8);
			w.str(blocks[i].cls);
			if (blocks[i].properties) {
				blocks[i].properties(w);
			} else {
				w.u32(0);
			}
		}
		w.raw("RSRC", 4);
		if (compressed_payload) {
			w.b.erase(w.b.begin(), w.b.begin() + 4);
		}
		return w.b;
	}
};

// Resource packs and encrypted files. Reading a 64 MB encrypted file through
// FileAccessEncrypted (over a file in memory) against one AES-256-CFB pass of
// the same bytes: the wrapper adds an MD5 pass and one copy, so it should
// stay within a small factor of the cipher alone. Looking up 4,000 packed
// paths in the pack overlay against a std::unordered_map<std::string> of the
// same paths: the overlay simplifies the path and hashes its MD5 per lookup.
#include "core/crypto/crypto_core.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_memory.h"
#include "core/io/packed_data.h"
#include "bench/bench_core_types.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench_packs {

constexpr uint64_t SIZE = 64 * 1024 * 1024;
constexpr int FILES = 4000;

void ensure_core() {
	static const bool ready = []() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

Vector<uint8_t> key() {
	Vector<uint8_t> k;
	k.resize(32);
	k.fill(0x5C);
	return k;
}

// The encrypted file (with the magic) of SIZE pseudo-random bytes.
const std::vector<uint8_t> &encrypted_file() {
	static const std::vector<uint8_t> file = []() {
		std::vector<uint8_t> plain(SIZE);
		uint32_t x = 12345;
		for (uint8_t &b : plain) {
			x = x * 1664525 + 1013904223;
			b = uint8_t(x >> 24);
		}
		uint8_t digest[16];
		CryptoCore::md5(plain.data(), plain.size(), digest);
		const uint8_t iv[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
		std::vector<uint8_t> out = { 'K', 'X', 'E', 'C' };
		out.insert(out.end(), digest, digest + 16);
		for (int i = 0; i < 8; i++) {
			out.push_back(uint8_t(SIZE >> (8 * i)));
		}
		out.insert(out.end(), iv, iv + 16);
		const size_t header = out.size();
		out.resize(header + SIZE);
		CryptoCore::encrypt_cfb(plain.data(), out.data() + header, SIZE, key().ptr(), 32, iv);
		return out;
	}();
	return file;
}

void BM_EncryptedFileRead(benchmark::State &state) {
	ensure_core();
	const std::vector<uint8_t> &file = encrypted_file();
	const Vector<uint8_t> k = key();
	std::vector<uint8_t> out(SIZE);
	for (auto _ : state) {
		Ref<FileAccessMemory> base;
		base.instantiate();
		base->open_custom(file.data(), file.size());
		Ref<FileAccessEncrypted> fae;
		fae.instantiate();
		if (fae->open_and_parse(base, k, FileAccessEncrypted::MODE_READ) != OK) {
			state.SkipWithError("the encrypted file did not open");
			break;
		}
		benchmark::DoNotOptimize(fae->get_buffer(out.data(), SIZE));
	}
	state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_EncryptedFileRead)->Unit(benchmark::kMillisecond);

void BM_CfbPassAlone(benchmark::State &state) {
	ensure_core();
	const std::vector<uint8_t> &file = encrypted_file();
	const Vector<uint8_t> k = key();
	std::vector<uint8_t> out(SIZE);
	for (auto _ : state) {
		CryptoCore::decrypt_cfb(file.data() + 44, out.data(), SIZE, k.ptr(), 32, file.data() + 28);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_CfbPassAlone)->Unit(benchmark::kMillisecond);

std::vector<std::string> packed_paths() {
	std::vector<std::string> paths;
	for (int i = 0; i < FILES; i++) {
		paths.push_back("res://assets/dir" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".res");
	}
	return paths;
}

void BM_PackedPathLookup(benchmark::State &state) {
	ensure_core();
	PackedData *packed = PackedData::get_singleton();
	const std::vector<std::string> paths = packed_paths();
	Vector<String> keys;
	for (const std::string &p : paths) {
		packed->register_file("bench.pck", String::from_utf8(p.c_str()), 100, 10, nullptr, nullptr, false);
		keys.push_back(String::from_utf8(p.c_str()));
	}
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(packed->has_file(keys[i]));
		i = (i + 1) % FILES;
	}
}
BENCHMARK(BM_PackedPathLookup);

void BM_UnorderedMapLookup(benchmark::State &state) {
	const std::vector<std::string> paths = packed_paths();
	std::unordered_map<std::string, int> map;
	for (int i = 0; i < FILES; i++) {
		map[paths[i]] = i;
	}
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(map.find(paths[i]));
		i = (i + 1) % FILES;
	}
}
BENCHMARK(BM_UnorderedMapLookup);

} // namespace bench_packs

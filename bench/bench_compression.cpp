// Compression of 16 MB through PackedByteArray's methods (the engine's
// pointer entries) against calling zlib, zstd and the Brotli decoder
// directly with the same settings. The engine adds one call and one copy
// of the result at most, so the pairs should run at the same speed.
#include "core/io/compression.h"
#include "bench/bench_core_types.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace bench_compression {

constexpr int64_t SIZE = 16 * 1024 * 1024;

void ensure_types() {
	static const bool ready = []() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

Variant::PtrBuiltinMethod method(const char *p_name) {
	const StringName name(p_name);
	return Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_BYTE_ARRAY, name, Variant::get_builtin_method_hash(Variant::PACKED_BYTE_ARRAY, name));
}

// Text-like data: words from a small vocabulary with random choices, so
// every compressor finds something to do.
const PackedByteArray &source() {
	static const PackedByteArray data = []() {
		static const char *const words[] = { "engine ", "vector ", "packed ", "array ", "node ", "scene ", "float ", "int ", "\n", "0123 ", "zstd ", "gzip " };
		std::mt19937 rng(99);
		PackedByteArray d;
		d.resize(SIZE);
		uint8_t *w = d.ptrw();
		int64_t at = 0;
		while (at < SIZE) {
			const char *word = words[rng() % 12];
			for (const char *c = word; *c && at < SIZE; c++) {
				w[at++] = uint8_t(*c);
			}
			if (rng() % 5 == 0 && at < SIZE) {
				w[at++] = uint8_t(rng());
			}
		}
		return d;
	}();
	return data;
}

// A Brotli stream of uncompressed meta-blocks (the decoder's copy path):
// window bits 16, 1 MiB blocks, then an empty last block.
const PackedByteArray &brotli_source() {
	static const PackedByteArray data = []() {
		std::vector<uint8_t> out;
		uint64_t bits = 0;
		int nbits = 0;
		auto put = [&](uint64_t p_value, int p_count) {
			bits |= p_value << nbits;
			nbits += p_count;
			while (nbits >= 8) {
				out.push_back(uint8_t(bits));
				bits >>= 8;
				nbits -= 8;
			}
		};
		auto align = [&]() {
			if (nbits > 0) {
				put(0, 8 - nbits);
			}
		};
		put(0, 1); // Window bits 16.
		const PackedByteArray &src = source();
		const int64_t block = 1 << 20;
		for (int64_t at = 0; at < SIZE; at += block) {
			put(0, 1); // Not last.
			put(1, 2); // Five nibbles of length.
			put(uint64_t(block - 1), 20);
			put(1, 1); // Uncompressed.
			align();
			out.insert(out.end(), src.ptr() + at, src.ptr() + at + block);
		}
		put(1, 1); // Last,
		put(1, 1); // and empty.
		align();
		PackedByteArray d;
		d.resize(int64_t(out.size()));
		memcpy(d.ptrw(), out.data(), out.size());
		return d;
	}();
	return data;
}

PackedByteArray engine_compress(int64_t p_mode) {
	PackedByteArray packed;
	const void *args[] = { &p_mode };
	method("compress")(const_cast<PackedByteArray *>(&source()), args, &packed, 1);
	return packed;
}

} // namespace bench_compression

using namespace bench_compression;

// Compression ------------------------------------------------------------------

static void BM_EngineCompress(benchmark::State &state) {
	ensure_types();
	const int64_t mode = state.range(0);
	for (auto _ : state) {
		PackedByteArray packed = engine_compress(mode);
		benchmark::DoNotOptimize(packed.ptr());
		state.counters["ratio"] = double(packed.size()) / double(SIZE);
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}
BENCHMARK(BM_EngineCompress)->Arg(Compression::MODE_FASTLZ)->Arg(Compression::MODE_DEFLATE)->Arg(Compression::MODE_ZSTD)->Arg(Compression::MODE_GZIP)->Unit(benchmark::kMillisecond);

// zlib with the engine's settings: default level, window 15 (+16 for gzip).
static void zlib_compress(benchmark::State &state, int p_window_bits) {
	const PackedByteArray &src = source();
	std::vector<uint8_t> out(compressBound(uLong(SIZE)) + 64);
	for (auto _ : state) {
		z_stream strm = {};
		deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, p_window_bits, 8, Z_DEFAULT_STRATEGY);
		strm.next_in = const_cast<Bytef *>(src.ptr());
		strm.avail_in = uInt(SIZE);
		strm.next_out = out.data();
		strm.avail_out = uInt(out.size());
		deflate(&strm, Z_FINISH);
		benchmark::DoNotOptimize(strm.total_out);
		deflateEnd(&strm);
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}

static void BM_ZlibDeflateCompress(benchmark::State &state) {
	zlib_compress(state, 15);
}
BENCHMARK(BM_ZlibDeflateCompress)->Unit(benchmark::kMillisecond);

static void BM_ZlibGzipCompress(benchmark::State &state) {
	zlib_compress(state, 15 + 16);
}
BENCHMARK(BM_ZlibGzipCompress)->Unit(benchmark::kMillisecond);

static void BM_ZstdCompress(benchmark::State &state) {
	const PackedByteArray &src = source();
	std::vector<uint8_t> out(ZSTD_compressBound(size_t(SIZE)));
	for (auto _ : state) {
		const size_t n = ZSTD_compress(out.data(), out.size(), src.ptr(), size_t(SIZE), 3);
		benchmark::DoNotOptimize(n);
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}
BENCHMARK(BM_ZstdCompress)->Unit(benchmark::kMillisecond);

// Decompression ----------------------------------------------------------------

static void BM_EngineDecompress(benchmark::State &state) {
	ensure_types();
	int64_t mode = state.range(0);
	PackedByteArray packed = engine_compress(mode);
	int64_t size = SIZE;
	for (auto _ : state) {
		PackedByteArray out;
		const void *args[] = { &size, &mode };
		method("decompress")(&packed, args, &out, 2);
		benchmark::DoNotOptimize(out.ptr());
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}
BENCHMARK(BM_EngineDecompress)->Arg(Compression::MODE_FASTLZ)->Arg(Compression::MODE_DEFLATE)->Arg(Compression::MODE_ZSTD)->Arg(Compression::MODE_GZIP)->Unit(benchmark::kMillisecond);

static void BM_EngineDecompressDynamic(benchmark::State &state) {
	ensure_types();
	int64_t mode = state.range(0);
	PackedByteArray packed = mode == Compression::MODE_BROTLI ? brotli_source() : engine_compress(mode);
	int64_t limit = -1;
	for (auto _ : state) {
		PackedByteArray out;
		const void *args[] = { &limit, &mode };
		method("decompress_dynamic")(&packed, args, &out, 2);
		benchmark::DoNotOptimize(out.ptr());
		if (out.size() != SIZE) {
			state.SkipWithError("wrong size");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}
BENCHMARK(BM_EngineDecompressDynamic)->Arg(Compression::MODE_DEFLATE)->Arg(Compression::MODE_GZIP)->Arg(Compression::MODE_BROTLI)->Unit(benchmark::kMillisecond);

static void zlib_decompress(benchmark::State &state, int p_mode, int p_window_bits) {
	ensure_types();
	const PackedByteArray packed = engine_compress(p_mode);
	std::vector<uint8_t> out((size_t)SIZE);
	for (auto _ : state) {
		z_stream strm = {};
		inflateInit2(&strm, p_window_bits);
		strm.next_in = const_cast<Bytef *>(packed.ptr());
		strm.avail_in = uInt(packed.size());
		strm.next_out = out.data();
		strm.avail_out = uInt(out.size());
		inflate(&strm, Z_FINISH);
		benchmark::DoNotOptimize(strm.total_out);
		inflateEnd(&strm);
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}

static void BM_ZlibDeflateDecompress(benchmark::State &state) {
	zlib_decompress(state, Compression::MODE_DEFLATE, 15);
}
BENCHMARK(BM_ZlibDeflateDecompress)->Unit(benchmark::kMillisecond);

static void BM_ZlibGzipDecompress(benchmark::State &state) {
	zlib_decompress(state, Compression::MODE_GZIP, 15 + 16);
}
BENCHMARK(BM_ZlibGzipDecompress)->Unit(benchmark::kMillisecond);

static void BM_ZstdDecompress(benchmark::State &state) {
	ensure_types();
	const PackedByteArray packed = engine_compress(Compression::MODE_ZSTD);
	std::vector<uint8_t> out((size_t)SIZE);
	for (auto _ : state) {
		const size_t n = ZSTD_decompress(out.data(), out.size(), packed.ptr(), size_t(packed.size()));
		benchmark::DoNotOptimize(n);
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}
BENCHMARK(BM_ZstdDecompress)->Unit(benchmark::kMillisecond);

static void BM_BrotliDecompress(benchmark::State &state) {
	const PackedByteArray &packed = brotli_source();
	std::vector<uint8_t> out((size_t)SIZE);
	for (auto _ : state) {
		size_t out_size = out.size();
		const BrotliDecoderResult r = BrotliDecoderDecompress(size_t(packed.size()), packed.ptr(), &out_size, out.data());
		benchmark::DoNotOptimize(r);
		if (r != BROTLI_DECODER_RESULT_SUCCESS || out_size != size_t(SIZE)) {
			state.SkipWithError("brotli stream refused");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * SIZE);
}
BENCHMARK(BM_BrotliDecompress)->Unit(benchmark::kMillisecond);

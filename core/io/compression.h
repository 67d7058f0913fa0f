#pragma once

#include <cstdint>

template <typename T>
class Vector;

// One-shot and streaming compression of byte buffers in the engine's modes.
class Compression {
public:
	// The values are stored in files and passed by scripts: never renumber.
	enum Mode : int32_t {
		MODE_FASTLZ = 0,
		MODE_DEFLATE = 1, // Deflate with the zlib header and Adler-32 trailer.
		MODE_ZSTD = 2,
		MODE_GZIP = 3, // Deflate in the gzip wrapper.
		MODE_BROTLI = 4, // Decompression only.
	};

	// Process-wide settings; the project settings copy the project's values in.
	static inline bool zstd_long_distance_matching = false;
	static inline int zstd_compression_level = 3;
	static inline int zstd_window_log_size = 27;
	static inline int zlib_compression_level = -1;
	static inline int gzip_compression_level = -1;

	// Output grows by this much per round of decompress_dynamic.
	static constexpr int64_t DYNAMIC_CHUNK_SIZE = 16384;

	// Largest size the compressed form of p_src_size bytes can take, or -1.
	static int64_t get_max_compressed_buffer_size(int64_t p_src_size, int32_t p_mode = MODE_FASTLZ);
	// Compresses into p_dst (room for the bound above). Returns the number of
	// bytes written, or -1.
	static int64_t compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, int32_t p_mode = MODE_FASTLZ);
	// Decompresses into p_dst (room for p_dst_max_size bytes). Returns the
	// number of bytes written, or -1.
	static int64_t decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size, int32_t p_mode = MODE_FASTLZ);
	// Decompresses a Deflate, gzip or Brotli stream into r_dst, growing it as
	// needed up to p_max_dst_size bytes (no limit when negative). Returns 0 on
	// success and a negative code on failure; r_dst is left holding whatever
	// was decoded (callers discard it on failure).
	static int decompress_dynamic(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size, int32_t p_mode);
};

#include "core/io/compression.h"

#include "core/io/fastlz.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>

namespace compression_internal {

inline int zlib_window_bits(int32_t p_mode) {
	return p_mode == Compression::MODE_DEFLATE ? 15 : 15 + 16;
}

// Opens a deflate stream with the wrapper of p_mode (zlib or gzip) at p_level.
inline bool deflate_open(z_stream &r_strm, int32_t p_mode, int p_level) {
	memset(&r_strm, 0, sizeof(r_strm));
	return deflateInit2(&r_strm, p_level, Z_DEFLATED, zlib_window_bits(p_mode), 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

} // namespace compression_internal

int64_t Compression::get_max_compressed_buffer_size(int64_t p_src_size, int32_t p_mode) {
	switch (p_mode) {
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		} break;
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, "Cannot compress a FastLZ buffer 2 GiB or larger. FastLZ supports buffers up to 2 GiB.");
			int64_t ss = p_src_size + p_src_size * 6 / 100;
			if (ss < 66) {
				ss = 66;
			}
			return ss;
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, "Cannot compress a Deflate or gzip buffer 2 GiB or larger. Deflate and gzip support buffers up to 2 GiB.");
			z_stream strm;
			if (!compression_internal::deflate_open(strm, p_mode, Z_DEFAULT_COMPRESSION)) {
				return -1;
			}
			const int64_t bound = int64_t(deflateBound(&strm, uLong(p_src_size)));
			deflateEnd(&strm);
			return bound;
		}
		case MODE_ZSTD: {
			int64_t bound = p_src_size + (p_src_size >> 8);
			if (p_src_size < (128 << 10)) {
				bound += ((128 << 10) - p_src_size) >> 11;
			}
			return bound;
		}
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, int32_t p_mode) {
	switch (p_mode) {
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		} break;
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, "Cannot compress a FastLZ buffer 2 GiB or larger. FastLZ supports buffers up to 2 GiB.");
			return fastlz_compress(p_src, p_src_size, p_dst);
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, "Cannot compress a Deflate or gzip buffer 2 GiB or larger. Deflate and gzip support buffers up to 2 GiB.");
			z_stream strm;
			const int level = p_mode == MODE_DEFLATE ? zlib_compression_level : gzip_compression_level;
			if (!compression_internal::deflate_open(strm, p_mode, level)) {
				return -1;
			}
			const uLong bound = deflateBound(&strm, uLong(p_src_size));
			strm.avail_in = uInt(p_src_size);
			strm.next_in = const_cast<Bytef *>(p_src);
			strm.avail_out = uInt(bound);
			strm.next_out = p_dst;
			const int err = deflate(&strm, Z_FINISH);
			const int64_t written = int64_t(bound) - int64_t(strm.avail_out);
			deflateEnd(&strm);
			if (err != Z_STREAM_END) {
				return -1;
			}
			return written;
		}
		case MODE_ZSTD: {
			const size_t bound = ZSTD_compressBound(size_t(p_src_size));
			ZSTD_CCtx *context = ZSTD_createCCtx();
			ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, zstd_compression_level);
			if (zstd_long_distance_matching) {
				ZSTD_CCtx_setParameter(context, ZSTD_c_enableLongDistanceMatching, 1);
				ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, zstd_window_log_size);
			}
			const size_t written = ZSTD_compressCCtx(context, p_dst, bound, p_src, size_t(p_src_size), zstd_compression_level);
			ZSTD_freeCCtx(context);
			if (ZSTD_isError(written)) {
				return -1;
			}
			return int64_t(written);
		}
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size, int32_t p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V(p_dst_max_size > 2147483647, -1);
			if (p_dst_max_size < 16) {
				// Very small outputs go through a scratch buffer, so a block
				// that decodes to a few more bytes than asked still fits.
				uint8_t dst[16];
				const int64_t ret_size = fastlz_decompress(p_src, p_src_size, dst, 16);
				if (ret_size < 0) {
					return -1;
				}
				const int64_t copied = ret_size < p_dst_max_size ? ret_size : p_dst_max_size;
				// An empty block may come with no buffer at all.
				if (copied > 0) {
					memcpy(p_dst, dst, size_t(copied));
				}
				return copied;
			}
			return fastlz_decompress(p_src, p_src_size, p_dst, p_dst_max_size);
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			z_stream strm;
			memset(&strm, 0, sizeof(strm));
			strm.avail_in = 0;
			strm.next_in = Z_NULL;
			int err = inflateInit2(&strm, compression_internal::zlib_window_bits(p_mode));
			ERR_FAIL_COND_V(err != Z_OK, -1);
			strm.avail_in = uInt(p_src_size);
			strm.next_in = const_cast<Bytef *>(p_src);
			strm.avail_out = uInt(p_dst_max_size);
			strm.next_out = p_dst;
			err = inflate(&strm, Z_FINISH);
			const int64_t total = int64_t(strm.total_out);
			inflateEnd(&strm);
			ERR_FAIL_COND_V(err != Z_STREAM_END, -1);
			return total;
		}
		case MODE_ZSTD: {
			ZSTD_DCtx *context = ZSTD_createDCtx();
			if (zstd_long_distance_matching) {
				// Frames made with long-distance matching may use a larger window.
				ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, zstd_window_log_size);
			}
			const size_t ret = ZSTD_decompressDCtx(context, p_dst, size_t(p_dst_max_size), p_src, size_t(p_src_size));
			ZSTD_freeDCtx(context);
			if (ZSTD_isError(ret)) {
				return -1;
			}
			return int64_t(ret);
		}
		case MODE_BROTLI: {
			size_t dst_size = size_t(p_dst_max_size);
			const BrotliDecoderResult res = BrotliDecoderDecompress(size_t(p_src_size), p_src, &dst_size, p_dst);
			ERR_FAIL_COND_V(res != BROTLI_DECODER_RESULT_SUCCESS, -1);
			return int64_t(dst_size);
		}
	}
	ERR_FAIL_V(-1);
}

namespace compression_internal {

int decompress_dynamic_brotli(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size) {
	BrotliDecoderState *state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
	ERR_FAIL_NULL_V(state, Z_DATA_ERROR);

	size_t avail_in = size_t(p_src_size);
	const uint8_t *next_in = p_src;
	size_t avail_out = 0;
	int64_t out_mark = 0;
	BrotliDecoderResult ret;
	do {
		r_dst->resize(r_dst->size() + Compression::DYNAMIC_CHUNK_SIZE);
		uint8_t *next_out = r_dst->ptrw() + out_mark;
		avail_out += size_t(Compression::DYNAMIC_CHUNK_SIZE);
		const size_t before = avail_out;
		ret = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
		if (ret == BROTLI_DECODER_RESULT_ERROR) {
			const char *name = BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state));
			WARN_PRINT(name ? name : "INVALID");
			BrotliDecoderDestroyInstance(state);
			return Z_DATA_ERROR;
		}
		// A stream cut short asks for more input that will never come:
		// fail instead of growing the output forever.
		if (ret == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && avail_in == 0) {
			BrotliDecoderDestroyInstance(state);
			return Z_BUF_ERROR;
		}
		if (p_max_dst_size >= 0 && out_mark + int64_t(before - avail_out) > p_max_dst_size) {
			BrotliDecoderDestroyInstance(state);
			return Z_BUF_ERROR;
		}
		out_mark += int64_t(before - avail_out);
	} while (ret != BROTLI_DECODER_RESULT_SUCCESS);

	if (r_dst->size() > out_mark) {
		r_dst->resize(out_mark);
	}
	BrotliDecoderDestroyInstance(state);
	return Z_OK;
}

} // namespace compression_internal

int Compression::decompress_dynamic(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size, int32_t p_mode) {
	ERR_FAIL_NULL_V(r_dst, Z_MEM_ERROR);
	ERR_FAIL_COND_V(p_src_size <= 0, Z_DATA_ERROR);

	if (p_mode == MODE_BROTLI) {
		return compression_internal::decompress_dynamic_brotli(r_dst, p_max_dst_size, p_src, p_src_size);
	}
	ERR_FAIL_COND_V_MSG(p_mode != MODE_DEFLATE && p_mode != MODE_GZIP, Z_ERRNO, "Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods.");

	z_stream strm;
	memset(&strm, 0, sizeof(strm));
	int err = inflateInit2(&strm, compression_internal::zlib_window_bits(p_mode));
	ERR_FAIL_COND_V(err != Z_OK, -1);

	strm.avail_in = uInt(p_src_size);
	strm.next_in = const_cast<Bytef *>(p_src);
	int64_t out_mark = 0;
	int ret;
	do {
		r_dst->resize(r_dst->size() + DYNAMIC_CHUNK_SIZE);
		strm.next_out = r_dst->ptrw() + out_mark;
		strm.avail_out = uInt(DYNAMIC_CHUNK_SIZE);
		// Runs at least once per round, so exhausted input ends the call
		// with Z_BUF_ERROR instead of spinning.
		do {
			ret = inflate(&strm, Z_SYNC_FLUSH);
			switch (ret) {
				case Z_NEED_DICT:
				case Z_DATA_ERROR:
				case Z_MEM_ERROR:
				case Z_STREAM_ERROR:
				case Z_BUF_ERROR:
					if (strm.msg) {
						WARN_PRINT(strm.msg);
					}
					inflateEnd(&strm);
					return ret;
			}
		} while (strm.avail_out > 0 && strm.avail_in > 0 && ret != Z_STREAM_END);

		out_mark += DYNAMIC_CHUNK_SIZE;
		if (p_max_dst_size >= 0 && int64_t(strm.total_out) > p_max_dst_size) {
			inflateEnd(&strm);
			return Z_BUF_ERROR;
		}
	} while (ret != Z_STREAM_END);

	if (r_dst->size() > int64_t(strm.total_out)) {
		r_dst->resize(int64_t(strm.total_out));
	}
	inflateEnd(&strm);
	return Z_OK;
}

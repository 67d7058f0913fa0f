#include "core/io/delta_encoding.h"

#include "core/variant/variant.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <cstring>

namespace delta_encoding_internal {

// The message of a Zstandard failure: what failed, then zstd's own code and
// name for it.
static String zstd_message(const char *p_what, size_t p_zstd_result) {
	return vformat("%s Zstandard reported error code %d: \"%s\".", p_what, (int64_t)ZSTD_getErrorCode(p_zstd_result), ZSTD_getErrorName(p_zstd_result));
}

// A frame cannot decode to more than one full block per block header it
// holds (three bytes each), so a size claimed beyond that is a lie and is
// refused before anything is allocated for it.
static bool size_fits_frame(uint64_t p_content_size, uint64_t p_frame_size) {
	const uint64_t max_blocks = p_frame_size / 3 + 1;
	return p_content_size <= (uint64_t)INT64_MAX && p_content_size / ZSTD_BLOCKSIZE_MAX < max_blocks;
}

// The window a valid patch needs covers at most the old and the new contents;
// decoding never accepts more, and never less than zstd's own default
// limit. 31 is the largest window zstd knows on 64-bit machines.
static int window_log_limit(uint64_t p_old_size, uint64_t p_new_size) {
	const uint64_t span = p_old_size + p_new_size;
	int log = 27;
	while (log < 31 && (uint64_t(1) << log) < span) {
		log++;
	}
	return log;
}

} // namespace delta_encoding_internal

Error DeltaEncoding::decode_delta(Span<uint8_t> p_old_data, Span<uint8_t> p_delta, Vector<uint8_t> &r_new_data) {
	using namespace delta_encoding_internal;
	ERR_FAIL_COND_V_MSG(p_delta.size() < DELTA_HEADER_SIZE, ERR_INVALID_DATA, vformat("Failed to decode delta. File size (%d) is too small.", (int64_t)p_delta.size()));

	const uint8_t *magic = p_delta.ptr();
	ERR_FAIL_COND_V_MSG(memcmp(magic, DELTA_MAGIC, 4) != 0, ERR_FILE_CORRUPT, "Failed to decode delta. Header is invalid.");

	const uint8_t version = p_delta[4];
	ERR_FAIL_COND_V_MSG(version != DELTA_VERSION_NUMBER, ERR_FILE_UNRECOGNIZED, vformat("Failed to decode delta. Expected version %d but found %d.", DELTA_VERSION_NUMBER, version));

	const uint8_t *frame = p_delta.ptr() + DELTA_HEADER_SIZE;
	const size_t frame_size = size_t(p_delta.size() - DELTA_HEADER_SIZE);
	size_t zstd_result = ZSTD_getFrameContentSize(frame, frame_size);
	ERR_FAIL_COND_V_MSG(ZSTD_isError(zstd_result), FAILED, zstd_message("Failed to decode delta. Unable to find decompressed size.", zstd_result));
	const uint64_t new_size = zstd_result;

	ERR_FAIL_COND_V_MSG(!size_fits_frame(new_size, frame_size), ERR_FILE_CORRUPT, vformat("Failed to decode delta. The recorded size (%d) is more than the frame can hold.", (int64_t)new_size));
	ERR_FAIL_COND_V(r_new_data.resize((int64_t)new_size) != OK, ERR_OUT_OF_MEMORY);

	ZSTD_DCtx *dctx = ZSTD_createDCtx();
	ERR_FAIL_NULL_V_MSG(dctx, ERR_OUT_OF_MEMORY, "Failed to decode delta. Unable to create a decompression context.");

	zstd_result = ZSTD_DCtx_setParameter(dctx, ZSTD_d_windowLogMax, window_log_limit(p_old_data.size(), new_size));
	if (!ZSTD_isError(zstd_result)) {
		zstd_result = ZSTD_DCtx_refPrefix(dctx, p_old_data.ptr(), size_t(p_old_data.size()));
	}
	if (ZSTD_isError(zstd_result)) {
		ZSTD_freeDCtx(dctx);
	}
	ERR_FAIL_COND_V_MSG(ZSTD_isError(zstd_result), FAILED, zstd_message("Failed to decode delta. Setting prefix dictionary failed.", zstd_result));

	zstd_result = ZSTD_decompressDCtx(dctx, r_new_data.ptrw(), size_t(r_new_data.size()), frame, frame_size);
	ZSTD_freeDCtx(dctx);
	ERR_FAIL_COND_V_MSG(ZSTD_isError(zstd_result), FAILED, zstd_message("Failed to decode delta. Decompression failed.", zstd_result));
	ERR_FAIL_COND_V(zstd_result != (size_t)r_new_data.size(), ERR_FILE_CORRUPT);
	return OK;
}

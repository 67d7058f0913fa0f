#include "core/io/delta_encoding.h"

#include "full_report_test.h"

#include <gtest/gtest.h>

#include <zstd.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> delta_bytes(const std::string &p_text) {
	return std::vector<uint8_t>(p_text.begin(), p_text.end());
}

Span<uint8_t> delta_span(const std::vector<uint8_t> &p_bytes) {
	return Span<uint8_t>(p_bytes.data(), p_bytes.size());
}

// A patch as a tool writes it: magic, version, one zstd frame compressed with
// the old contents as raw prefix, its content size recorded unless told not.
std::vector<uint8_t> make_test_delta(const std::vector<uint8_t> &p_old, const std::vector<uint8_t> &p_new, bool p_record_size = true) {
	ZSTD_CCtx *cctx = ZSTD_createCCtx();
	ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, p_record_size ? 1 : 0);
	ZSTD_CCtx_refPrefix(cctx, p_old.data(), p_old.size());
	std::vector<uint8_t> frame(ZSTD_compressBound(p_new.size()));
	const size_t written = ZSTD_compress2(cctx, frame.data(), frame.size(), p_new.data(), p_new.size());
	ZSTD_freeCCtx(cctx);
	EXPECT_FALSE(ZSTD_isError(written));
	frame.resize(written);
	std::vector<uint8_t> delta = { 'K', 'X', 'D', 'L', 1 };
	delta.insert(delta.end(), frame.begin(), frame.end());
	return delta;
}

std::vector<uint8_t> delta_as_std(const Vector<uint8_t> &p_vector) {
	return std::vector<uint8_t>(p_vector.ptr(), p_vector.ptr() + p_vector.size());
}

} // namespace

class DeltaEncodingTest : public FullReportTest {};

TEST_F(DeltaEncodingTest, RebuildsTheNewContentsWithOrWithoutOldData) {
	std::string old_text;
	for (int i = 0; i < 200; i++) {
		old_text += "line " + std::to_string(i) + " of the old file\n";
	}
	std::string new_text = old_text;
	new_text.replace(1000, 10, "CHANGED!");
	new_text += "and a new tail";
	const std::vector<uint8_t> old_bytes = delta_bytes(old_text);
	const std::vector<uint8_t> new_bytes = delta_bytes(new_text);
	const std::vector<uint8_t> delta = make_test_delta(old_bytes, new_bytes);
	// The prefix does its work: the patch is far smaller than the new file.
	EXPECT_LT(delta.size(), new_bytes.size() / 4);

	Vector<uint8_t> out;
	ASSERT_EQ(DeltaEncoding::decode_delta(delta_span(old_bytes), delta_span(delta), out), OK);
	EXPECT_EQ(delta_as_std(out), new_bytes);

	// Empty old data: a frame without prefix; and an empty new file.
	const std::vector<uint8_t> none;
	ASSERT_EQ(DeltaEncoding::decode_delta(Span<uint8_t>(), delta_span(make_test_delta(none, new_bytes)), out), OK);
	EXPECT_EQ(delta_as_std(out), new_bytes);
	ASSERT_EQ(DeltaEncoding::decode_delta(delta_span(old_bytes), delta_span(make_test_delta(old_bytes, none)), out), OK);
	EXPECT_EQ(out.size(), 0);
	EXPECT_EQ(take_reports(), "");
}

TEST_F(DeltaEncodingTest, RefusesBadPatchesWithTheirMessages) {
	const std::vector<uint8_t> old_bytes = delta_bytes("old contents of the file");
	const std::vector<uint8_t> good = make_test_delta(old_bytes, delta_bytes("new contents of the file"));
	std::vector<uint8_t> bad_magic = good;
	bad_magic[3] = 'X';
	std::vector<uint8_t> bad_version = good;
	bad_version[4] = 2;
	std::vector<uint8_t> streaming = make_test_delta(old_bytes, delta_bytes("new contents"), false);
	// A frame cut short fails in zstd itself.
	std::vector<uint8_t> truncated(good.begin(), good.end() - 3);

	struct Case {
		const char *name;
		std::vector<uint8_t> delta;
		Error error;
		std::string report;
	};
	const Case cases[] = {
		{ "four bytes", { 'K', 'X', 'D', 'L' }, ERR_INVALID_DATA, "Condition \"p_delta.size() < DELTA_HEADER_SIZE\" is true. Returning: ERR_INVALID_DATA | Failed to decode delta. File size (4) is too small." },
		{ "magic", bad_magic, ERR_FILE_CORRUPT, "Condition \"memcmp(magic, DELTA_MAGIC, 4) != 0\" is true. Returning: ERR_FILE_CORRUPT | Failed to decode delta. Header is invalid." },
		{ "version", bad_version, ERR_FILE_UNRECOGNIZED, "Condition \"version != DELTA_VERSION_NUMBER\" is true. Returning: ERR_FILE_UNRECOGNIZED | Failed to decode delta. Expected version 1 but found 2." },
		{ "header only", { 'K', 'X', 'D', 'L', 1 }, FAILED, "Condition \"ZSTD_isError(zstd_result)\" is true. Returning: FAILED | Failed to decode delta. Unable to find decompressed size. Zstandard reported error code 2: \"Unspecified error code\"." },
		{ "no recorded size", streaming, FAILED, "Condition \"ZSTD_isError(zstd_result)\" is true. Returning: FAILED | Failed to decode delta. Unable to find decompressed size. Zstandard reported error code 1: \"Error (generic)\"." },
		{ "cut frame", truncated, FAILED, "Condition \"ZSTD_isError(zstd_result)\" is true. Returning: FAILED | Failed to decode delta. Decompression failed. Zstandard reported error code 72: \"Src size is incorrect\"." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Vector<uint8_t> out;
		EXPECT_EQ(DeltaEncoding::decode_delta(delta_span(old_bytes), delta_span(c.delta), out), c.error);
		EXPECT_EQ(take_reports(), c.report + " @ decode_delta\n");
	}
}

TEST_F(DeltaEncodingTest, AClaimedSizeBeyondTheFrameAllocatesNothing) {
	// A 20-byte patch whose frame header claims 2^62 bytes of content: the
	// frame header descriptor 0xC0 (eight size bytes, single segment).
	std::vector<uint8_t> delta = { 'K', 'X', 'D', 'L', 1, 0x28, 0xB5, 0x2F, 0xFD, 0xE0 };
	for (int i = 0; i < 7; i++) {
		delta.push_back(0);
	}
	delta.push_back(0x40);
	delta.push_back(0x01);
	delta.push_back(0x00);
	Vector<uint8_t> out;
	EXPECT_EQ(DeltaEncoding::decode_delta(Span<uint8_t>(), delta_span(delta), out), ERR_FILE_CORRUPT);
	EXPECT_EQ(take_reports(), "Condition \"!size_fits_frame(new_size, frame_size)\" is true. Returning: ERR_FILE_CORRUPT | Failed to decode delta. The recorded size (4611686018427387904) is more than the frame can hold. @ decode_delta\n");
	EXPECT_EQ(out.size(), 0);
}

#include "core/io/file_access_patched.h"

#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <zstd.h>

namespace {

std::vector<uint8_t> patch_between(const std::string &p_old, const std::string &p_new) {
	ZSTD_CCtx *cctx = ZSTD_createCCtx();
	ZSTD_CCtx_refPrefix(cctx, p_old.data(), p_old.size());
	std::vector<uint8_t> frame(ZSTD_compressBound(p_new.size()));
	const size_t written = ZSTD_compress2(cctx, frame.data(), frame.size(), p_new.data(), p_new.size());
	ZSTD_freeCCtx(cctx);
	frame.resize(written);
	std::vector<uint8_t> delta = { 'K', 'X', 'D', 'L', 1 };
	delta.insert(delta.end(), frame.begin(), frame.end());
	return delta;
}

// A pack at p_path holding one entry "res://doc.txt": its base data, or with
// p_delta a delta patch.
std::vector<uint8_t> pack_with(const std::vector<uint8_t> &p_data, bool p_delta) {
	PackBytes p = pack_header_v3(3, 0, 0, 40);
	p.u32(1).entry("res://doc.txt", 200, p_data.size(), p_delta ? PackedSourcePCK::ENTRY_DELTA : 0);
	p.pad_to(200).raw(p_data);
	return p.b;
}

} // namespace

class FileAccessPatchedTest : public PackTest {};

TEST_F(FileAccessPatchedTest, PatchesApplyInRegistrationOrder) {
	const std::string v1 = "version one of the document, with a body that stays the same";
	const std::string v2 = "version two of the document, with a body that stays the same";
	const std::string v3 = "version three of the document, with a body that stays the same and grows";
	MemoryFileSystem::put("/base.pck", pack_with(text_bytes(v1), false));
	MemoryFileSystem::put("/p1.pck", pack_with(patch_between(v1, v2), true));
	MemoryFileSystem::put("/p2.pck", pack_with(patch_between(v2, v3), true));
	ASSERT_EQ(packed->load_pack("/base.pck", false, 0), OK);
	EXPECT_EQ(read_all("res://doc.txt"), v1);
	ASSERT_EQ(packed->load_pack("/p1.pck", false, 0), OK);
	EXPECT_EQ(read_all("res://doc.txt"), v2);
	ASSERT_EQ(packed->load_pack("/p2.pck", false, 0), OK);

	Ref<FileAccess> f = FileAccess::open("res://doc.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_error(), OK);
	EXPECT_EQ(f->get_length(), v3.size());
	EXPECT_EQ(f->get_line(), String(v3.c_str()));
	EXPECT_TRUE(f->eof_reached());
	// The memory file warns about the read that ran into the end.
	EXPECT_EQ(take_reports(), "Reading less data than requested @ get_buffer\n");
	// Writes land in the memory copy only and cannot grow it.
	f->seek(0);
	EXPECT_TRUE(f->store_buffer((const uint8_t *)"V", 1));
	f->seek(0);
	EXPECT_EQ(f->get_8(), 'V');
	const std::string longer = v3 + "xyz";
	f->seek(0);
	EXPECT_FALSE(f->store_buffer((const uint8_t *)longer.data(), longer.size()));
	EXPECT_EQ(f->get_length(), v3.size());
	EXPECT_EQ(take_reports(), "Condition \"write < p_length\" is true. Returning: false | Writing less data than requested. @ store_buffer\n");
	EXPECT_EQ(read_all("res://doc.txt"), v3);
}

TEST_F(FileAccessPatchedTest, ACorruptPatchFailsEveryContentOperation) {
	const std::string v1 = "the base text";
	std::vector<uint8_t> bad = patch_between(v1, "the patched text");
	bad[4] = 9;
	MemoryFileSystem::put("/base.pck", pack_with(text_bytes(v1), false));
	MemoryFileSystem::put("/p1.pck", pack_with(patch_between(v1, "the patched text"), true));
	MemoryFileSystem::put("/p2.pck", pack_with(bad, true));
	ASSERT_EQ(packed->load_pack("/base.pck", false, 0), OK);
	ASSERT_EQ(packed->load_pack("/p1.pck", false, 0), OK);
	ASSERT_EQ(packed->load_pack("/p2.pck", false, 0), OK);

	Ref<FileAccess> f = FileAccess::open("res://doc.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_error(), OK);
	uint8_t b[4];
	EXPECT_EQ(f->get_buffer(b, 4), 0u);
	EXPECT_EQ(take_reports(),
			"Condition \"version != DELTA_VERSION_NUMBER\" is true. Returning: ERR_FILE_UNRECOGNIZED | Failed to decode delta. Expected version 1 but found 9. @ decode_delta\n"
			"Condition \"err != OK\" is true. Returning: err | Failed to apply delta patch (2 of 2) to \"res://doc.txt\". @ _apply_patch\n");
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(f->get_length(), 0u);
	EXPECT_EQ(f->get_position(), 0u);
	// Not retried.
	EXPECT_EQ(f->get_buffer(b, 4), 0u);
	EXPECT_EQ(take_reports(), "");
	f->close();
	EXPECT_EQ(f->get_error(), OK);
	EXPECT_FALSE(f->is_open());
}

TEST_F(FileAccessPatchedTest, NoListServesTheBaseAndClosedFilesAreRefused) {
	MemoryFileSystem::put("/plain", text_bytes("plain bytes"));
	Ref<FileAccessPatched> patched;
	patched.instantiate();
	ASSERT_EQ(patched->open_custom(FileAccess::open("/plain", FileAccess::READ)), OK);
	EXPECT_EQ(patched->get_length(), 11u);
	EXPECT_EQ(patched->get_line(), "plain bytes");
	EXPECT_EQ(take_reports(), "Reading less data than requested @ get_buffer\n");
	EXPECT_EQ(patched->reopen("/plain", FileAccess::READ), ERR_UNAVAILABLE);

	Ref<FileAccess> closed = FileAccess::open("/plain", FileAccess::READ);
	closed->close();
	EXPECT_EQ(patched->open_custom(closed), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(patched->get_error(), ERR_FILE_CANT_OPEN);
	EXPECT_FALSE(patched->file_exists("/plain"));
	EXPECT_EQ(take_reports(), "Condition \"old_file.is_null()\" is true. Returning: false @ file_exists\n");
}

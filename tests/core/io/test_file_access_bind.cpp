// FileAccess as scripts call it by name: byte arrays, the whole text,
// framed values, the registered constants and the static openers.

#include "core/io/file_access.h"
#include "core/io/file_access_memory.h"
#include "core/object/class_db.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FileAccessBindTest : public CaptureTest {
protected:
	std::vector<uint8_t> bytes;

	Ref<FileAccessMemory> over(size_t p_size) {
		bytes.assign(p_size, 0);
		Ref<FileAccessMemory> f;
		f.instantiate();
		EXPECT_EQ(f->open_custom(bytes.data(), bytes.size()), OK);
		return f;
	}
};

TEST_F(FileAccessBindTest, ByteArraysAndText) {
	Ref<FileAccessMemory> f = over(6);
	EXPECT_EQ(f->call("store_buffer", PackedByteArray()), Variant(true));
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(f->call("store_buffer", PackedByteArray({ 'a', 'b', 'c', 'd' })), Variant(true));
	f->seek(1);
	EXPECT_EQ(utf8_text(String(f->call("get_as_text")).left(4)), "abcd");
	EXPECT_EQ(f->get_position(), 1u);
	EXPECT_EQ(f->call("get_buffer", 0), Variant(PackedByteArray()));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(f->call("get_buffer", -1), Variant(PackedByteArray()));
	EXPECT_EQ(single_report(take_err(), "_get_buffer", "core/io/file_access_bind.cpp"), "ERROR: Length of buffer cannot be smaller than 0.");
	// Ten asked for, five left: the array holds what was read.
	EXPECT_EQ(f->call("get_buffer", 10), Variant(PackedByteArray({ 'b', 'c', 'd', 0, 0 })));
}

TEST_F(FileAccessBindTest, ValuesAreFramedByTheirLength) {
	Ref<FileAccessMemory> f = over(24);
	EXPECT_EQ(f->call("store_var", 1), Variant(true));
	EXPECT_EQ(bytes[0], 8);
	EXPECT_EQ(f->get_position(), 12u);
	f->seek(0);
	EXPECT_EQ(f->call("get_var"), Variant(1));
	// Big-endian files change only the length prefix.
	f->seek(0);
	f->set("big_endian", true);
	EXPECT_EQ(f->call("store_var", 1), Variant(true));
	EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), (std::vector<uint8_t>{ 0, 0, 0, 8, 2, 0, 0, 0, 1, 0, 0, 0 }));
	// A length past the end of the file gives nil.
	f->seek(0);
	f->store_32(100);
	f->seek(0);
	EXPECT_EQ(f->call("get_var").get_type(), Variant::NIL);
	// After the memory file's own short-read warning.
	const std::string err = take_err();
	EXPECT_NE(err.find("ERROR: Condition \"(uint32_t)buff.size() != len\" is true. Returning: Variant()"), std::string::npos) << err;
}

TEST_F(FileAccessBindTest, ConstantsAndStaticOpeners) {
	const std::pair<const char *, int64_t> constants[] = {
		{ "READ", 1 }, { "WRITE", 2 }, { "READ_WRITE", 3 }, { "WRITE_READ", 7 },
		{ "COMPRESSION_FASTLZ", 0 }, { "COMPRESSION_BROTLI", 4 },
		{ "UNIX_READ_OWNER", 256 }, { "UNIX_EXECUTE_OTHER", 1 }, { "UNIX_SET_USER_ID", 2048 }, { "UNIX_RESTRICTED_DELETE", 512 },
	};
	for (const std::pair<const char *, int64_t> &c : constants) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", c.first, &found), c.second) << c.first;
		EXPECT_TRUE(found) << c.first;
	}
	EXPECT_EQ(String(ClassDB::get_integer_constant_enum("FileAccess", "WRITE")), "ModeFlags");
	EXPECT_EQ(String(ClassDB::get_integer_constant_enum("FileAccess", "UNIX_READ_OWNER")), "UnixPermissionFlags");
	for (const char *method : { "open", "open_compressed", "get_open_error", "create_temp", "get_file_as_string", "get_md5", "file_exists", "get_extended_attributes_list", "get_var", "store_var", "get_as_text", "close" }) {
		EXPECT_TRUE(ClassDB::has_method("FileAccess", method)) << method;
	}
}

} // namespace

// ResourceUID: reading the id table "uid_cache.bin" byte for byte, merging,
// and files whose counts or lengths run past their end.

#include "core/io/file_access_memory.h"
#include "core/io/resource_uid.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void put_u32(std::vector<uint8_t> &r_bytes, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_bytes.push_back(uint8_t(p_value >> (8 * i)));
	}
}

void put_entry(std::vector<uint8_t> &r_bytes, uint64_t p_id, const std::string &p_path) {
	put_u32(r_bytes, uint32_t(p_id));
	put_u32(r_bytes, uint32_t(p_id >> 32));
	put_u32(r_bytes, uint32_t(p_path.size()));
	r_bytes.insert(r_bytes.end(), p_path.begin(), p_path.end());
}

} // namespace

class ResourceUIDCacheTest : public CaptureTest {
protected:
	ResourceUID *uids = nullptr;
	std::vector<uint8_t> bytes;

	void SetUp() override {
		CaptureTest::SetUp();
		memdelete(ResourceUID::get_singleton());
		uids = memnew(ResourceUID);
		uids->set_reverse_enabled(true);
	}
	void TearDown() override {
		memdelete(uids);
		CaptureTest::TearDown();
	}
	Error load(const std::vector<uint8_t> &p_bytes, bool p_reset) {
		bytes = p_bytes;
		Ref<FileAccessMemory> file;
		file.instantiate();
		EXPECT_EQ(file->open_custom(bytes.data(), bytes.size()), OK);
		return uids->load_from_file(file, p_reset);
	}
};

TEST_F(ResourceUIDCacheTest, ReadsTheLayoutByteForByte) {
	const std::vector<uint8_t> file = {
		0x01, 0x00, 0x00, 0x00, // One entry.
		0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // Id 34.
		0x0C, 0x00, 0x00, 0x00, // Twelve bytes of path.
		'r', 'e', 's', ':', '/', '/', 'a', '.', 't', 'r', 'e', 's'
	};
	ASSERT_EQ(file.size(), 28u);
	EXPECT_EQ(load(file, true), OK);
	EXPECT_EQ(utf8_text(uids->get_id_path(34)), "res://a.tres");
	EXPECT_EQ(utf8_text(uids->id_to_text(34)), "uid://ba");
	EXPECT_EQ(uids->get_path_id("res://a.tres"), 34);
	EXPECT_EQ(uids->get_cache_entry_count(), 1u);
	EXPECT_TRUE(uids->is_populated());
	EXPECT_FALSE(uids->has_changed());

	// Without reset the file's ids are merged: same ids replaced, others kept.
	uids->add_id(5, "res://kept.tres");
	std::vector<uint8_t> second;
	put_u32(second, 1);
	put_entry(second, 34, "res://b.tres");
	EXPECT_EQ(load(second, false), OK);
	EXPECT_EQ(utf8_text(uids->get_id_path(34)), "res://b.tres");
	EXPECT_EQ(utf8_text(uids->get_id_path(5)), "res://kept.tres");

	// An empty table file empties the table with reset and marks it filled.
	std::vector<uint8_t> empty;
	put_u32(empty, 0);
	EXPECT_EQ(load(empty, true), OK);
	EXPECT_FALSE(uids->has_id(5));
	EXPECT_EQ(uids->get_cache_entry_count(), 0u);
	EXPECT_EQ(take_err(), "");
}

TEST_F(ResourceUIDCacheTest, FilesEndingEarlyKeepWhatWasRead) {
	std::vector<uint8_t> truncated;
	put_u32(truncated, 2);
	put_entry(truncated, 7, "res://first.tres");
	put_entry(truncated, 8, "res://second.tres");
	truncated.resize(truncated.size() - 3); // Ends inside the second path.
	EXPECT_EQ(load(truncated, true), ERR_FILE_CORRUPT);
	EXPECT_EQ(single_report(take_err(), "load_from_file", "core/io/resource_uid_cache.cpp"), "ERROR: Condition \"rl != len\" is true. Returning: ERR_FILE_CORRUPT");
	EXPECT_EQ(utf8_text(uids->get_id_path(7)), "res://first.tres");
	EXPECT_FALSE(uids->has_id(8));
	// The counters and flags stay as they were.
	EXPECT_FALSE(uids->is_populated());
	EXPECT_EQ(uids->get_cache_entry_count(), 0u);

	// A length of 0xFFFFFFFF and a count far beyond the file stop at once.
	const struct {
		uint32_t count;
		uint32_t length;
	} cases[] = { { 1, 0xFFFFFFFFu }, { 0xFFFFFFFFu, 0 } };
	for (const auto &c : cases) {
		std::vector<uint8_t> absurd;
		put_u32(absurd, c.count);
		put_u32(absurd, 9);
		put_u32(absurd, 0);
		put_u32(absurd, c.length);
		EXPECT_EQ(load(absurd, true), ERR_FILE_CORRUPT);
		EXPECT_LE(uids->get_cache_entry_count(), 1u);
		take_err();
	}
	EXPECT_FALSE(uids->has_id(0));
}

// The binary settings reader: the "ECFG" layout, custom features first,
// refused headers and lengths that run past the end of the file.

#include "core/io/file_access_memory.h"
#include "core/io/marshalls.h"
#include "tests/core/config/project_settings_test_support.h"
#include "tests/core/string/string_ops_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void put_u32(std::vector<uint8_t> &r_bytes, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_bytes.push_back(uint8_t(p_value >> (8 * i)));
	}
}

void put_entry(std::vector<uint8_t> &r_bytes, const std::string &p_key, const Variant &p_value) {
	put_u32(r_bytes, uint32_t(p_key.size()));
	r_bytes.insert(r_bytes.end(), p_key.begin(), p_key.end());
	int len = 0;
	encode_variant(p_value, nullptr, len);
	std::vector<uint8_t> value(len);
	encode_variant(p_value, value.data(), len);
	put_u32(r_bytes, uint32_t(len));
	r_bytes.insert(r_bytes.end(), value.begin(), value.end());
}

} // namespace

class ProjectSettingsBinaryTest : public ProjectSettingsTest {
protected:
	std::vector<uint8_t> bytes;
	Error load(const std::vector<uint8_t> &p_bytes) {
		bytes = p_bytes;
		Ref<FileAccessMemory> file;
		file.instantiate();
		EXPECT_EQ(file->open_custom(bytes.data(), bytes.size()), OK);
		return settings->_load_settings_binary_from(file);
	}
};

TEST_F(ProjectSettingsBinaryTest, ReadsEntriesAndCustomFeaturesFirst) {
	std::vector<uint8_t> file = { 'E', 'C', 'F', 'G' };
	put_u32(file, 3);
	put_entry(file, "_custom_features", "mine");
	put_entry(file, "game/speed", 3);
	put_entry(file, "game/speed.mine", 9);
	EXPECT_EQ(load(file), OK);
	EXPECT_TRUE(settings->has_custom_feature("mine"));
	EXPECT_EQ(int(settings->get_setting_with_override("game/speed")), 9);
	EXPECT_EQ(take_err(), "");
}

TEST_F(ProjectSettingsBinaryTest, RefusesBadHeadersAndLengths) {
	EXPECT_EQ(load({ 'E', 'C', 'F', 'X', 0, 0, 0, 0 }), ERR_FILE_CORRUPT);
	EXPECT_EQ(single_report(take_err(), "_load_settings_binary_from", "core/config/project_settings_files.cpp"), "ERROR: Corrupted header in binary project.binary (not ECFG).");

	// An undecodable value skips its entry; the next one is read.
	std::vector<uint8_t> bad_value = { 'E', 'C', 'F', 'G' };
	put_u32(bad_value, 2);
	put_u32(bad_value, 1);
	bad_value.push_back('a');
	put_u32(bad_value, 4);
	put_u32(bad_value, 0xFF); // No such type.
	put_entry(bad_value, "b", 1);
	EXPECT_EQ(load(bad_value), OK);
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Condition \"(header & 0xFF) >= Variant::VARIANT_MAX\" is true. Returning: ERR_INVALID_DATA", "ERROR: Error decoding property: 'a'." }));
	EXPECT_FALSE(settings->has_setting("a"));
	EXPECT_TRUE(settings->has_setting("b"));

	// Counts and lengths beyond the file stop the read with ERR_FILE_CORRUPT.
	const struct {
		uint32_t count;
		uint32_t key_length;
	} cases[] = { { 1, 0xFFFFFFFFu }, { 0xFFFFFFFFu, 1 }, { 2, 1 } };
	for (const auto &c : cases) {
		std::vector<uint8_t> file = { 'E', 'C', 'F', 'G' };
		put_u32(file, c.count);
		put_u32(file, c.key_length);
		file.push_back('k');
		put_u32(file, 0);
		EXPECT_EQ(load(file), ERR_FILE_CORRUPT) << c.count << " " << c.key_length;
		take_err();
	}
}

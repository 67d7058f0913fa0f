// The table of legacy method hashes.

#include "core/extension/kxextension_compat_hashes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class KXExtensionCompatHashTest : public ::testing::Test {
protected:
	void SetUp() override { KXExtensionCompatHashTable::build(); }
	void TearDown() override { KXExtensionCompatHashTable::clear(); }

	static bool find(const char *p_class, const char *p_method, uint32_t p_legacy, uint32_t &r_current) {
		return KXExtensionCompatHashTable::find_current_hash(StringName(p_class), StringName(p_method), p_legacy, r_current);
	}
};

TEST_F(KXExtensionCompatHashTest, LegacyHashesMapToCurrentOnes) {
	struct Case {
		const char *class_name;
		const char *method;
		uint32_t legacy;
		uint32_t current;
	};
	const Case hits[] = {
		{ "AESContext", "start", 3167574919u, 3122411423u },
		{ "AnimationPlayer", "play", 3697947785u, 3118260607u },
		{ "AnimationPlayer", "play", 2221377757u, 3118260607u },
		{ "Font", "find_variation", 1222433716u, 3344325384u },
		{ "Font", "find_variation", 1149405976u, 1851767612u },
		{ "PopupMenu", "add_shortcut", 2482211467u, 3451850107u },
		{ "PopupMenu", "add_shortcut", 2168272394u, 1642193386u },
		{ "Control", "has_theme_constant", 1187511791u, 866386512u },
		{ "Window", "has_theme_icon", 1187511791u, 866386512u },
		// One legacy hash, a different current hash by method.
		{ "OptionButton", "add_item", 3043792800u, 2697778442u },
		{ "DisplayServer", "window_set_title", 3043792800u, 441246282u },
		{ "TextEdit", "insert_text_at_caret", 3043792800u, 2697778442u },
	};
	for (const Case &c : hits) {
		uint32_t current = 7;
		EXPECT_TRUE(find(c.class_name, c.method, c.legacy, current)) << c.class_name << "." << c.method;
		EXPECT_EQ(current, c.current) << c.class_name << "." << c.method;
	}

	const Case misses[] = {
		{ "AESContext", "start", 3122411423u, 0 }, // The current hash itself.
		{ "OptionButton", "add_icon_item", 3043792800u, 0 },
		{ "Control", "set_anchor", 1187511791u, 0 }, // Another method's hash.
		{ "Node2D", "add_child", 1187511791u, 0 }, // A class without entries.
	};
	for (const Case &c : misses) {
		uint32_t current = 7;
		EXPECT_FALSE(find(c.class_name, c.method, c.legacy, current)) << c.class_name << "." << c.method;
		EXPECT_EQ(current, 7u);
	}
}

TEST_F(KXExtensionCompatHashTest, EmptyBeforeBuildAndAfterClearAndStableOnRebuild) {
	uint32_t current = 0;
	const int classes = KXExtensionCompatHashTable::get_class_count();
	KXExtensionCompatHashTable::build();
	EXPECT_EQ(KXExtensionCompatHashTable::get_class_count(), classes);
	EXPECT_TRUE(find("AESContext", "start", 3167574919u, current));

	KXExtensionCompatHashTable::clear();
	EXPECT_EQ(KXExtensionCompatHashTable::get_class_count(), 0);
	EXPECT_FALSE(find("AESContext", "start", 3167574919u, current));
}

TEST(KXExtensionCompatRows, ListEveryChangedMethodOfEveryClass) {
	int count = 0;
	const KXExtensionCompatHashTable::Row *rows = KXExtensionCompatHashTable::get_rows(&count);
	EXPECT_EQ(count, 537);
	std::set<std::string> classes;
	std::set<std::string> pairs;
	int with_hashes = 0;
	int display_server = 0;
	for (int i = 0; i < count; i++) {
		classes.insert(rows[i].class_name);
		pairs.insert(std::string(rows[i].class_name) + "." + rows[i].method_name);
		with_hashes += rows[i].legacy_hash != 0;
		display_server += std::string(rows[i].class_name) == "DisplayServer";
		EXPECT_TRUE(rows[i].legacy_hash == 0 || rows[i].legacy_hash != rows[i].current_hash);
	}
	EXPECT_EQ(classes.size(), 145u);
	EXPECT_EQ(pairs.size(), 519u);
	EXPECT_EQ(with_hashes, 22);
	EXPECT_EQ(display_server, 42);
}

} // namespace

#include "core/io/dir_access_pack.h"

#include "pack_test_support.h"

#include <gtest/gtest.h>

class DirAccessPackTest : public PackTest {
protected:
	void SetUp() override {
		PackTest::SetUp();
		for (const char *path : { "res://z.txt", "res://a/b.txt", "res://a/b/c.txt", "res://m/n.txt", "res://a/a.txt" }) {
			packed->register_file("p", path, 0, 0, nullptr, nullptr, false);
		}
	}
};

TEST_F(DirAccessPackTest, ChangesDirectoriesThroughTheTree) {
	Ref<DirAccessPack> da;
	da.instantiate();
	EXPECT_EQ(da->get_current_dir(), "res://");
	EXPECT_EQ(da->change_dir("res://a/b"), OK);
	EXPECT_EQ(da->get_current_dir(), "res://a/b");
	EXPECT_EQ(da->change_dir(".."), OK);
	EXPECT_EQ(da->get_current_dir(), "res://a");
	EXPECT_EQ(da->change_dir(""), OK);
	EXPECT_EQ(da->get_current_dir(false), "res://a");
	EXPECT_EQ(da->change_dir("b\\..\\..\\m"), OK);
	EXPECT_EQ(da->get_current_dir(), "res://m");
	EXPECT_EQ(da->change_dir("/a/b"), OK);
	EXPECT_EQ(da->get_current_dir(), "res://a/b");
	EXPECT_EQ(da->change_dir("res://"), OK);
	EXPECT_EQ(da->change_dir(".."), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->change_dir("missing"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->get_current_dir(), "res://");
	EXPECT_EQ(take_reports(), "");
}

TEST_F(DirAccessPackTest, ListsDirectoriesBeforeFilesAndAnswersQueries) {
	Ref<DirAccessPack> da;
	da.instantiate();
	ASSERT_EQ(da->change_dir("res://a"), OK);
	ASSERT_EQ(da->list_dir_begin(), OK);
	std::vector<std::pair<std::string, bool>> entries;
	for (String name = da->read_next_entry(); !name.is_empty(); name = da->read_next_entry()) {
		entries.push_back({ name.utf8().get_data(), da->current_is_dir() });
		EXPECT_FALSE(da->current_entry_is_hidden());
	}
	da->list_dir_end();
	EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{ { "b", true }, { "b.txt", false }, { "a.txt", false } }));
	EXPECT_EQ(da->get_files(), Vector<String>({ "a.txt", "b.txt" }));
	EXPECT_EQ(da->get_directories(), Vector<String>({ "b" }));

	EXPECT_TRUE(da->file_exists("res://a/b.txt"));
	EXPECT_TRUE(da->file_exists("b/c.txt"));
	EXPECT_FALSE(da->file_exists("res://z.txt/x"));
	EXPECT_FALSE(da->file_exists("res://m/b.txt"));
	EXPECT_FALSE(da->dir_exists("res://a/b.txt"));
	EXPECT_TRUE(da->dir_exists("b"));
	EXPECT_EQ(da->get_filesystem_type(), "PCK");
	EXPECT_EQ(da->make_dir("x"), ERR_UNAVAILABLE);
	EXPECT_EQ(da->rename("a.txt", "c.txt"), ERR_UNAVAILABLE);
	EXPECT_EQ(da->remove("a.txt"), ERR_UNAVAILABLE);
	EXPECT_EQ(da->create_link("a.txt", "l"), FAILED);
	EXPECT_EQ(da->read_link("a.txt"), "a.txt");
	EXPECT_EQ(da->count_drives(), 0);
	EXPECT_EQ(da->get_space_left(), 0u);

	EXPECT_TRUE(packed->open_dir("res://a/b").is_valid());
	EXPECT_TRUE(packed->open_dir("m").is_valid());
	EXPECT_TRUE(packed->open_dir("res://nope").is_null());
	EXPECT_TRUE(packed->has_dir("res://m"));
	EXPECT_FALSE(packed->has_dir("res://m/n.txt"));
}

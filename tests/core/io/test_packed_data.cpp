#include "core/io/resource_uid.h"

#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A source that serves every registered file as the text "<pack>:<path>".
class EchoSource : public PackSource {
public:
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override { return false; }
	Ref<FileAccess> get_file(const String &p_path, PackEntry *p_file) override {
		const std::string text = std::string(p_file->pack.utf8().get_data()) + ":" + p_path.utf8().get_data();
		MemoryFileSystem::put("/echo", text_bytes(text));
		return FileAccess::open("/echo", FileAccess::READ | FileAccess::BYPASS_PACK);
	}
};

std::vector<std::string> pack_dir_names(const HashSet<String> &p_set) {
	std::vector<std::string> out;
	for (const String &s : p_set) {
		out.push_back(s.utf8().get_data());
	}
	return out;
}

} // namespace

class PackedDataTest : public PackTest {
protected:
	EchoSource *echo = nullptr;

	void SetUp() override {
		PackTest::SetUp();
		echo = memnew(EchoSource);
		packed->add_pack_source(echo);
	}
};

TEST_F(PackedDataTest, OneKeyForEverySpellingAndTheCallersPathHandedOn) {
	packed->register_file("p1", "res://a/b.txt", 0, 0, nullptr, echo, false);
	for (const char *spelling : { "res://a/b.txt", "a/b.txt", "res://a/./b.txt", "res://a//b.txt", "res://sub/../a/b.txt" }) {
		SCOPED_TRACE(spelling);
		EXPECT_TRUE(packed->has_file(spelling));
		EXPECT_EQ(read_all(spelling), std::string("p1:") + spelling);
	}
	// A "uid://" path opens the entry of the path it names, and the source
	// sees the path as written.
	const ResourceUID::ID id = 123456;
	ResourceUID::get_singleton()->add_id(id, "res://a/b.txt");
	const String uid_text = ResourceUID::get_singleton()->id_to_text(id);
	EXPECT_TRUE(packed->has_file(uid_text));
	EXPECT_EQ(read_all(uid_text), "p1:" + std::string(uid_text.utf8().get_data()));
	ResourceUID::get_singleton()->remove_id(id);

	// Writes and BYPASS_PACK go to the file system.
	MemoryFileSystem::put("res://a/b.txt", text_bytes("disk"));
	EXPECT_EQ(read_all("res://a/b.txt", FileAccess::READ | FileAccess::BYPASS_PACK), "disk");
	EXPECT_EQ(read_all("res://a/b.txt", FileAccess::READ_WRITE), "disk");
	// A disabled overlay is bypassed.
	packed->set_disabled(true);
	EXPECT_EQ(read_all("res://a/b.txt"), "disk");
	packed->set_disabled(false);
	EXPECT_EQ(read_all("res://a/b.txt"), "p1:res://a/b.txt");
	EXPECT_EQ(take_reports(), "");
}

TEST_F(PackedDataTest, ReplacingKeepsOneTreeEntryAndDeltasAreOnlyListed) {
	packed->register_file("p1", "res://a/b.txt", 0, 0, nullptr, echo, false);
	packed->register_file("p2", "res://a/b.txt", 0, 0, nullptr, echo, false);
	EXPECT_EQ(read_all("res://a/b.txt"), "p1:res://a/b.txt");
	packed->register_file("p3", "a/b.txt", 0, 0, nullptr, echo, true);
	EXPECT_EQ(read_all("res://a/b.txt"), "p3:res://a/b.txt");

	PackedData::PackDirectory *root = packed->get_root();
	ASSERT_EQ(root->subdirectories.size(), 1u);
	PackedData::PackDirectory *a = root->subdirectories["a"];
	EXPECT_EQ(a->parent, root);
	EXPECT_EQ(pack_dir_names(a->files), std::vector<std::string>({ "b.txt" }));

	// A delta-only path is in the tree, but no file answers for it.
	packed->register_file("p4", "res://a/d.txt", 0, 0, nullptr, echo, false, false, false, true);
	EXPECT_EQ(pack_dir_names(a->files), std::vector<std::string>({ "b.txt", "d.txt" }));
	EXPECT_FALSE(packed->has_file("res://a/d.txt"));
	EXPECT_EQ(read_all("res://a/d.txt"), "<null>");
	EXPECT_EQ(packed->get_patches("res://a/./d.txt").size(), 1);

	// Removal: a missing directory chain changes nothing; else the file goes
	// and its directory stays.
	packed->register_file("p6", "res://x.txt", 0, 0, nullptr, echo, false);
	packed->unregister_file("res://zzz/../x.txt");
	EXPECT_FALSE(packed->has_file("res://x.txt"));
	packed->unregister_file("res://a/b.txt");
	EXPECT_FALSE(packed->has_file("res://a/b.txt"));
	EXPECT_TRUE(packed->has_dir("res://a"));
	EXPECT_EQ(packed->load_pack("/nothing", false, 0), ERR_FILE_UNRECOGNIZED);
}

TEST_F(PackedDataTest, DirectoryLookupsFollowThePackTree) {
	packed->register_file("p", "res://a/b/c.txt", 0, 0, nullptr, echo, false);
	PackedData::PackDirectory *root = packed->get_root();
	packed->read_lock();
	PackedData::PackDirectory *b = packed->find_directory(root, "res://a/b");
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->name, "b");
	EXPECT_EQ(packed->find_directory(b, ".."), b->parent);
	EXPECT_EQ(packed->find_directory(root, ".."), nullptr);
	EXPECT_EQ(packed->find_directory(b, ""), b);
	EXPECT_EQ(packed->find_directory(b, "../../a\\b"), b);
	EXPECT_EQ(packed->find_directory(b, "/a"), b->parent);
	EXPECT_EQ(packed->find_directory(b, "nope"), nullptr);
	packed->read_unlock();
	EXPECT_FALSE(packed->has_dir("res://a/b/c.txt"));
}

TEST_F(PackedDataTest, LoadingPacksWhileOtherThreadsOpenFiles) {
	packed->register_file("p", "res://stable.txt", 0, 0, nullptr, echo, false);
	std::thread loader([this]() {
		for (int i = 0; i < 200; i++) {
			packed->register_file("p", vformat("res://d%d/f%d.txt", i % 7, i), 0, 0, nullptr, echo, false);
		}
	});
	int found = 0;
	for (int i = 0; i < 200; i++) {
		found += packed->has_file("res://stable.txt") ? 1 : 0;
		packed->has_dir("res://d3");
	}
	loader.join();
	EXPECT_EQ(found, 200);
	EXPECT_TRUE(packed->has_file("res://d3/f199.txt"));
}

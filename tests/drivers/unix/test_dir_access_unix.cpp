#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include "support/capture_logger.h"
#include "support/string_text.h"
#include "unix_temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// The user data folder and the temporary folder are the test directory.
class UserDirTestOS : public TestOS {
public:
	String user_dir;
	String get_user_data_dir() const override { return user_dir; }
	String get_temp_dir() const override { return user_dir; }
};

class DirAccessUnixTest : public ::testing::Test {
protected:
	UnixTempDir dir;
	UserDirTestOS *os = nullptr;
	CaptureLogger *logger = nullptr;
	DirAccess::CreateFunc saved_dir[DirAccess::ACCESS_MAX];
	FileAccess::CreateFunc saved_file[FileAccess::ACCESS_MAX];

	void SetUp() override {
		os = new UserDirTestOS;
		os->user_dir = String::from_utf8(dir.path.c_str());
		logger = memnew(CaptureLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			saved_dir[i] = DirAccess::get_creator(DirAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			saved_file[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
		}
	}
	void TearDown() override {
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			DirAccess::set_creator(DirAccess::AccessType(i), saved_dir[i]);
		}
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved_file[i]);
		}
		print_ready = false;
		delete os;
	}

	String at(const std::string &p_name) const { return String::from_utf8((dir / p_name).c_str()); }
	std::string take_err() {
		std::string text = std::move(logger->err);
		logger->err.clear();
		return text;
	}
};

TEST_F(DirAccessUnixTest, ListingReportsEveryEntry) {
	UnixTempDir::write(dir / "a", "");
	UnixTempDir::write(dir / ".b", "");
	mkdir((dir / "sub").c_str(), 0755);
	symlink("sub", (dir / "link").c_str());
	Ref<DirAccess> da = DirAccess::open(at(""));
	ASSERT_TRUE(da.is_valid());
	ASSERT_EQ(da->list_dir_begin(), OK);
	std::vector<std::string> names;
	for (String n = da->read_next_entry(); !n.is_empty(); n = da->read_next_entry()) {
		const std::string name = utf8_text(n);
		names.push_back(name);
		EXPECT_EQ(da->current_is_dir(), name == "." || name == ".." || name == "sub" || name == "link") << name;
		EXPECT_EQ(da->current_entry_is_hidden(), name == ".b") << name;
	}
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ ".", "..", ".b", "a", "link", "sub" }));
	EXPECT_EQ(da->read_next_entry(), String());
	EXPECT_FALSE(da->current_is_dir());

	std::vector<std::string> files;
	for (const String &f : da->get_files()) {
		files.push_back(utf8_text(f));
	}
	EXPECT_EQ(files, std::vector<std::string>{ "a" });
}

TEST_F(DirAccessUnixTest, ChangeDirStaysInsideTheRoot) {
	mkdir((dir / "levels").c_str(), 0755);
	mkdir((dir.path + "2").c_str(), 0755);
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_USERDATA);
	EXPECT_EQ(utf8_text(da->get_current_dir()), "user://");
	EXPECT_EQ(da->change_dir("levels"), OK);
	EXPECT_EQ(utf8_text(da->get_current_dir()), "user://levels");
	EXPECT_EQ(da->change_dir(".."), OK);
	EXPECT_EQ(utf8_text(da->get_current_dir()), "user://");
	EXPECT_EQ(da->change_dir(".."), OK);
	EXPECT_EQ(utf8_text(da->get_current_dir()), "user://");
	// A sibling whose name starts with the root's is outside it.
	EXPECT_EQ(da->change_dir(String::from_utf8((dir.path + "2").c_str())), OK);
	EXPECT_EQ(utf8_text(da->get_current_dir()), "user://");
	EXPECT_EQ(da->change_dir("missing"), ERR_INVALID_PARAMETER);
	rmdir((dir.path + "2").c_str());

	char before[4096];
	ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
	Ref<DirAccess> fs = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(fs->change_dir(at("levels")), OK);
	EXPECT_EQ(utf8_text(fs->get_current_dir()), dir / "levels");
	char after[4096];
	ASSERT_NE(getcwd(after, sizeof(after)), nullptr);
	EXPECT_EQ(std::string(before), std::string(after));
}

TEST_F(DirAccessUnixTest, MakeRemoveRenameAndLinks) {
	Ref<DirAccess> da = DirAccess::open(at(""));
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->make_dir("d"), OK);
	EXPECT_EQ(da->make_dir("d"), ERR_ALREADY_EXISTS);
	EXPECT_TRUE(da->dir_exists("d"));
	EXPECT_FALSE(da->file_exists("d"));
	UnixTempDir::write(dir / "d/f", "x");
	EXPECT_TRUE(da->file_exists("d/f"));
	EXPECT_FALSE(da->dir_exists("d/f"));
	EXPECT_EQ(da->remove("d"), FAILED);

	EXPECT_EQ(da->create_link("d", "l"), OK);
	EXPECT_TRUE(da->is_link("l"));
	EXPECT_TRUE(da->is_link("l/"));
	EXPECT_EQ(utf8_text(da->read_link("l")), "d");
	EXPECT_EQ(da->remove("l/"), OK);
	EXPECT_TRUE(da->dir_exists("d"));

	EXPECT_EQ(da->rename("d/f", "g"), OK);
	EXPECT_EQ(UnixTempDir::read(dir / "g"), "x");
	EXPECT_EQ(da->rename("missing", "h"), FAILED);
	EXPECT_EQ(da->remove("g"), OK);
	EXPECT_EQ(da->remove("d"), OK);
	EXPECT_EQ(da->remove("d"), FAILED);

	UnixTempDir::write(dir / "f1", "1");
	link((dir / "f1").c_str(), (dir / "f2").c_str());
	EXPECT_TRUE(da->is_equivalent(at("f1"), at("f2")));
	EXPECT_TRUE(da->is_equivalent("/no/such", "/no/such"));
	EXPECT_FALSE(da->is_equivalent("/no/such", "/no/other"));
	EXPECT_GT(da->get_space_left(), 0u);
}

TEST_F(DirAccessUnixTest, LongLinkTargetsAreReadWhole) {
	const std::string target = std::string(3000, 'x');
	ASSERT_EQ(symlink(target.c_str(), (dir / "long").c_str()), 0);
	Ref<DirAccess> da = DirAccess::open(at(""));
	EXPECT_EQ(utf8_text(da->read_link("long")), target);
}

TEST_F(DirAccessUnixTest, CopyAndEraseContents) {
	std::string big(100000, '\0');
	for (size_t i = 0; i < big.size(); i++) {
		big[i] = char(i * 7);
	}
	UnixTempDir::write(dir / "big", big, 0600);
	UnixTempDir::write(dir / "empty", "");
	Ref<DirAccess> da = DirAccess::open(at(""));
	EXPECT_EQ(da->copy(at("big"), at("big2"), 0640), OK);
	EXPECT_EQ(UnixTempDir::read(dir / "big2"), big);
	struct stat st;
	ASSERT_EQ(stat((dir / "big2").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);
	EXPECT_EQ(da->copy(at("empty"), at("empty2")), OK);
	EXPECT_TRUE(UnixTempDir::exists(dir / "empty2"));
	EXPECT_EQ(da->copy(at("missing"), at("x")), ERR_FILE_NOT_FOUND);
	take_err();

	mkdir((dir / "tree").c_str(), 0755);
	mkdir((dir / "tree/sub").c_str(), 0755);
	UnixTempDir::write(dir / "tree/sub/.hidden", "h");
	UnixTempDir::write(dir / "tree/top", "t");
	mkdir((dir / "outside").c_str(), 0755);
	UnixTempDir::write(dir / "outside/keep", "k");
	symlink((dir / "outside").c_str(), (dir / "tree/link").c_str());
	Ref<DirAccess> tree = DirAccess::open(at("tree"));
	ASSERT_TRUE(tree.is_valid());
	EXPECT_EQ(tree->erase_contents(), OK);
	EXPECT_TRUE(UnixTempDir::exists(dir / "tree"));
	EXPECT_FALSE(UnixTempDir::exists(dir / "tree/sub"));
	EXPECT_FALSE(UnixTempDir::exists(dir / "tree/link"));
	EXPECT_EQ(UnixTempDir::read(dir / "outside/keep"), "k");
}

TEST_F(DirAccessUnixTest, TemporaryDirectories) {
	Ref<DirAccess> temp = DirAccess::create_temp("pre");
	ASSERT_TRUE(temp.is_valid());
	EXPECT_EQ(DirAccess::get_open_error(), OK);
	const std::string path = utf8_text(temp->get_current_dir());
	const std::string name = path.substr(path.rfind('/') + 1);
	EXPECT_EQ(name.rfind("pre-", 0), 0u);
	EXPECT_GE(name.size(), 4u + 14u + 1u);
	UnixTempDir::write(path + "/inner", "x");
	temp.unref();
	EXPECT_FALSE(UnixTempDir::exists(path));

	temp = DirAccess::create_temp("", true);
	ASSERT_TRUE(temp.is_valid());
	const std::string kept = utf8_text(temp->get_current_dir());
	EXPECT_EQ(kept.substr(kept.rfind('/') + 1).find('-'), std::string::npos);
	temp.unref();
	EXPECT_TRUE(UnixTempDir::exists(kept));

	EXPECT_TRUE(DirAccess::create_temp("a/b").is_null());
	EXPECT_EQ(DirAccess::get_open_error(), ERR_FILE_BAD_PATH);
	EXPECT_NE(take_err().find("ERROR: Error while creating temporary directory: \"a/b\" is not a valid prefix."), std::string::npos);
}

TEST_F(DirAccessUnixTest, DrivesFromHomeAndBookmarks) {
	const char *old_home = getenv("HOME");
	const std::string saved = old_home ? old_home : "";
	mkdir((dir / ".config").c_str(), 0755);
	mkdir((dir / ".config/gtk-3.0").c_str(), 0755);
	UnixTempDir::write(dir / ".config/gtk-3.0/bookmarks",
			"file:///srv/My%20Games Games\n"
			"file://   \n"
			"sftp://host/x\n"
			"file:///" + std::string(1500, 'z') + "\n"
			"file:///srv/My%20Games\n");
	setenv("HOME", dir.path.c_str(), 1);
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	std::vector<std::string> drives;
	for (int i = 0; i < da->count_drives(); i++) {
		drives.push_back(utf8_text(da->drive_name_at(i)));
	}
	std::vector<std::string> expected = { "/", dir.path, "/srv/My Games", "/" + std::string(1500, 'z') };
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(drives, expected);
	EXPECT_EQ(da->drive_name_at(9), String());
	EXPECT_NE(take_err().find("ERROR: Index p_drive = 9 is out of bounds"), std::string::npos);
	EXPECT_EQ(da->change_dir(at(".config")), OK);
	EXPECT_EQ(utf8_text(da->drive_name_at(da->get_current_drive())), dir.path);
	if (old_home) {
		setenv("HOME", saved.c_str(), 1);
	} else {
		unsetenv("HOME");
	}
}

#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"
#include "unix_temp_dir.h"

#include <dirent.h>
#include <sys/xattr.h>

#include <algorithm>

#define UNIX_FILE "drivers/unix/file_access_unix.cpp"

class FileAccessUnixTest : public CaptureTest {
protected:
	UnixTempDir dir;
	FileAccess::CreateFunc saved[FileAccess::ACCESS_MAX];

	void SetUp() override {
		CaptureTest::SetUp();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			saved[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
		}
		FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
		FileAccess::save_and_swap_enabled = false;
	}
	void TearDown() override {
		FileAccess::save_and_swap_enabled = false;
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved[i]);
		}
		CaptureTest::TearDown();
	}

	String at(const std::string &p_name) const { return String::from_utf8((dir / p_name).c_str()); }

	Ref<FileAccess> open(const std::string &p_name, int p_mode, Error *r_error = nullptr) {
		return FileAccess::open(at(p_name), p_mode, r_error);
	}

	// The names in the test directory, sorted.
	std::vector<std::string> names() const {
		std::vector<std::string> list;
		if (DIR *d = opendir(dir.path.c_str())) {
			while (struct dirent *e = readdir(d)) {
				const std::string name = e->d_name;
				if (name != "." && name != "..") {
					list.push_back(name);
				}
			}
			closedir(d);
		}
		std::sort(list.begin(), list.end());
		return list;
	}
};

TEST_F(FileAccessUnixTest, OpenFailures) {
	mkdir((dir / "sub").c_str(), 0755);
	Error err = OK;
	for (int mode : { FileAccess::READ, FileAccess::WRITE, FileAccess::READ_WRITE, FileAccess::WRITE_READ }) {
		EXPECT_TRUE(open("sub", mode, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_CANT_OPEN) << mode;
	}
	EXPECT_TRUE(open("missing", FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(open("missing", FileAccess::READ_WRITE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	for (int mode : { 0, 4, 5, 6, 8 }) {
		EXPECT_TRUE(open("new", mode, &err).is_null());
		EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	}
	EXPECT_FALSE(UnixTempDir::exists(dir / "new"));

	Ref<FileAccessUnix> f;
	f.instantiate();
	EXPECT_EQ(f->reopen(at("missing"), FileAccess::READ), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(f->get_error(), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(f->reopen(at("sub"), FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(f->get_error(), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(take_err(), "");
}

TEST_F(FileAccessUnixTest, WriteThenReadBack) {
	Ref<FileAccess> f = open("a.bin", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	EXPECT_TRUE(f->store_32(0x01020304));
	EXPECT_TRUE(f->store_line("line"));
	EXPECT_TRUE(f->store_buffer(nullptr, 0));
	EXPECT_EQ(utf8_text(f->get_path()), dir / "a.bin");
	EXPECT_EQ(utf8_text(f->get_path_absolute()), dir / "a.bin");
	f->close();
	EXPECT_FALSE(f->is_open());
	EXPECT_EQ(UnixTempDir::read(dir / "a.bin"), std::string("\x04\x03\x02\x01line\n", 9));

	f = open("a.bin", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 9u);
	EXPECT_EQ(f->get_32(), 0x01020304u);
	EXPECT_EQ(f->get_position(), 4u);
	EXPECT_EQ(utf8_text(f->get_line()), "line");
	// A line ended by "\n" leaves eof unset until the next read.
	EXPECT_FALSE(f->eof_reached());
	uint8_t buffer[4];
	EXPECT_EQ(f->get_buffer(buffer, 4), 0u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	f->seek(1);
	EXPECT_EQ(f->get_buffer(buffer, 2), 2u);
	EXPECT_EQ(f->get_error(), OK);
	f->seek_end(-2);
	EXPECT_EQ(f->get_position(), 7u);
	EXPECT_EQ(f->get_buffer(buffer, 4), 2u);
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
}

TEST_F(FileAccessUnixTest, ClosedObjectRefusesStreamOperations) {
	Ref<FileAccessUnix> f;
	f.instantiate();
	uint8_t b = 0;
	EXPECT_EQ(f->get_buffer(&b, 1), UINT64_MAX);
	EXPECT_EQ(single_report(take_err(), "get_buffer", UNIX_FILE), "ERROR: File must be opened before use.");
	EXPECT_FALSE(f->store_buffer(&b, 1));
	EXPECT_EQ(single_report(take_err(), "store_buffer", UNIX_FILE), "ERROR: File must be opened before use.");
	EXPECT_EQ(f->get_length(), 0u);
	EXPECT_EQ(single_report(take_err(), "get_length", UNIX_FILE), "ERROR: File must be opened before use.");
	EXPECT_EQ(f->resize(3), FAILED);
	EXPECT_EQ(single_report(take_err(), "resize", UNIX_FILE), "ERROR: File must be opened before use.");
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(take_err(), "");
}

TEST_F(FileAccessUnixTest, ResizeKeepsBufferedWrites) {
	Ref<FileAccess> f = open("r.bin", FileAccess::WRITE_READ);
	ASSERT_TRUE(f.is_valid());
	f->store_string("abcdef");
	EXPECT_EQ(f->resize(4), OK);
	f->seek(0);
	EXPECT_EQ(utf8_text(f->get_as_utf8_string()), "abcd");
	EXPECT_EQ(f->resize(6), OK);
	EXPECT_EQ(f->get_length(), 6u);
	f->close();
	EXPECT_EQ(UnixTempDir::read(dir / "r.bin"), std::string("abcd\0\0", 6));
}

TEST_F(FileAccessUnixTest, SaveAndSwapReplacesTheTargetOnClose) {
	UnixTempDir::write(dir / "a.txt", "old", 0640);
	FileAccess::save_and_swap_enabled = true;
	Ref<FileAccess> f = open("a.txt", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	const std::string temp = utf8_text(f->get_path_absolute());
	EXPECT_EQ(temp.size(), (dir / "a.txt-XXXXXX").size());
	EXPECT_EQ(temp.rfind(dir / "a.txt-", 0), 0u);
	f->store_string("new");
	EXPECT_EQ(UnixTempDir::read(dir / "a.txt"), "old");
	f->close();
	EXPECT_EQ(f->get_error(), OK);
	EXPECT_EQ(names(), std::vector<std::string>{ "a.txt" });
	EXPECT_EQ(UnixTempDir::read(dir / "a.txt"), "new");
	struct stat st;
	ASSERT_EQ(stat((dir / "a.txt").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);

	// A new file gets 0644.
	f = open("b.txt", FileAccess::WRITE);
	f.unref();
	ASSERT_EQ(stat((dir / "b.txt").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileAccessUnixTest, SaveAndSwapWritesThroughLinksAndSkipsWriteRead) {
	mkdir((dir / "real").c_str(), 0755);
	UnixTempDir::write(dir / "real/b.txt", "old");
	ASSERT_EQ(symlink("real/b.txt", (dir / "a.txt").c_str()), 0);
	FileAccess::save_and_swap_enabled = true;
	Ref<FileAccess> f = open("a.txt", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(utf8_text(f->get_path_absolute()).rfind(dir / "a.txt-", 0), 0u);
	f->store_string("new");
	f.unref();
	struct stat st;
	ASSERT_EQ(lstat((dir / "a.txt").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(UnixTempDir::read(dir / "real/b.txt"), "new");
	EXPECT_EQ(names(), (std::vector<std::string>{ "a.txt", "real" }));

	f = open("c.txt", FileAccess::WRITE_READ);
	EXPECT_EQ(utf8_text(f->get_path_absolute()), dir / "c.txt");
}

TEST_F(FileAccessUnixTest, SaveAndSwapFailuresKeepTheTarget) {
	// A long link target is followed whole.
	const std::string long_dir = dir / std::string(200, 'd');
	std::string target_dir = long_dir;
	mkdir(long_dir.c_str(), 0755);
	for (int i = 0; i < 5; i++) {
		target_dir += "/" + std::string(200, char('e' + i));
		mkdir(target_dir.c_str(), 0755);
	}
	UnixTempDir::write(target_dir + "/t.txt", "old");
	ASSERT_EQ(symlink((target_dir + "/t.txt").c_str(), (dir / "l.txt").c_str()), 0);
	FileAccess::save_and_swap_enabled = true;
	Ref<FileAccess> f = open("l.txt", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	f->store_string("new");
	f.unref();
	EXPECT_EQ(UnixTempDir::read(target_dir + "/t.txt"), "new");

}

TEST_F(FileAccessUnixTest, SaveAndSwapRenameFailureSetsTheError) {
	mkdir((dir / "t").c_str(), 0755);
	FileAccess::save_and_swap_enabled = true;
	Ref<FileAccess> f = open("t/x", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	f->store_string("data");
	// Something that is no file takes the target's place while it is written.
	mkdir((dir / "t/x").c_str(), 0755);
	UnixTempDir::write(dir / "t/x/keep", "k");
	f->close();
	EXPECT_EQ(f->get_error(), ERR_FILE_CANT_WRITE);
	EXPECT_EQ(single_report(take_err(), "_close", UNIX_FILE), "ERROR: Condition \"rename_error != 0\" is true.");
	EXPECT_EQ(UnixTempDir::read(dir / "t/x/keep"), "k");
}

TEST_F(FileAccessUnixTest, DescriptorIsCloseOnExec) {
	Ref<FileAccess> f = open("c.bin", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	// The newest descriptor of the process is the file's.
	bool found = false;
	for (int fd = 3; fd < 1024; fd++) {
		char link[64];
		char target[4096];
		snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
		const ssize_t len = readlink(link, target, sizeof(target) - 1);
		if (len > 0 && std::string(target, size_t(len)) == dir / "c.bin") {
			EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
			found = true;
		}
	}
	EXPECT_TRUE(found);
}

TEST_F(FileAccessUnixTest, PathQueries) {
	UnixTempDir::write(dir / "f", "12345", 0604);
	mkdir((dir / "d").c_str(), 0755);
	symlink("nowhere", (dir / "dangling").c_str());
	Ref<FileAccessUnix> f;
	f.instantiate();
	EXPECT_TRUE(f->file_exists(at("f")));
	EXPECT_FALSE(f->file_exists(at("d")));
	EXPECT_FALSE(f->file_exists(at("dangling")));
	EXPECT_FALSE(f->file_exists(at("missing")));
	EXPECT_EQ(take_err(), "");
}

TEST_F(FileAccessUnixTest, ExtendedAttributes) {
	UnixTempDir::write(dir / "x", "");
	Ref<FileAccessUnix> f;
	f.instantiate();
	const String path = at("x");
	if (setxattr((dir / "x").c_str(), "user.probe", "1", 1, 0) != 0) {
		GTEST_SKIP() << "no user extended attributes on /tmp";
	}
	removexattr((dir / "x").c_str(), "user.probe");
	EXPECT_TRUE(FileAccess::get_extended_attributes_list(path).is_empty());
	Vector<uint8_t> value;
	value.push_back('a');
	value.push_back('b');
	value.push_back(0);
	EXPECT_EQ(FileAccess::set_extended_attribute(path, "tag", value), OK);
	EXPECT_EQ(FileAccess::set_extended_attribute_string(path, "user.note", "hi"), OK);
	char raw[8] = {};
	EXPECT_EQ(getxattr((dir / "x").c_str(), "user.tag", raw, sizeof(raw)), 3);
	EXPECT_EQ(FileAccess::get_extended_attribute(path, "tag"), value);
	EXPECT_EQ(utf8_text(FileAccess::get_extended_attribute_string(path, "note")), "hi");
	Vector<String> list = FileAccess::get_extended_attributes_list(path);
	list.sort();
	ASSERT_EQ(list.size(), 2);
	EXPECT_EQ(utf8_text(list[0]), "note");
	EXPECT_EQ(utf8_text(list[1]), "tag");
	EXPECT_EQ(FileAccess::remove_extended_attribute(path, "tag"), OK);
	EXPECT_EQ(FileAccess::remove_extended_attribute(path, "tag"), FAILED);
	EXPECT_TRUE(FileAccess::get_extended_attribute(path, "tag").is_empty());
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(FileAccess::get_extended_attribute(path, "").is_empty());
	EXPECT_EQ(single_report(take_err(), "_get_extended_attribute", UNIX_FILE), "ERROR: Condition \"p_attribute_name.is_empty()\" is true. Returning: PackedByteArray()");
	EXPECT_EQ(FileAccess::set_extended_attribute(path, "", value), FAILED);
	EXPECT_EQ(single_report(take_err(), "_set_extended_attribute", UNIX_FILE), "ERROR: Condition \"p_attribute_name.is_empty()\" is true. Returning: FAILED");
}

TEST_F(FileAccessUnixTest, StaticPathQueries) {
	UnixTempDir::write(dir / "f", "12345", 0604);
	mkdir((dir / "d").c_str(), 0755);
	EXPECT_TRUE(FileAccess::exists(at("f")));
	EXPECT_FALSE(FileAccess::exists(at("d")));
	EXPECT_EQ(FileAccess::get_size(at("f")), 5);
	EXPECT_EQ(FileAccess::get_unix_permissions(at("f")), 0604u);
	EXPECT_EQ(FileAccess::set_unix_permissions(at("f"), 0600), OK);
	EXPECT_EQ(FileAccess::get_unix_permissions(at("f")), 0600u);
	struct stat st;
	ASSERT_EQ(stat((dir / "f").c_str(), &st), 0);
	EXPECT_EQ(FileAccess::get_modified_time(at("f")), uint64_t(st.st_mtime));
	EXPECT_GT(FileAccess::get_access_time(at("d")), 0u);
	EXPECT_FALSE(FileAccess::get_hidden_attribute(at("f")));
	EXPECT_EQ(FileAccess::set_hidden_attribute(at("f"), true), ERR_UNAVAILABLE);
	EXPECT_FALSE(FileAccess::get_read_only_attribute(at("f")));
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(FileAccess::get_modified_time(at("missing")), 0u);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(FileAccess::get_size(at("d")), -1);
	EXPECT_EQ(single_report(take_err(), "_get_size", UNIX_FILE), "ERROR: Failed to get size for: " + (dir / "d"));
	EXPECT_EQ(FileAccess::get_access_time(at("missing")), 0u);
	EXPECT_EQ(single_report(take_err(), "_get_access_time", UNIX_FILE), "ERROR: Failed to get access time for: " + (dir / "missing"));
	EXPECT_EQ(FileAccess::get_unix_permissions(at("missing")), 0u);
	EXPECT_EQ(single_report(take_err(), "_get_unix_permissions", UNIX_FILE), "ERROR: Failed to get unix permissions for: " + (dir / "missing") + ".");
	EXPECT_FALSE(FileAccess::get_hidden_attribute(at("missing")));
	EXPECT_EQ(single_report(take_err(), "_get_hidden_attribute", UNIX_FILE), "ERROR: Failed to get attributes for: " + (dir / "missing"));
	EXPECT_EQ(FileAccess::set_read_only_attribute(at("missing"), true), FAILED);
	EXPECT_EQ(single_report(take_err(), "_set_read_only_attribute", UNIX_FILE), "ERROR: Failed to get attributes for: " + (dir / "missing"));

	FileAccess::set_create_func(FileAccess::ACCESS_FILESYSTEM, nullptr);
	EXPECT_EQ(FileAccess::get_size(at("f")), -1);
	EXPECT_NE(take_err().find("ERROR: Cannot create FileAccess for path '" + (dir / "f") + "'."), std::string::npos);
	EXPECT_EQ(FileAccess::set_unix_permissions(at("f"), 0600), ERR_CANT_CREATE);
	take_err();
}

TEST_F(FileAccessUnixTest, DigestsAndWholeFiles) {
	UnixTempDir::write(dir / "empty", "");
	UnixTempDir::write(dir / "abc", "abc");
	std::string big(100000, 'q');
	UnixTempDir::write(dir / "big", big);
	EXPECT_EQ(utf8_text(FileAccess::get_md5(at("empty"))), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(utf8_text(FileAccess::get_md5(at("abc"))), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(utf8_text(FileAccess::get_sha256(at("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	EXPECT_EQ(FileAccess::get_md5(at("big")), String::from_utf8(big.c_str()).md5_text());
	EXPECT_EQ(utf8_text(FileAccess::get_md5(at("missing"))), "");
	EXPECT_EQ(take_err(), "");

	UnixTempDir::write(dir / "bom", "\xEF\xBB\xBFtext");
	EXPECT_EQ(utf8_text(FileAccess::get_file_as_string(at("bom"))), "text");
	EXPECT_EQ(FileAccess::get_file_as_bytes(at("abc")).size(), 3);

	EXPECT_TRUE(FileAccess::get_file_as_bytes(at("missing")).is_empty());
	EXPECT_EQ(single_report(take_err(), "get_file_as_bytes", "core/io/file_access_path_queries.cpp"), "ERROR: Can't open file from path '" + (dir / "missing") + "'.");
	Error err = OK;
	EXPECT_EQ(utf8_text(FileAccess::get_file_as_string(at("missing"), &err)), "");
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(FileAccess::_get_file_as_bytes(at("missing")).is_empty());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(take_err(), "");
}

class TempDirTestOS : public TestOS {
public:
	String temp_dir;
	String get_temp_dir() const override { return temp_dir; }
};

TEST_F(FileAccessUnixTest, TemporaryFiles) {
	delete os;
	TempDirTestOS *temp_os = new TempDirTestOS;
	os = temp_os;
	temp_os->temp_dir = String::from_utf8(dir.path.c_str());
	logger = memnew(CaptureLogger);
	temp_os->set_logger(memnew(CompositeLogger({ logger })));
	DirAccess::CreateFunc saved_dir = DirAccess::get_creator(DirAccess::ACCESS_FILESYSTEM);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);

	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::create_temp(FileAccess::WRITE, "log", ".txt", false, &err);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(err, OK);
	const std::string path = utf8_text(f->get_path_absolute());
	const std::string name = path.substr(dir.path.size() + 1);
	EXPECT_EQ(name.rfind("log-", 0), 0u);
	EXPECT_EQ(name.substr(name.size() - 4), ".txt");
	EXPECT_EQ(name.find(".."), std::string::npos);
	for (size_t i = 4; i < name.size() - 4; i++) {
		EXPECT_TRUE(isdigit((unsigned char)name[i])) << name;
	}
	struct stat st;
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);
	f->store_string("temp");
	f.unref();
	EXPECT_FALSE(UnixTempDir::exists(path));

	f = FileAccess::create_temp(FileAccess::WRITE_READ, "", "", true);
	ASSERT_TRUE(f.is_valid());
	const std::string kept = utf8_text(f->get_path_absolute());
	EXPECT_EQ(kept.find('-', dir.path.size() + 1), std::string::npos);
	f.unref();
	EXPECT_TRUE(UnixTempDir::exists(kept));

	EXPECT_TRUE(FileAccess::create_temp(FileAccess::WRITE, "a/b", "", false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	EXPECT_NE(take_err().find("ERROR: Error while creating temporary file: \"a/b\" is not a valid prefix."), std::string::npos);
	EXPECT_TRUE(FileAccess::_create_temp(FileAccess::WRITE, "", "x/y").is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_BAD_PATH);
	EXPECT_NE(take_err().find("ERROR: Error while creating temporary file: \"x/y\" is not a valid extension."), std::string::npos);

	// The clock stands still here, so the first name is known: a link planted
	// under it is skipped, never followed.
	const std::string first = dir / "p-000000000000001000000";
	ASSERT_EQ(symlink((dir / "victim").c_str(), first.c_str()), 0);
	f = FileAccess::create_temp(FileAccess::WRITE, "p", "", false, &err);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(utf8_text(f->get_path_absolute()), first + "1");
	EXPECT_FALSE(UnixTempDir::exists(dir / "victim"));
	f.unref();
	DirAccess::set_creator(DirAccess::ACCESS_FILESYSTEM, saved_dir);
}

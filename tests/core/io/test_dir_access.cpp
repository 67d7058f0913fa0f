#include "core/io/dir_access.h"
#include "core/io/file_access_memory.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <string>
#include <vector>

#define DIR_ACCESS_FILE "core/io/dir_access.cpp"

namespace {

// A directory kind over a scripted listing that records the directories it
// is asked to make.
class ScriptedDirAccess : public DirAccess {
	KXCLASS(ScriptedDirAccess, DirAccess);

public:
	struct Entry {
		const char *name;
		bool dir;
		bool hidden;
	};
	static inline std::vector<Entry> entries;
	static inline std::vector<std::string> made;
	static inline Error make_result = OK;
	static inline std::vector<std::string> drives;
	static inline std::string current = "/work";

	int next_index = 0;
	int last_index = -1;

	Error list_dir_begin() override {
		next_index = 0;
		return OK;
	}
	String read_next_entry() override {
		if (next_index >= int(entries.size())) {
			return String();
		}
		last_index = next_index++;
		return String::from_utf8(entries[last_index].name);
	}
	bool current_is_dir() const override { return entries[last_index].dir; }
	bool current_entry_is_hidden() const override { return entries[last_index].hidden; }
	void list_dir_end() override {}
	int count_drives() override { return int(drives.size()); }
	String drive_name_at(int p_drive) override { return String::from_utf8(drives[p_drive].c_str()); }
	Error change_dir(String p_dir) override { return p_dir == "/missing" ? ERR_INVALID_PARAMETER : OK; }
	String get_current_dir(bool p_include_drive) const override { return String::from_utf8(current.c_str()); }
	Error make_dir(String p_dir) override {
		made.push_back(utf8_text(p_dir));
		return make_result;
	}
	bool file_exists(String p_file) override { return false; }
	bool dir_exists(String p_dir) override { return false; }
	uint64_t get_space_left() override { return 0; }
	Error rename(String p_from, String p_to) override { return OK; }
	Error remove(String p_name) override { return OK; }
	bool is_link(String p_file) override { return false; }
	String read_link(String p_file) override { return String(); }
	Error create_link(String p_source, String p_target) override { return OK; }
	String get_filesystem_type() const override { return String(); }
};

class DirAccessTest : public CaptureTest {
protected:
	DirAccess::CreateFunc saved[DirAccess::ACCESS_MAX];

	void SetUp() override {
		CaptureTest::SetUp();
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			saved[i] = DirAccess::get_creator(DirAccess::AccessType(i));
			DirAccess::make_default<ScriptedDirAccess>(DirAccess::AccessType(i));
		}
		ScriptedDirAccess::entries.clear();
		ScriptedDirAccess::made.clear();
		ScriptedDirAccess::make_result = OK;
		ScriptedDirAccess::drives.clear();
		ScriptedDirAccess::current = "/work";
	}
	void TearDown() override {
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			DirAccess::set_creator(DirAccess::AccessType(i), saved[i]);
		}
		CaptureTest::TearDown();
	}

	static std::vector<std::string> texts(const Vector<String> &p_list) {
		std::vector<std::string> out;
		for (const String &s : p_list) {
			out.push_back(utf8_text(s));
		}
		return out;
	}
};

} // namespace

TEST_F(DirAccessTest, ListingFiltersNavigationalAndHiddenEntries) {
	ScriptedDirAccess::entries = {
		{ ".", true, false },
		{ "..", true, false },
		{ "b", false, false },
		{ ".h", false, true },
		{ "sub", true, false },
		{ "a", false, false },
	};
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(texts(da->get_files()), (std::vector<std::string>{ "a", "b" }));
	EXPECT_EQ(texts(da->get_directories()), (std::vector<std::string>{ "sub" }));
	da->set_include_hidden(true);
	da->set_include_navigational(true);
	EXPECT_EQ(texts(da->get_files()), (std::vector<std::string>{ ".h", "a", "b" }));
	EXPECT_EQ(texts(da->get_directories()), (std::vector<std::string>{ ".", "..", "sub" }));
	da->set_include_hidden(false);
	da->list_dir_begin();
	std::vector<std::string> order;
	for (String n = da->get_next(); !n.is_empty(); n = da->get_next()) {
		order.push_back(utf8_text(n));
	}
	EXPECT_EQ(order, (std::vector<std::string>{ ".", "..", "b", "sub", "a" }));
}

TEST_F(DirAccessTest, MakeDirRecursiveBases) {
	struct Case {
		const char *path;
		Error result;
		std::vector<std::string> made;
	};
	const Case cases[] = {
		{ "", OK, {} },
		{ "res://a/b", OK, { "res://a", "res://a/b" } },
		{ "user://x/./y/../z", OK, { "user://x", "user://x/z" } },
		{ "//server/share/x", OK, { "//server/share/x" } },
		{ "/abs/dir", OK, { "/abs", "/abs/dir" } },
		{ "C:\\games\\save", OK, { "C:/games", "C:/games/save" } },
		{ "rel/x", OK, { "/work", "/work/rel", "/work/rel/x" } },
	};
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	for (const Case &c : cases) {
		ScriptedDirAccess::made.clear();
		EXPECT_EQ(da->make_dir_recursive(c.path), c.result) << c.path;
		EXPECT_EQ(ScriptedDirAccess::made, c.made) << c.path;
	}
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(da->make_dir_recursive("//server"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "make_dir_recursive", DIR_ACCESS_FILE), "ERROR: Condition \"pos < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	ScriptedDirAccess::current = "nowhere";
	EXPECT_EQ(da->make_dir_recursive("x"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "make_dir_recursive", DIR_ACCESS_FILE), "ERROR: Method/function failed. Returning: ERR_INVALID_PARAMETER");

	ScriptedDirAccess::make_result = ERR_ALREADY_EXISTS;
	EXPECT_EQ(da->make_dir_recursive("/a/b"), OK);
	ScriptedDirAccess::make_result = ERR_CANT_CREATE;
	ScriptedDirAccess::made.clear();
	EXPECT_EQ(da->make_dir_recursive("/a/b"), ERR_CANT_CREATE);
	EXPECT_EQ(ScriptedDirAccess::made, std::vector<std::string>{ "/a" });
	EXPECT_EQ(single_report(take_err(), "make_dir_recursive", DIR_ACCESS_FILE), "ERROR: Could not create directory: '/a'.");
}

TEST_F(DirAccessTest, CurrentDriveIsTheFirstPrefix) {
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(da->get_current_drive(), 0);
	ScriptedDirAccess::drives = { "C:", "D:", "/wo" };
	ScriptedDirAccess::current = "D:/Games";
	EXPECT_EQ(da->get_current_drive(), 1);
	ScriptedDirAccess::current = "/work";
	EXPECT_EQ(da->get_current_drive(), 2);
	ScriptedDirAccess::current = "E:/";
	EXPECT_EQ(da->get_current_drive(), 0);
}

TEST_F(DirAccessTest, OpenAndCreation) {
	Error err = FAILED;
	EXPECT_TRUE(DirAccess::open("/here", &err).is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_TRUE(DirAccess::open("/missing", &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_TRUE(DirAccess::_open("/missing").is_null());
	EXPECT_EQ(DirAccess::get_open_error(), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(DirAccess::can_enter("/here"));
	EXPECT_FALSE(DirAccess::can_enter("/missing"));
	EXPECT_EQ(take_err(), "");

	DirAccess::set_creator(DirAccess::ACCESS_FILESYSTEM, nullptr);
	EXPECT_TRUE(DirAccess::create(DirAccess::ACCESS_FILESYSTEM).is_null());
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(DirAccess::open("/x").is_null());
	EXPECT_EQ(single_report(take_err(), "open", DIR_ACCESS_FILE), "ERROR: Cannot create DirAccess for path '/x'.");
	EXPECT_TRUE(DirAccess::get_files_at("/x").is_empty());
	std::string report = take_err();
	EXPECT_NE(report.find("ERROR: Couldn't open directory at path \"/x\"."), std::string::npos) << report;
}

TEST_F(DirAccessTest, BaseAnswers) {
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_TRUE(da->is_equivalent("a/b", "a/b"));
	EXPECT_FALSE(da->is_equivalent("a/b", "a//b"));
	EXPECT_EQ(utf8_text(da->get_root_prefix()), "");
	EXPECT_EQ(utf8_text(DirAccess::create(DirAccess::ACCESS_RESOURCES)->get_root_prefix()), "res://");
	EXPECT_EQ(utf8_text(DirAccess::create(DirAccess::ACCESS_USERDATA)->get_root_prefix()), "user://");
	EXPECT_EQ(da->copy("/same", "/same"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "copy", DIR_ACCESS_FILE), "ERROR: Source and destination path are equal.");
}

namespace {

// A file kind over one shared 100,000-byte buffer that records its reads and
// can play a full disk.
class ChunkRecordingFile : public FileAccessMemory {
	KXCLASS(ChunkRecordingFile, FileAccessMemory);

public:
	static inline std::vector<uint8_t> source;
	static inline std::vector<uint64_t> reads;
	static inline bool disk_full = false;

	Error open_internal(const String &p_path, int p_mode_flags) override {
		return open_custom(source.data(), source.size());
	}
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override {
		reads.push_back(p_length);
		return FileAccessMemory::get_buffer(p_dst, p_length);
	}
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override { return !disk_full; }
};

} // namespace

TEST_F(DirAccessTest, CopyGoesInChunksAndStopsOnAFailedWrite) {
	const FileAccess::CreateFunc saved_file = FileAccess::get_create_func(FileAccess::ACCESS_FILESYSTEM);
	FileAccess::make_default<ChunkRecordingFile>(FileAccess::ACCESS_FILESYSTEM);
	ChunkRecordingFile::source.assign(100000, 7);
	ChunkRecordingFile::reads.clear();
	ChunkRecordingFile::disk_full = false;
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(da->copy("/from", "/to"), OK);
	EXPECT_EQ(ChunkRecordingFile::reads, (std::vector<uint64_t>{ 65536, 34464 }));

	ChunkRecordingFile::reads.clear();
	ChunkRecordingFile::disk_full = true;
	EXPECT_EQ(da->copy("/from", "/to"), ERR_FILE_CANT_WRITE);
	EXPECT_EQ(ChunkRecordingFile::reads, std::vector<uint64_t>{ 65536 });
	FileAccess::set_create_func(FileAccess::ACCESS_FILESYSTEM, saved_file);
	EXPECT_EQ(take_err(), "");
}

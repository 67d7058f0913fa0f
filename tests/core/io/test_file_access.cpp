#include "core/io/file_access.h"
#include "core/io/file_access_memory.h"

#include "core/config/project_settings_test_support.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#define FILE_ACCESS_FILE "core/io/file_access_typed.cpp"
#define MEMORY_FILE "core/io/file_access_memory.cpp"

// A memory file over a byte vector the fixture keeps alive.
class FileAccessTest : public CaptureTest {
protected:
	std::vector<uint8_t> bytes;

	Ref<FileAccessMemory> over(const std::vector<uint8_t> &p_bytes) {
		bytes = p_bytes;
		Ref<FileAccessMemory> f;
		f.instantiate();
		EXPECT_EQ(f->open_custom(bytes.data(), bytes.size()), OK);
		return f;
	}
	Ref<FileAccessMemory> over_text(const std::string &p_text) {
		return over(std::vector<uint8_t>(p_text.begin(), p_text.end()));
	}
	Ref<FileAccessMemory> zeroed(size_t p_size) {
		return over(std::vector<uint8_t>(p_size, 0));
	}
};

TEST_F(FileAccessTest, TypedReadsFollowTheByteOrder) {
	Ref<FileAccessMemory> f = over({ 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 });
	EXPECT_EQ(f->get_16(), 0x0201);
	f->set_big_endian(true);
	f->seek(0);
	EXPECT_EQ(f->get_16(), 0x0102);
	f->seek(0);
	EXPECT_EQ(f->get_32(), 0x01020304u);
	f->seek(0);
	EXPECT_EQ(f->get_64(), 0x0102030405060708ull);
	f->set_big_endian(false);
	f->seek(0);
	EXPECT_EQ(f->get_64(), 0x0807060504030201ull);
	// A short read keeps the bytes it got in the low half, the rest zero.
	f->seek(6);
	EXPECT_EQ(f->get_32(), 0x0807u);
	take_err();
}

TEST_F(FileAccessTest, TypedWritesFollowTheByteOrder) {
	Ref<FileAccessMemory> f = zeroed(14);
	f->set_big_endian(true);
	EXPECT_TRUE(f->store_32(0x01020304));
	f->set_big_endian(false);
	EXPECT_TRUE(f->store_16(0x0A0B));
	EXPECT_TRUE(f->store_64(0x1122334455667788ull));
	EXPECT_EQ(bytes, (std::vector<uint8_t>{ 0x01, 0x02, 0x03, 0x04, 0x0B, 0x0A, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11 }));
}

TEST_F(FileAccessTest, FloatsRoundTripThroughTheirBitPatterns) {
	Ref<FileAccessMemory> f = zeroed(4 + 8 + 4 + 8);
	f->store_float(1.5f);
	f->store_double(-2.25);
	f->store_real(3.0f);
	f->store_double(0.1);
	EXPECT_EQ(f->get_position(), 24u);
	f->seek(0);
	EXPECT_EQ(f->get_float(), 1.5f);
	EXPECT_EQ(f->get_double(), -2.25);
	EXPECT_EQ(f->get_real(), 3.0f);
	f->set_reals_are_double(true);
	EXPECT_EQ(f->get_real(), 0.1f);
}

TEST_F(FileAccessTest, StoreRealWritesFourBytesWhateverTheReadSetting) {
	Ref<FileAccessMemory> f = zeroed(8);
	f->set_reals_are_double(true);
	f->store_real(1.0f);
	EXPECT_EQ(f->get_position(), 4u);
}

TEST_F(FileAccessTest, HalfPrecisionConversion) {
	struct Case {
		float value;
		uint16_t half;
	};
	const Case cases[] = {
		{ 1.0f, 0x3C00 },
		{ -0.0f, 0x0000 },
		{ 0.000001f, 0x0000 },
		{ -0.000001f, 0x0000 },
		{ 65535.0f, 0x7BFF },
		{ 65504.0f, 0x7BFF },
		{ 65536.0f, 0x7C00 },
		{ -65536.0f, 0xFC00 },
		{ std::numeric_limits<float>::infinity(), 0x7C00 },
		{ std::numeric_limits<float>::quiet_NaN(), 0x7FFF },
		{ -std::numeric_limits<float>::quiet_NaN(), 0xFFFF },
		{ -2.0f, 0xC000 },
		{ 0.333333f, 0x3555 },
	};
	for (const Case &c : cases) {
		Ref<FileAccessMemory> f = zeroed(2);
		EXPECT_TRUE(f->store_half(c.value));
		EXPECT_EQ(uint16_t(bytes[0] | (bytes[1] << 8)), c.half) << c.value;
	}
	Ref<FileAccessMemory> f = over({ 0x00, 0x3C, 0x00, 0xC0, 0xFF, 0x7B });
	EXPECT_EQ(f->get_half(), 1.0f);
	EXPECT_EQ(f->get_half(), -2.0f);
	EXPECT_EQ(f->get_half(), 65504.0f);
}

TEST_F(FileAccessTest, LinesEndAtEveryTerminator) {
	Ref<FileAccessMemory> f = over_text("a\r\nb\rc\n");
	EXPECT_EQ(utf8_text(f->get_line()), "a");
	EXPECT_EQ(utf8_text(f->get_line()), "b");
	EXPECT_EQ(utf8_text(f->get_line()), "c");
	EXPECT_EQ(utf8_text(f->get_line()), "");
	EXPECT_TRUE(f->eof_reached());

	f = over_text("abc");
	EXPECT_EQ(utf8_text(f->get_line()), "abc");
	EXPECT_TRUE(f->eof_reached());

	f = over({ 'x', 0, 'y', '\n' });
	EXPECT_EQ(utf8_text(f->get_line()), "x");
	EXPECT_EQ(utf8_text(f->get_line()), "y");

	f = over({ 0xEF, 0xBB, 0xBF, 'h', 'i', '\n', 0xC3, 0xA9 });
	EXPECT_EQ(utf8_text(f->get_line()), "hi");
	EXPECT_EQ(utf8_text(f->get_line()), "\xC3\xA9");
	take_err();
}

TEST_F(FileAccessTest, LongLinesLeaveTheInlineBuffer) {
	const std::string long_line(1000, 'q');
	Ref<FileAccessMemory> f = over_text(long_line + "\nz");
	EXPECT_EQ(utf8_text(f->get_line()), long_line);
	EXPECT_EQ(utf8_text(f->get_line()), "z");
}

TEST_F(FileAccessTest, WordsSkipControlBytesAndSpaces) {
	Ref<FileAccessMemory> f = over_text("  \t hello\n\x01world \xC3\xA9t\xC3\xA9");
	EXPECT_EQ(utf8_text(f->get_word()), "hello");
	EXPECT_EQ(utf8_text(f->get_word()), "world");
	EXPECT_EQ(utf8_text(f->get_word()), "\xC3\xA9t\xC3\xA9");
	EXPECT_EQ(utf8_text(f->get_word()), "");
	take_err();
}

static std::vector<std::string> csv_fields(const Vector<String> &p_fields) {
	std::vector<std::string> out;
	for (const String &field : p_fields) {
		out.push_back(utf8_text(field));
	}
	return out;
}

TEST_F(FileAccessTest, CsvRecordsSplitAtDelimitersOutsideQuotes) {
	struct Case {
		const char *text;
		std::vector<std::string> fields;
	};
	const Case cases[] = {
		{ "a,\"b,\"\"c\"\"\",d\n", { "a", "b,\"c\"", "d" } },
		{ "a\"b,c\"d\n", { "ab,cd" } },
		{ "x,\"line\r\nbreak\",y\n", { "x", "line\nbreak", "y" } },
		{ ",,\n", { "", "", "" } },
		{ "", { "" } },
	};
	for (const Case &c : cases) {
		Ref<FileAccessMemory> f = over_text(c.text);
		EXPECT_EQ(csv_fields(f->get_csv_line(",")), c.fields) << c.text;
		take_err();
	}
	Ref<FileAccessMemory> f = over_text("p;q\n");
	EXPECT_EQ(csv_fields(f->get_csv_line(";")), (std::vector<std::string>{ "p", "q" }));
	take_err();
}

TEST_F(FileAccessTest, CsvOpenQuoteWarnsAndKeepsTheRest) {
	Ref<FileAccessMemory> f = over_text("a,\"b\nc");
	EXPECT_EQ(csv_fields(f->get_csv_line(",")), (std::vector<std::string>{ "a", "b\nc" }));
	EXPECT_NE(take_err().find("WARNING: Reached end of file before closing '\"' in CSV file ''."), std::string::npos);
}

TEST_F(FileAccessTest, CsvRefusesBadDelimiters) {
	Ref<FileAccessMemory> f = over_text("a,b\n");
	for (const char *delim : { "", ";;" }) {
		EXPECT_TRUE(f->get_csv_line(delim).is_empty());
		EXPECT_EQ(single_report(take_err(), "get_csv_line", FILE_ACCESS_FILE), "ERROR: Only single character delimiters are supported to parse CSV lines.");
	}
	EXPECT_TRUE(f->get_csv_line("\"").is_empty());
	EXPECT_EQ(single_report(take_err(), "get_csv_line", FILE_ACCESS_FILE), "ERROR: The double quotation mark character (\") is not supported as a delimiter for CSV lines.");
	EXPECT_FALSE(f->store_csv_line(Vector<String>(), ";;"));
	EXPECT_EQ(single_report(take_err(), "store_csv_line", FILE_ACCESS_FILE), "ERROR: Condition \"p_delim.length() != 1\" is true. Returning: false");
}

TEST_F(FileAccessTest, CsvWritingQuotesOnlyWhatNeedsIt) {
	Ref<FileAccessMemory> f = zeroed(20);
	Vector<String> values;
	values.push_back("a");
	values.push_back("b,c");
	values.push_back("\"hi\"");
	values.push_back("r\r");
	EXPECT_TRUE(f->store_csv_line(values, ","));
	EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a,\"b,c\",\"\"\"hi\"\"\",r\r\n");

	f = zeroed(1);
	EXPECT_TRUE(f->store_csv_line(Vector<String>()));
	EXPECT_EQ(bytes, std::vector<uint8_t>{ '\n' });
}

TEST_F(FileAccessTest, StringsAndLines) {
	Ref<FileAccessMemory> f = zeroed(1);
	EXPECT_TRUE(f->store_string(String()));
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_TRUE(f->store_line(String()));
	EXPECT_EQ(bytes, std::vector<uint8_t>{ '\n' });
}

TEST_F(FileAccessTest, PascalStringsCountUtf8Bytes) {
	Ref<FileAccessMemory> f = zeroed(6);
	EXPECT_TRUE(f->store_pascal_string(String::from_utf8("\xC3\xA9")));
	EXPECT_EQ(bytes, (std::vector<uint8_t>{ 0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9 }));
	f->seek(0);
	EXPECT_EQ(utf8_text(f->get_pascal_string()), "\xC3\xA9");
}

TEST_F(FileAccessTest, PascalStringCountBeyondTheDataIsRefused) {
	for (const std::vector<uint8_t> &data : { std::vector<uint8_t>{ 0x05, 0, 0, 0, 'a', 'b' }, std::vector<uint8_t>{ 0xFF, 0xFF, 0xFF, 0xFF, 'a' } }) {
		Ref<FileAccessMemory> f = over(data);
		EXPECT_EQ(utf8_text(f->get_pascal_string()), "");
		EXPECT_EQ(single_report(take_err(), "get_pascal_string", FILE_ACCESS_FILE), "ERROR: The string's byte count exceeds the bytes left in the file.");
	}
}

TEST_F(FileAccessTest, Utf8StringReadsFromThePositionToTheLength) {
	Ref<FileAccessMemory> f = over({ 0xEF, 0xBB, 0xBF, 'o', 'k' });
	EXPECT_EQ(utf8_text(f->get_as_utf8_string()), "ok");
	f->seek(1);
	EXPECT_EQ(utf8_text(f->get_as_utf8_string()), "");
	std::string err = take_err();
	EXPECT_NE(err.find("ERROR: Condition \"r != len\" is true. Returning: String()"), std::string::npos) << err;
}

// FileAccessMemory ----------------------------------------------------------------

TEST_F(FileAccessTest, MemoryReadsUpToItsLength) {
	Ref<FileAccessMemory> f = over({ 0x01, 0x02, 0x03, 0x04 });
	EXPECT_EQ(f->get_32(), 0x04030201u);
	EXPECT_EQ(f->get_position(), 4u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);

	f->seek(1);
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_error(), OK);
	uint8_t dst[10];
	EXPECT_EQ(f->get_buffer(dst, 10), 3u);
	EXPECT_EQ(single_report(take_err(), "get_buffer", MEMORY_FILE), "WARNING: Reading less data than requested");
	EXPECT_EQ(f->get_buffer(dst, 0), 0u);
	EXPECT_EQ(f->get_buffer(nullptr, 1), UINT64_MAX);
	EXPECT_EQ(single_report(take_err(), "get_buffer", MEMORY_FILE), "ERROR: Parameter \"p_dst\" is null.");
}

TEST_F(FileAccessTest, MemoryWritesNeverGrowTheBuffer) {
	Ref<FileAccessMemory> f = zeroed(4);
	f->seek(2);
	const uint8_t src[5] = { 9, 8, 7, 6, 5 };
	EXPECT_FALSE(f->store_buffer(src, 5));
	EXPECT_EQ(single_report(take_err(), "store_buffer", MEMORY_FILE), "ERROR: Writing less data than requested.");
	EXPECT_EQ(bytes, (std::vector<uint8_t>{ 0, 0, 9, 8 }));
	EXPECT_EQ(f->get_position(), 4u);
	EXPECT_TRUE(f->store_buffer(nullptr, 0));
	EXPECT_FALSE(f->store_buffer(nullptr, 1));
	EXPECT_EQ(single_report(take_err(), "store_buffer", MEMORY_FILE), "ERROR: Parameter \"p_src\" is null.");
	EXPECT_EQ(f->resize(8), ERR_UNAVAILABLE);
}

TEST_F(FileAccessTest, MemorySeeks) {
	Ref<FileAccessMemory> f = zeroed(4);
	f->seek(4);
	EXPECT_EQ(f->get_position(), 4u);
	f->seek(5);
	EXPECT_EQ(single_report(take_err(), "seek", MEMORY_FILE), "ERROR: Condition \"p_position > length\" is true.");
	EXPECT_EQ(f->get_position(), 4u);
	f->seek_end(-4);
	EXPECT_EQ(f->get_position(), 0u);
	f->seek_end(0);
	EXPECT_EQ(f->get_position(), 4u);
	f->seek_end(-5);
	EXPECT_EQ(single_report(take_err(), "seek_end", MEMORY_FILE), "ERROR: Condition \"(int64_t)length + p_position < 0\" is true.");
	f->seek_end(1);
	EXPECT_EQ(single_report(take_err(), "seek", MEMORY_FILE), "ERROR: Condition \"p_position > length\" is true.");
}

TEST_F(FileAccessTest, MemoryUnattachedAndByPath) {
	Ref<FileAccessMemory> f;
	f.instantiate();
	EXPECT_FALSE(f->is_open());
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(single_report(take_err(), "get_position", MEMORY_FILE), "ERROR: Parameter \"data\" is null.");
	EXPECT_EQ(f->get_length(), 0u);
	EXPECT_EQ(single_report(take_err(), "get_length", MEMORY_FILE), "ERROR: Parameter \"data\" is null.");
	f->seek(0);
	EXPECT_EQ(single_report(take_err(), "seek", MEMORY_FILE), "ERROR: Parameter \"data\" is null.");
	EXPECT_EQ(f->reopen("anything", FileAccess::READ), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(single_report(take_err(), "open_internal", MEMORY_FILE), "ERROR: Parameter \"files\" is null.");
	EXPECT_FALSE(f->file_exists("anything"));
}

// Creation and opening -------------------------------------------------------------

namespace {

// A kind that records how it was opened.
class RecordingFileAccess : public FileAccessMemory {
	KXCLASS(RecordingFileAccess, FileAccessMemory);

public:
	static inline String last_path;
	static inline int last_mode = -1;
	static inline Error result = OK;

	Error open_internal(const String &p_path, int p_mode_flags) override {
		last_path = p_path;
		last_mode = p_mode_flags;
		return result;
	}
	String resolved(const String &p_path) const { return resolve_path(p_path); }
};

class FileAccessCreatorTest : public FileAccessTest {
protected:
	FileAccess::CreateFunc saved[FileAccess::ACCESS_MAX];

	void SetUp() override {
		FileAccessTest::SetUp();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			saved[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
			FileAccess::make_default<RecordingFileAccess>(FileAccess::AccessType(i));
		}
		RecordingFileAccess::result = OK;
		RecordingFileAccess::last_mode = -1;
	}
	void TearDown() override {
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved[i]);
		}
		FileAccessTest::TearDown();
	}
};

} // namespace

TEST_F(FileAccessCreatorTest, MissingCreatorIsReported) {
	FileAccess::set_create_func(FileAccess::ACCESS_PIPE, nullptr);
	EXPECT_TRUE(FileAccess::create(FileAccess::ACCESS_PIPE).is_null());
	EXPECT_EQ(single_report(take_err(), "create", "core/io/file_access.cpp"), "ERROR: Parameter \"create_func[p_access]\" is null.");
}

TEST_F(FileAccessCreatorTest, PathPrefixesChooseTheAccessType) {
	struct Case {
		const char *path;
		FileAccess::AccessType access;
	};
	const Case cases[] = {
		{ "res://a", FileAccess::ACCESS_RESOURCES },
		{ "uid://abc", FileAccess::ACCESS_RESOURCES },
		{ "user://save", FileAccess::ACCESS_USERDATA },
		{ "pipe://p", FileAccess::ACCESS_PIPE },
		{ "/tmp/x", FileAccess::ACCESS_FILESYSTEM },
		{ "resx://a", FileAccess::ACCESS_FILESYSTEM },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(FileAccess::get_access_type_for_path(c.path), c.access) << c.path;
		Ref<FileAccess> f = FileAccess::create_for_path(c.path);
		ASSERT_TRUE(f.is_valid());
		EXPECT_TRUE(Object::cast_to<RecordingFileAccess>(f.ptr()) != nullptr);
	}
}

TEST_F(FileAccessCreatorTest, OpenHandsTheCallersPathAndModeWithoutBypass) {
	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::open("res://x\\y.txt", FileAccess::READ | FileAccess::BYPASS_PACK, &err);
	EXPECT_TRUE(f.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(utf8_text(RecordingFileAccess::last_path), "res://x\\y.txt");
	EXPECT_EQ(RecordingFileAccess::last_mode, FileAccess::READ);

	RecordingFileAccess::result = ERR_FILE_NOT_FOUND;
	f = FileAccess::open("/missing", FileAccess::WRITE_READ, &err);
	EXPECT_TRUE(f.is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_EQ(take_err(), "");
}

TEST_F(FileAccessCreatorTest, ScriptOpenKeepsTheErrorPerThread) {
	RecordingFileAccess::result = ERR_FILE_NOT_FOUND;
	EXPECT_TRUE(FileAccess::_open("/missing", FileAccess::READ).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_NOT_FOUND);
	Error other = FAILED;
	std::thread([&other]() { other = FileAccess::get_open_error(); }).join();
	EXPECT_EQ(other, OK);
	RecordingFileAccess::result = OK;
	EXPECT_TRUE(FileAccess::_open("/there", FileAccess::READ).is_valid());
	EXPECT_EQ(FileAccess::get_open_error(), OK);
}

TEST_F(FileAccessCreatorTest, ResolvePathTurnsBackslashesOnly) {
	Ref<RecordingFileAccess> f = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(utf8_text(f->resolved("C:\\a\\res://b")), "C:/a/res://b");
	f = FileAccess::create(FileAccess::ACCESS_USERDATA);
	EXPECT_EQ(utf8_text(f->resolved("user://a/user://b")), "./a/./b");
}

// With project settings: "res://" maps into the project folder, "user://"
// into the project's user data folder.
class FileAccessSettingsTest : public ProjectSettingsTest {
protected:
	FileAccess::CreateFunc saved[FileAccess::ACCESS_MAX];

	void SetUp() override {
		ProjectSettingsTest::SetUp();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			saved[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
			FileAccess::make_default<RecordingFileAccess>(FileAccess::AccessType(i));
		}
	}
	void TearDown() override {
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved[i]);
		}
		ProjectSettingsTest::TearDown();
	}
	std::string resolved(FileAccess::AccessType p_access, const char *p_path) {
		Ref<RecordingFileAccess> f = FileAccess::create(p_access);
		return utf8_text(f->resolved(String::from_utf8(p_path)));
	}
};

TEST_F(FileAccessSettingsTest, ResourcePathsMapEveryOccurrence) {
	settings->set_project_root("/p");
	EXPECT_EQ(resolved(FileAccess::ACCESS_RESOURCES, "res://x/res://y"), "/p/x//p/y");
	EXPECT_EQ(resolved(FileAccess::ACCESS_RESOURCES, "res://a\\b"), "/p/a/b");
	EXPECT_EQ(resolved(FileAccess::ACCESS_RESOURCES, "other/res://y"), "other/res://y");
	EXPECT_EQ(resolved(FileAccess::ACCESS_FILESYSTEM, "res://x"), "res://x");
	settings->set_project_root("");
	EXPECT_EQ(resolved(FileAccess::ACCESS_RESOURCES, "res://x/res://y"), "x/y");
	// An id nobody registered resolves to nothing.
	EXPECT_EQ(resolved(FileAccess::ACCESS_RESOURCES, "uid://abc"), "");
	take_err();
}

TEST_F(FileAccessSettingsTest, UserPathsFollowTheProjectName) {
	EXPECT_EQ(utf8_text(os->get_user_data_dir()), ".");
	settings->set_setting("application/config/name", "Demo");
	EXPECT_EQ(resolved(FileAccess::ACCESS_USERDATA, "user://save/user://x"), "./save/./x");
}

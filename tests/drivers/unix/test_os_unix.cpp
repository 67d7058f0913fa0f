#include "drivers/unix/os_unix.h"

#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "drivers/unix/file_access_unix_pipe.h"
#include "drivers/unix/ip_unix.h"
#include "core/string/print_string.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <dlfcn.h>
#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

// OS_Unix completed with the little a platform class adds.
class PosixTestOS : public OS_Unix {
public:
	void initialize() override {}
	void initialize_joypads() override {}
	void set_main_loop(MainLoop *p_main_loop) override {}
	void delete_main_loop() override {}
	void finalize() override {}
	bool check_internal_feature_support(const String &p_feature) override { return false; }
	String get_name() const override { return "Unix"; }
	String get_distribution_name() const override { return String(); }
	String get_version() const override { return String(); }
	MainLoop *get_main_loop() const override { return nullptr; }
};

class OSUnixTest : public CaptureTest {
protected:
	PosixTestOS *posix = nullptr;

	void SetUp() override {
		os = posix = new PosixTestOS;
		logger = memnew(CaptureLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
	}

	static List<String> args(std::initializer_list<const char *> p_args) {
		List<String> list;
		for (const char *arg : p_args) {
			list.push_back(String::from_utf8(arg));
		}
		return list;
	}

	// Blocks until the child has ended, leaving it for the OS to reap.
	static void wait_until_ended(OS::ProcessID p_pid) {
		siginfo_t info;
		while (waitid(P_PID, id_t(p_pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
		}
	}
};

static std::string os_unix_test_hex(const Vector<uint8_t> &p_bytes) {
	std::string text;
	char byte[4];
	for (int64_t i = 0; i < p_bytes.size(); i++) {
		snprintf(byte, sizeof(byte), i ? " %02X" : "%02X", p_bytes[i]);
		text += byte;
	}
	return text;
}

// Time ---------------------------------------------------------------------------------

TEST(OSUnixTimeZoneTest, BiasFromOffsetText) {
	const struct {
		const char *offset;
		int bias;
	} cases[] = {
		{ "+0530", 330 },
		{ "-0330", -210 },
		{ "-0500", -300 },
		{ "+0545", 345 },
		{ "+0000", 0 },
		{ "+1400", 840 },
		{ "-1200", -720 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(OS_Unix::parse_time_zone_bias(c.offset), c.bias) << c.offset;
	}
}

TEST_F(OSUnixTest, UtcDateTimeMatchesGmtime) {
	// Read the calendar time on both sides of the call: when the second did
	// not change in between, the fields must match gmtime_r exactly.
	for (int attempt = 0; attempt < 100; attempt++) {
		const time_t before = time(nullptr);
		const OS::DateTime dt = os->get_datetime(true);
		if (time(nullptr) != before) {
			continue;
		}
		struct tm parts;
		gmtime_r(&before, &parts);
		EXPECT_EQ(dt.year, parts.tm_year + 1900);
		EXPECT_EQ(dt.month, parts.tm_mon + 1);
		EXPECT_EQ(dt.day, parts.tm_mday);
		EXPECT_EQ(dt.weekday, parts.tm_wday);
		EXPECT_EQ(dt.hour, parts.tm_hour);
		EXPECT_EQ(dt.minute, parts.tm_min);
		EXPECT_EQ(dt.second, parts.tm_sec);
		EXPECT_FALSE(dt.dst);
		return;
	}
	FAIL() << "the clock never stood still for one call";
}

TEST_F(OSUnixTest, TicksNeverDecreaseAndUnixTimeIsNow) {
	uint64_t last = os->get_ticks_usec();
	for (int i = 0; i < 1000; i++) {
		const uint64_t now = os->get_ticks_usec();
		ASSERT_GE(now, last);
		last = now;
	}
	// Bracketed by the precise real-time clock: time() reads a coarse clock
	// that can lag a few milliseconds behind, across a second boundary.
	const auto realtime_seconds = [] {
		timespec ts;
		clock_gettime(CLOCK_REALTIME, &ts);
		return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
	};
	const double before = realtime_seconds();
	const double unix_time = os->get_unix_time();
	const double after = realtime_seconds();
	// gettimeofday keeps microseconds only, so allow that much below.
	EXPECT_GE(unix_time, before - 1e-6);
	EXPECT_LE(unix_time, after);
	EXPECT_EQ(take_err(), "");
}

// Processes ---------------------------------------------------------------------------------

TEST_F(OSUnixTest, ExecuteCapturesOutputWithArgumentsUnchanged) {
	String out;
	// Spaces, quotes, dollars and backslashes reach the program as given:
	// there is no shell in between.
	EXPECT_EQ(os->execute("/bin/echo", args({ "two words", "q\"$HOME\\;`x`" }), &out), 0);
	EXPECT_EQ(utf8_text(out), "two words q\"$HOME\\;`x`\n");

	out = String();
	EXPECT_EQ(os->execute("/bin/echo", args({ "caf\xc3\xa9" }), &out), 0);
	EXPECT_EQ(utf8_text(out), "caf\xc3\xa9\n");
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, ExecuteExitCodesAndStandardError) {
	const struct {
		const char *script;
		bool capture;
		bool read_stderr;
		int code;
		const char *output;
	} cases[] = {
		{ "exit 3", false, false, 3, "" },
		{ "echo out; echo err >&2; exit 4", true, false, 4, "out\n" },
		{ "echo out; echo err >&2; exit 4", true, true, 4, "out\nerr\n" },
		{ "printf 'caf\\351'", true, false, 0, "caf\xc3\xa9" }, // Not UTF-8: one code point per byte.
		{ "kill -9 $$", false, false, 9, "" }, // Killed by a signal: the raw wait status.
	};
	for (const auto &c : cases) {
		String out;
		EXPECT_EQ(os->execute("/bin/sh", args({ "-c", c.script }), c.capture ? &out : nullptr, c.read_stderr), c.code) << c.script;
		EXPECT_EQ(utf8_text(out), c.output) << c.script;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, ExecuteOfAMissingProgramEndsBySigkill) {
	String out;
	EXPECT_EQ(os->execute("/nonexistent/kx_program", args({ "a" }), &out, true), 9);
	EXPECT_EQ(utf8_text(out), "Could not create child process: /nonexistent/kx_program\n");
}

TEST_F(OSUnixTest, CreatedProcessExitCodeIsRemembered) {
	OS::ProcessID pid = 0;
	ASSERT_EQ(os->create_process("/bin/sh", args({ "-c", "exit 5" }), &pid), OK);
	ASSERT_GT(pid, 0);
	wait_until_ended(pid);
	EXPECT_EQ(os->get_process_exit_code(pid), 5);
	// Reaped now: the answers come from memory.
	EXPECT_FALSE(os->is_process_running(pid));
	EXPECT_EQ(os->get_process_exit_code(pid), 5);
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, KillEndsAndReapsTheChild) {
	OS::ProcessID pid = 0;
	ASSERT_EQ(os->create_process("/bin/sleep", args({ "600" }), &pid), OK);
	EXPECT_TRUE(os->is_process_running(pid));
	EXPECT_EQ(os->get_process_exit_code(pid), -1);
	EXPECT_EQ(os->kill(pid), OK);
	EXPECT_FALSE(os->is_process_running(pid));
	EXPECT_EQ(os->get_process_exit_code(pid), 9);
	EXPECT_EQ(take_err(), "");

	// Ids that name no single process are refused without signalling anyone.
	for (OS::ProcessID bad : { OS::ProcessID(0), OS::ProcessID(-1), OS::ProcessID(2147483647) }) {
		EXPECT_EQ(os->kill(bad), ERR_INVALID_PARAMETER) << bad;
	}
}

TEST_F(OSUnixTest, StateOfAProcessThatIsNoChild) {
	const OS::ProcessID self = os->get_process_id();
	EXPECT_EQ(self, OS::ProcessID(getpid()));
	EXPECT_FALSE(os->is_process_running(self));
	const std::string expected = "ERROR: The process " + std::to_string(self) + " does not exist or is not a child of the calling process.";
	EXPECT_EQ(single_report(take_err(), "_check_pid_is_running", "drivers/unix/os_unix.cpp"), expected);
	EXPECT_FALSE(os->is_process_running(-1));
	EXPECT_EQ(single_report(take_err(), "_check_pid_is_running", "drivers/unix/os_unix.cpp"), "ERROR: The process -1 does not exist or is not a child of the calling process.");
}

// Environment -------------------------------------------------------------------------------

TEST_F(OSUnixTest, EnvironmentSetGetUnset) {
	const String name = "KX_OS_UNIX_TEST_VAR";
	EXPECT_FALSE(os->has_environment(name));
	EXPECT_EQ(os->get_environment(name), String());

	os->set_environment(name, String::from_utf8("caf\xc3\xa9 = 1"));
	EXPECT_TRUE(os->has_environment(name));
	EXPECT_EQ(utf8_text(os->get_environment(name)), "caf\xc3\xa9 = 1");

	os->set_environment(name, String());
	EXPECT_TRUE(os->has_environment(name));
	EXPECT_EQ(os->get_environment(name), String());

	// Bytes that are not UTF-8 read as one code point each.
	setenv("KX_OS_UNIX_TEST_VAR", "caf\xe9", 1);
	EXPECT_EQ(utf8_text(os->get_environment(name)), "caf\xc3\xa9");

	os->unset_environment(name);
	EXPECT_FALSE(os->has_environment(name));
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, EnvironmentNamesMustBeNonEmptyWithoutEquals) {
	for (const char *bad : { "", "A=B" }) {
		os->set_environment(bad, "x");
		EXPECT_EQ(single_report(take_err(), "set_environment", "drivers/unix/os_unix.cpp"),
				std::string("ERROR: Invalid environment variable name '") + bad + "', cannot be empty or include '='.");
		os->unset_environment(bad);
		EXPECT_EQ(single_report(take_err(), "unset_environment", "drivers/unix/os_unix.cpp"),
				std::string("ERROR: Invalid environment variable name '") + bad + "', cannot be empty or include '='.");
	}
	EXPECT_FALSE(os->has_environment("A"));
}

TEST_F(OSUnixTest, HomeExpansionAndUserDataDir) {
	const char *saved = getenv("HOME");
	const std::string saved_home = saved ? saved : "";
	os->set_environment("HOME", "/home/ann");
	const struct {
		const char *path;
		const char *expanded;
	} cases[] = {
		{ "~/x/y", "/home/ann/x/y" },
		{ "~", "/home/ann" },
		{ "~user/x", "~user/x" },
		{ "a/~/b", "a/~/b" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8_text(os->expand_home_path(c.path)), c.expanded) << c.path;
	}
	// Variables: set ones are replaced once, unset or empty ones and "$"
	// without a name stay as written.
	os->set_environment("HOME", "/Users/ann");
	os->set_environment("KX_PROJ", "game");
	os->set_environment("KX_LOOP", "$KX_PROJ");
	os->set_environment("KX_EMPTY", "");
	unsetenv("KX_NOPE");
	const struct {
		const char *path;
		const char *expanded;
	} variables[] = {
		{ "~/$KX_PROJ/$KX_NOPE/x", "/Users/ann/game/$KX_NOPE/x" },
		{ "$", "$" },
		{ "a$1b", "a$1b" },
		{ "~user", "~user" },
		{ "$KX_LOOP/$KX_PROJ$", "$KX_PROJ/game$" },
		{ "$KX_EMPTY.$KX_PROJ", "$KX_EMPTY.game" },
		{ "x$_kx_unset/y", "x$_kx_unset/y" },
	};
	for (const auto &c : variables) {
		EXPECT_EQ(utf8_text(posix->expand_path_variables(c.path)), c.expanded) << c.path;
	}
	for (const char *name : { "KX_PROJ", "KX_LOOP", "KX_EMPTY" }) {
		os->unset_environment(name);
	}
	// The user data directory sits under the platform's data directory.
	EXPECT_EQ(utf8_text(os->get_user_data_dir_for("kelvo/app_userdata/[Demo]")), "./kelvo/app_userdata/[Demo]");
	if (saved) {
		setenv("HOME", saved_home.c_str(), 1);
	} else {
		unsetenv("HOME");
	}
}

TEST_F(OSUnixTest, LocaleComesFromLang) {
	const char *saved = getenv("LANG");
	const std::string saved_lang = saved ? saved : "";
	const struct {
		const char *lang; // nullptr: unset
		const char *locale;
	} cases[] = {
		{ nullptr, "en" },
		{ "C", "C" },
		{ "en_US.UTF-8", "en_US" },
		{ "de_DE", "de_DE" },
		{ "", "" },
	};
	for (const auto &c : cases) {
		if (c.lang) {
			setenv("LANG", c.lang, 1);
		} else {
			unsetenv("LANG");
		}
		EXPECT_EQ(utf8_text(os->get_locale()), c.locale) << (c.lang ? c.lang : "(unset)");
	}
	if (saved) {
		setenv("LANG", saved_lang.c_str(), 1);
	} else {
		unsetenv("LANG");
	}
}

TEST_F(OSUnixTest, WorkingDirectory) {
	const String start = os->get_cwd();
	ASSERT_FALSE(start.is_empty());
	EXPECT_EQ(os->set_cwd("/"), OK);
	EXPECT_EQ(utf8_text(os->get_cwd()), "/");
	EXPECT_EQ(os->set_cwd("/no/such/folder/kx"), ERR_CANT_OPEN);
	EXPECT_EQ(utf8_text(os->get_cwd()), "/");
	EXPECT_EQ(os->set_cwd(start), OK);
	EXPECT_EQ(os->get_cwd(), start);
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, MemoryInfoKeysAndFigures) {
	const Dictionary live = os->get_memory_info();
	ASSERT_EQ(live.size(), 4);
	const char *keys[] = { "physical", "free", "available", "stack" };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(utf8_text(String(live.keys()[i])), keys[i]);
	}
	EXPECT_GT(int64_t(live["physical"]), 0);

	const char *meminfo = "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    8000000 kB\nSwapTotal:       2000000 kB\nSwapFree:        1500000 kB\n";
	const Dictionary info = OS_Unix::memory_info_from_meminfo(meminfo, 8388608);
	EXPECT_EQ(int64_t(info["physical"]), int64_t(16000000) * 1024);
	EXPECT_EQ(int64_t(info["free"]), int64_t(8000000) * 1024);
	EXPECT_EQ(int64_t(info["available"]), int64_t(9500000) * 1024);
	EXPECT_EQ(int64_t(info["stack"]), 8388608);

	// Nothing readable: every figure stays -1, in the same order.
	const Dictionary unknown = OS_Unix::memory_info_from_meminfo(nullptr, 0);
	ASSERT_EQ(unknown.size(), 4);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(utf8_text(String(unknown.keys()[i])), keys[i]);
		EXPECT_EQ(int64_t(unknown[unknown.keys()[i]]), -1);
	}
	EXPECT_EQ(take_err(), "");
}

// Dynamic libraries ---------------------------------------------------------------------------

TEST_F(OSUnixTest, OpensASystemLibraryAndResolvesSymbols) {
	// Where the C math library this test runs with lives.
	Dl_info info;
	double (*cos_address)(double) = &::cos;
	ASSERT_NE(dladdr((void *)cos_address, &info), 0);
	const String libm = String::from_utf8(info.dli_fname);
	ASSERT_TRUE(libm.is_absolute_path()) << info.dli_fname;

	void *library = nullptr;
	String resolved;
	OS::LibraryOpenData data;
	data.resolved_path = &resolved;
	ASSERT_EQ(os->open_dynamic_library(libm, library, &data), OK);
	ASSERT_NE(library, nullptr);
	EXPECT_EQ(resolved, libm);

	void *symbol = nullptr;
	ASSERT_EQ(os->get_dynamic_library_symbol_handle(library, "cos", symbol), OK);
	EXPECT_EQ(((double (*)(double))symbol)(0.0), 1.0);
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(os->get_dynamic_library_symbol_handle(library, "kx_no_such_symbol", symbol, true), ERR_CANT_RESOLVE);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(os->get_dynamic_library_symbol_handle(library, "kx_no_such_symbol", symbol), ERR_CANT_RESOLVE);
	const std::string line = single_report(take_err(), "get_dynamic_library_symbol_handle", "drivers/unix/os_unix.cpp");
	EXPECT_EQ(line.rfind("ERROR: Can't resolve symbol kx_no_such_symbol. Error: ", 0), 0u) << line;
	EXPECT_EQ(line.back(), '.');

	EXPECT_EQ(os->close_dynamic_library(library), OK);
}

TEST_F(OSUnixTest, DynamicLibraryThatIsMissingOrNoLibrary) {
	void *library = nullptr;
	EXPECT_EQ(os->open_dynamic_library("kx_missing_library.so", library), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(single_report(take_err(), "open_dynamic_library", "drivers/unix/os_unix.cpp"),
			"ERROR: Can't open dynamic library, file not found: 'kx_missing_library.so'.");

	char path[] = "/tmp/kx_not_a_library_XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, "text", 4), 4);
	close(fd);
	EXPECT_EQ(os->open_dynamic_library(path, library), ERR_CANT_OPEN);
	const std::string line = single_report(take_err(), "open_dynamic_library", "drivers/unix/os_unix.cpp");
	EXPECT_EQ(line.rfind(std::string("ERROR: Can't open dynamic library: ") + path + ". Error: ", 0), 0u) << line;
	unlink(path);
}

// Text encodings --------------------------------------------------------------------------------

TEST_F(OSUnixTest, StringToMultibyte) {
	const struct {
		const char *encoding;
		const char *text;
		const char *bytes;
	} cases[] = {
		{ "UTF-16LE", "Hi", "48 00 69 00" },
		{ "ISO-8859-1", "caf\xc3\xa9", "63 61 66 E9" },
		{ "UTF-8", "\xc3\xa9", "C3 A9" },
		{ "UTF-32BE", "\xf0\x9f\x98\x80", "00 01 F6 00" },
		{ "UTF-16LE", "", "" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(os_unix_test_hex(os->string_to_multibyte(c.encoding, String::from_utf8(c.text))), c.bytes) << c.encoding;
	}
	// Output four times the input: the buffer grows until it all fits.
	String long_text;
	for (int i = 0; i < 1000; i++) {
		long_text += "a";
	}
	const Vector<uint8_t> wide = os->string_to_multibyte("UTF-32LE", long_text);
	ASSERT_EQ(wide.size(), 4000);
	EXPECT_EQ(os->multibyte_to_string("UTF-32LE", wide), long_text);
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, MultibyteToString) {
	const struct {
		const char *encoding;
		Vector<uint8_t> bytes;
		const char *text;
	} cases[] = {
		{ "ISO-8859-1", { 0xE9 }, "\xc3\xa9" }, // One byte out before any input is consumed.
		{ "UTF-16LE", { 0x48, 0x00, 0x69, 0x00 }, "Hi" },
		{ "ISO-8859-1", {}, "" },
		{ "UTF-8", { 0xE2, 0x82, 0xAC }, "\xe2\x82\xac" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8_text(os->multibyte_to_string(c.encoding, c.bytes)), c.text) << c.encoding;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(OSUnixTest, ConversionFailures) {
	EXPECT_EQ(os->multibyte_to_string("KX-NO-SUCH-CHARSET", { 0x41 }), String());
	EXPECT_EQ(single_report(take_err(), "multibyte_to_string", "drivers/unix/os_unix.cpp"), "ERROR: Conversion failed: Unknown encoding");
	EXPECT_TRUE(os->string_to_multibyte("KX-NO-SUCH-CHARSET", "A").is_empty());
	EXPECT_EQ(single_report(take_err(), "string_to_multibyte", "drivers/unix/os_unix.cpp"), "ERROR: Conversion failed: Unknown encoding");

	const std::string stopped = "ERROR: Conversion failed: " + std::to_string(EILSEQ) + " - " + strerror(EILSEQ);
	EXPECT_EQ(os->multibyte_to_string("UTF-8", { 0x41, 0xFF }), String());
	EXPECT_EQ(single_report(take_err(), "multibyte_to_string", "drivers/unix/os_unix.cpp"), stopped);
	EXPECT_TRUE(os->string_to_multibyte("ASCII", String::from_utf8("caf\xc3\xa9")).is_empty());
	EXPECT_EQ(single_report(take_err(), "string_to_multibyte", "drivers/unix/os_unix.cpp"), stopped);
}

// Standard input ---------------------------------------------------------------------------

TEST_F(OSUnixTest, StandardInputLinesBytesAndKind) {
	char path[] = "/tmp/kx_stdin_XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	const char input[] = "abc\r\ncaf\xc3\xa9\nxyz";
	ASSERT_EQ(write(fd, input, sizeof(input) - 1), ssize_t(sizeof(input) - 1));
	close(fd);

	ASSERT_NE(freopen(path, "r", stdin), nullptr);
	EXPECT_EQ(os->get_stdin_type(), OS::STD_HANDLE_FILE);
	EXPECT_EQ(utf8_text(os->read_string_from_stdin(1024)), "abc");
	EXPECT_EQ(utf8_text(os->read_string_from_stdin(1024)), "caf\xc3\xa9");
	const Vector<uint8_t> rest = os->read_buffer_from_stdin(16);
	ASSERT_EQ(rest.size(), 3);
	EXPECT_EQ(memcmp(rest.ptr(), "xyz", 3), 0);
	EXPECT_EQ(os->read_string_from_stdin(1024), String()); // End of input.
	EXPECT_TRUE(os->read_buffer_from_stdin(4).is_empty());

	// A character device that is no terminal is of no known kind.
	ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
	EXPECT_EQ(os->get_stdin_type(), OS::STD_HANDLE_UNKNOWN);
	unlink(path);
	EXPECT_EQ(take_err(), "");
}

// Entropy ---------------------------------------------------------------------------------------

TEST_F(OSUnixTest, EntropyFillsTheBuffer) {
	uint8_t first[64] = {};
	uint8_t second[64] = {};
	ASSERT_EQ(os->get_entropy(first, sizeof(first)), OK);
	ASSERT_EQ(os->get_entropy(second, sizeof(second)), OK);
	const uint8_t zero[64] = {};
	EXPECT_NE(memcmp(first, zero, sizeof(first)), 0);
	EXPECT_NE(memcmp(first, second, sizeof(first)), 0);
}

// Core start-up ------------------------------------------------------------------------

TEST_F(OSUnixTest, InitializeCoreInstallsTheFileKinds) {
	FileAccess::CreateFunc saved[FileAccess::ACCESS_MAX];
	for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
		saved[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
		FileAccess::set_create_func(FileAccess::AccessType(i), nullptr);
	}
	EXPECT_TRUE(FileAccess::create(FileAccess::ACCESS_FILESYSTEM).is_null());
	EXPECT_NE(take_err().find("ERROR: Parameter \"create_func[p_access]\" is null."), std::string::npos);

	posix->initialize_core();
	for (FileAccess::AccessType access : { FileAccess::ACCESS_RESOURCES, FileAccess::ACCESS_USERDATA, FileAccess::ACCESS_FILESYSTEM }) {
		Ref<FileAccess> f = FileAccess::create(access);
		EXPECT_TRUE(Object::cast_to<FileAccessUnix>(f.ptr()) != nullptr) << access;
	}
	Ref<FileAccess> pipe = FileAccess::create(FileAccess::ACCESS_PIPE);
	EXPECT_TRUE(Object::cast_to<FileAccessUnixPipe>(pipe.ptr()) != nullptr);
	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_TRUE(Object::cast_to<DirAccessUnix>(dir.ptr()) != nullptr);
	// Core registration's IP object is the POSIX one from now on.
	IP *ip = IP::create();
	EXPECT_TRUE(Object::cast_to<IPUnix>(ip) != nullptr);
	EXPECT_EQ(IP::get_singleton(), ip);
	memdelete(ip);
	IP::set_create_function(nullptr);
	for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
		FileAccess::set_create_func(FileAccess::AccessType(i), saved[i]);
	}
	for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
		DirAccess::set_creator(DirAccess::AccessType(i), nullptr);
	}
}

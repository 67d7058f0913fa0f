#include "platform/linux/os_linux.h"

#include "core/io/file_access.h"
#include "drivers/unix/file_access_unix.h"
#include "drivers/unix/syslog_logger.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Keeps the tests' reports out of the host's system log.
class QuietSysLog : public ::testing::Environment {
	static void discard(int, const char *) {}

public:
	void SetUp() override { SysLogLogger::sink = discard; }
};
const ::testing::Environment *const quiet_syslog = ::testing::AddGlobalTestEnvironment(new QuietSysLog);

// Sets an environment variable for one scope and restores it after.
class ScopedEnv {
	std::string name;
	bool had = false;
	std::string old;

public:
	ScopedEnv(const char *p_name, const char *p_value) :
			name(p_name) {
		const char *current = getenv(p_name);
		had = current != nullptr;
		old = had ? current : "";
		if (p_value) {
			setenv(p_name, p_value, 1);
		} else {
			unsetenv(p_name);
		}
	}
	~ScopedEnv() {
		if (had) {
			setenv(name.c_str(), old.c_str(), 1);
		} else {
			unsetenv(name.c_str());
		}
	}
};

} // namespace

TEST(OSLinuxTest, DataDirFollowsTheXdgRules) {
	OS_Linux os;
	const struct {
		const char *xdg;
		const char *home;
		const char *dir;
	} cases[] = {
		{ "/data/xdg", "/home/ann", "/data/xdg" },
		{ nullptr, "/home/ann", "/home/ann/.local/share" },
		{ "", "/home/ann", "/home/ann/.local/share" },
		{ nullptr, nullptr, "." },
	};
	for (const auto &c : cases) {
		ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
		ScopedEnv home("HOME", c.home);
		EXPECT_EQ(utf8_text(os.get_data_dir()), c.dir);
		EXPECT_EQ(utf8_text(os.get_user_data_dir_for("kelvo/app_userdata/Demo")), std::string(c.dir) + "/kelvo/app_userdata/Demo");
	}
}

TEST(OSLinuxTest, InitializeInstallsThePosixFileAccess) {
	OS_Linux os;
	EXPECT_EQ(utf8_text(os.get_name()), "Linux");
	EXPECT_TRUE(os.has_feature("pc"));
	os.initialize();
	Ref<FileAccess> f = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	ASSERT_TRUE(f.is_valid());
	EXPECT_TRUE(Object::cast_to<FileAccessUnix>(f.ptr()) != nullptr);
	os.finalize();
}

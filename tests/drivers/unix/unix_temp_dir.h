#pragma once

// Test support for the POSIX file and directory tests: a fresh directory
// under /tmp for each test, removed with everything in it afterwards, and
// small helpers to make and read files there without the engine.

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class UnixTempDir {
	static int _remove_entry(const char *p_path, const struct stat *, int, struct FTW *) {
		return ::remove(p_path);
	}

public:
	std::string path;

	UnixTempDir() {
		char name[] = "/tmp/kelvo_test_XXXXXX";
		const char *made = mkdtemp(name);
		path = made ? made : "";
	}
	~UnixTempDir() {
		if (!path.empty()) {
			nftw(path.c_str(), _remove_entry, 16, FTW_DEPTH | FTW_PHYS);
		}
	}

	std::string operator/(const std::string &p_name) const { return path + "/" + p_name; }

	static void write(const std::string &p_path, const std::string &p_content, mode_t p_mode = 0644) {
		const int fd = ::open(p_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, p_mode);
		if (fd >= 0) {
			(void)!::write(fd, p_content.data(), p_content.size());
			::close(fd);
			chmod(p_path.c_str(), p_mode);
		}
	}
	static std::string read(const std::string &p_path) {
		std::string content;
		FILE *f = fopen(p_path.c_str(), "rb");
		if (f) {
			char buffer[4096];
			size_t got;
			while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
				content.append(buffer, got);
			}
			fclose(f);
		}
		return content;
	}
	static bool exists(const std::string &p_path) {
		struct stat st;
		return lstat(p_path.c_str(), &st) == 0;
	}
};

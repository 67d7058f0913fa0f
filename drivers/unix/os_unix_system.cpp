// The small system services of the POSIX layer: the working directory, the
// locale, memory figures and path expansion.

#include "drivers/unix/os_unix.h"

#include "core/variant/dictionary.h"
#include "drivers/unix/unix_native_text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

Error OS_Unix::set_cwd(const String &p_cwd) {
	return chdir(p_cwd.utf8().get_data()) == 0 ? OK : ERR_CANT_OPEN;
}

String OS_Unix::get_cwd() const {
	char real_current_dir_name[2048];
	ERR_FAIL_NULL_V(getcwd(real_current_dir_name, 2048), ".");
	return os_unix_detail::decode_system_text(real_current_dir_name, strlen(real_current_dir_name));
}

String OS_Unix::get_locale() const {
	if (!has_environment("LANG")) {
		return "en";
	}
	const String locale = get_environment("LANG");
	const int dot = locale.find_char('.');
	return dot >= 0 ? locale.substr(0, dot) : locale;
}

namespace {

// The value in kB of one "Name:   1234 kB" line of /proc/meminfo, or -1.
int64_t meminfo_field(const char *p_meminfo, const char *p_name) {
	const size_t name_length = strlen(p_name);
	for (const char *line = p_meminfo; line && *line;) {
		if (strncmp(line, p_name, name_length) == 0 && line[name_length] == ':') {
			long long kib = 0;
			if (sscanf(line + name_length + 1, "%lld", &kib) == 1 && kib >= 0) {
				return int64_t(kib);
			}
			return -1;
		}
		line = strchr(line, '\n');
		if (line) {
			line++;
		}
	}
	return -1;
}

} // namespace

Dictionary OS_Unix::memory_info_from_meminfo(const char *p_meminfo, uint64_t p_stack_limit) {
	Dictionary info;
	info[String("physical")] = -1;
	info[String("free")] = -1;
	info[String("available")] = -1;
	info[String("stack")] = -1;

	const int64_t total = p_meminfo ? meminfo_field(p_meminfo, "MemTotal") : -1;
	const int64_t available = p_meminfo ? meminfo_field(p_meminfo, "MemAvailable") : -1;
	const int64_t swap_free = p_meminfo ? meminfo_field(p_meminfo, "SwapFree") : -1;
	if (total > 0) {
		info[String("physical")] = total * 1024;
	}
	if (available >= 0) {
		info[String("free")] = available * 1024;
		const int64_t with_swap = (available + (swap_free > 0 ? swap_free : 0)) * 1024;
		if (with_swap != 0) {
			info[String("available")] = with_swap;
		}
	}
	if (p_stack_limit != 0) {
		info[String("stack")] = int64_t(p_stack_limit);
	}
	return info;
}

Dictionary OS_Unix::get_memory_info() const {
	// /proc/meminfo is a few kilobytes; anything past the buffer holds no
	// field read here.
	char meminfo[8192];
	const char *text = nullptr;
	FILE *f = fopen("/proc/meminfo", "r");
	if (f) {
		const size_t got = fread(meminfo, 1, sizeof(meminfo) - 1, f);
		fclose(f);
		meminfo[got] = '\0';
		text = meminfo;
	}
	if (!text) {
		ERR_PRINT("Could not read /proc/meminfo.");
	}
	struct rlimit stack_limit = {};
	const uint64_t stack = getrlimit(RLIMIT_STACK, &stack_limit) == 0 ? uint64_t(stack_limit.rlim_cur) : 0;
	return memory_info_from_meminfo(text, stack);
}

String OS_Unix::expand_path_variables(const String &p_path) const {
	String path = p_path;
	if (path == "~" || path.begins_with("~/")) {
		const String home = get_environment("HOME");
		if (!home.is_empty()) {
			path = home + path.substr(1);
		}
	}

	auto is_name_start = [](char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
	auto is_name_char = [&](char32_t c) { return is_name_start(c) || (c >= '0' && c <= '9'); };

	int from = 0;
	while (true) {
		const int dollar = path.find_char('$', from);
		if (dollar < 0 || dollar + 1 >= path.length()) {
			break;
		}
		if (!is_name_start(path[dollar + 1])) {
			from = dollar + 1;
			continue;
		}
		int end = dollar + 1;
		while (end < path.length() && is_name_char(path[end])) {
			end++;
		}
		const String value = get_environment(path.substr(dollar + 1, end - dollar - 1));
		if (value.is_empty()) {
			from = end;
		} else {
			path = path.substr(0, dollar) + value + path.substr(end);
			from = dollar + value.length();
		}
	}
	return path;
}

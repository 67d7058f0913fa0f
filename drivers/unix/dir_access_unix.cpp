#include "drivers/unix/dir_access_unix.h"

#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "drivers/unix/unix_native_text.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

// The process's working directory, decoded.
static bool _get_cwd(String &r_dir) {
	char real_current_dir_name[2048];
	ERR_FAIL_NULL_V(getcwd(real_current_dir_name, 2048), false);
	r_dir = os_unix_detail::decode_system_text(real_current_dir_name, strlen(real_current_dir_name));
	return true;
}

// Whether p_path is p_root itself or lies below it (a sibling such as /p2 of
// the root /p does not).
static bool _is_within(const String &p_path, const String &p_root) {
	if (p_root.ends_with("/")) {
		return p_path.begins_with(p_root) || p_path + "/" == p_root;
	}
	return p_path == p_root || p_path.begins_with(p_root + "/");
}

// The fully resolved form of an existing path; empty when it cannot be had.
static String _real_path(const String &p_path) {
	char *real = realpath(p_path.utf8().get_data(), nullptr);
	if (!real) {
		return String();
	}
	const String ret = os_unix_detail::decode_system_text(real, strlen(real));
	free(real);
	return ret;
}

String DirAccessUnix::resolve_path(const String &p_path) const {
	return DirAccess::resolve_path(p_path).simplify_path();
}

String DirAccessUnix::decode_entry_name(const char *p_name, int p_len) const {
	return os_unix_detail::decode_system_text(p_name, size_t(p_len));
}

bool DirAccessUnix::is_hidden_entry(const String &p_name) const {
	return p_name != "." && p_name != ".." && p_name.begins_with(".");
}

// Listing -----------------------------------------------------------------------

Error DirAccessUnix::list_dir_begin() {
	list_dir_end();
	dir_stream = opendir(current_dir.utf8().get_data());
	return dir_stream ? OK : ERR_CANT_OPEN;
}

String DirAccessUnix::read_next_entry() {
	if (!dir_stream) {
		return String();
	}
	dirent *entry = readdir(dir_stream);
	if (entry == nullptr) {
		list_dir_end();
		return String();
	}

	const String fname = decode_entry_name(entry->d_name, int(strlen(entry->d_name)));
	if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
		// Links count by what they point to.
		const String f = current_dir.path_join(fname);
		struct stat flags = {};
		_cisdir = stat(f.utf8().get_data(), &flags) == 0 && S_ISDIR(flags.st_mode);
	} else {
		_cisdir = entry->d_type == DT_DIR;
	}
	_cishidden = is_hidden_entry(fname);
	return fname;
}

void DirAccessUnix::list_dir_end() {
	if (dir_stream) {
		closedir(dir_stream);
	}
	dir_stream = nullptr;
	_cisdir = false;
}

// Drives ---------------------------------------------------------------------------

static void _add_drive(Vector<String> &r_list, const String &p_drive) {
	if (!p_drive.is_empty() && r_list.find(p_drive) < 0) {
		r_list.push_back(p_drive);
	}
}

// The folders of the GTK bookmarks file: lines "file://<uri> [label]".
static void _add_bookmarks(Vector<String> &r_list, const char *p_home) {
	const String path = os_unix_detail::decode_system_text(p_home, strlen(p_home)) + "/.config/gtk-3.0/bookmarks";
	FILE *fd = fopen(path.utf8().get_data(), "r");
	if (!fd) {
		return;
	}
	// Lines are read whole, however long, so a long line's tail never
	// passes for a line of its own.
	char *line = nullptr;
	size_t capacity = 0;
	ssize_t len;
	while ((len = getline(&line, &capacity, fd)) >= 0) {
		if (len < 7 || strncmp(line, "file://", 7) != 0) {
			continue;
		}
		const String rest = os_unix_detail::decode_system_text(line + 7, size_t(len - 7)).strip_edges();
		if (rest.is_empty()) {
			continue;
		}
		int end = 0;
		while (end < rest.length() && rest[end] > 32) {
			end++;
		}
		_add_drive(r_list, rest.substr(0, end).uri_file_decode());
	}
	free(line);
	fclose(fd);
}

Vector<String> DirAccessUnix::_get_drives() {
	Vector<String> list;
	list.push_back("/");
	const char *home = getenv("HOME");
	if (home) {
		_add_drive(list, os_unix_detail::decode_system_text(home, strlen(home)));
		_add_bookmarks(list, home);
		// The OS layer's desktop folder; its base answer "." is no folder.
		const String desktop = OS::get_singleton() ? OS::get_singleton()->get_system_dir(0, true) : String();
		if (desktop.is_absolute_path()) {
			_add_drive(list, desktop);
		}
	}
	if (list.size() > 1) {
		list.sort();
	}
	return list;
}

int DirAccessUnix::count_drives() {
	return int(_get_drives().size());
}

String DirAccessUnix::drive_name_at(int p_drive) {
	const Vector<String> list = _get_drives();
	ERR_FAIL_INDEX_V(p_drive, list.size(), String());
	return list[p_drive];
}

int DirAccessUnix::get_current_drive() {
	int drive = 0;
	int max_length = -1;
	const String path = get_current_dir().to_lower();
	for (int i = 0; i < count_drives(); i++) {
		const String d = drive_name_at(i).to_lower();
		if (max_length < d.length() && path.begins_with(d)) {
			max_length = d.length();
			drive = i;
		}
	}
	return drive;
}

// Moving and showing the current directory ---------------------------------------------

Error DirAccessUnix::change_dir(String p_dir) {
	p_dir = resolve_path(p_dir);

	String try_dir;
	if (p_dir.is_absolute_path()) {
		try_dir = p_dir;
	} else {
		try_dir = current_dir.path_join(p_dir).simplify_path();
	}

	// The candidate is tested in place: the process's working directory never
	// moves, so other threads resolving relative paths are not disturbed.
	struct stat st;
	const CharString try_utf8 = try_dir.utf8();
	if (stat(try_utf8.get_data(), &st) != 0 || !S_ISDIR(st.st_mode) || access(try_utf8.get_data(), X_OK) != 0) {
		return ERR_INVALID_PARAMETER;
	}

	// Resource and user-data objects stay inside their root; a move out of it
	// is ignored.
	const String root = root_directory();
	if (!root.is_empty() && !_is_within(try_dir, root)) {
		const String real = _real_path(try_dir);
		const String real_root = _real_path(root);
		if (!_is_within(real, root) && (real_root.is_empty() || !_is_within(real, real_root))) {
			try_dir = current_dir;
		}
	}

	current_dir = try_dir;
	return OK;
}

String DirAccessUnix::get_current_dir(bool p_include_drive) const {
	const String base = root_directory();
	if (!base.is_empty()) {
		String bd = current_dir.replace_first(base, "");
		if (bd.begins_with("/")) {
			return get_root_prefix() + bd.substr(1);
		}
		return get_root_prefix() + bd;
	}
	return current_dir;
}

// Entries -----------------------------------------------------------------------------

// A relative path against the current directory in its root-relative form,
// then mapped to a native path.
#define NATIVE_FROM_CURRENT(m_path)             \
	if (m_path.is_relative_path()) {           \
		m_path = get_current_dir().path_join(m_path); \
	}                                           \
	m_path = resolve_path(m_path)

Error DirAccessUnix::make_dir(String p_dir) {
	NATIVE_FROM_CURRENT(p_dir);
	if (mkdir(p_dir.utf8().get_data(), S_IRWXU | S_IRWXG | S_IROTH | S_IXOTH) == 0) {
		return OK;
	}
	return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
}

bool DirAccessUnix::file_exists(String p_file) {
	if (p_file.is_relative_path()) {
		p_file = current_dir.path_join(p_file);
	}
	p_file = resolve_path(p_file);
	struct stat flags = {};
	return stat(p_file.utf8().get_data(), &flags) == 0 && !S_ISDIR(flags.st_mode);
}

bool DirAccessUnix::dir_exists(String p_dir) {
	NATIVE_FROM_CURRENT(p_dir);
	struct stat flags = {};
	return stat(p_dir.utf8().get_data(), &flags) == 0 && S_ISDIR(flags.st_mode);
}

bool DirAccessUnix::is_path_readable(const String &p_path) {
	String path = p_path;
	NATIVE_FROM_CURRENT(path);
	return access(path.utf8().get_data(), R_OK) == 0;
}

bool DirAccessUnix::is_path_writable(const String &p_path) {
	String path = p_path;
	NATIVE_FROM_CURRENT(path);
	return access(path.utf8().get_data(), W_OK) == 0;
}

uint64_t DirAccessUnix::get_space_left() {
	struct statvfs vfs;
	if (statvfs(current_dir.utf8().get_data(), &vfs) != 0) {
		return 0;
	}
	return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

// Drops one trailing "/" so a link or entry is named, not what it points to.
static String _without_trailing_slash(const String &p_path) {
	return p_path.ends_with("/") ? p_path.substr(0, p_path.length() - 1) : p_path;
}

Error DirAccessUnix::rename(String p_path, String p_new_path) {
	NATIVE_FROM_CURRENT(p_path);
	NATIVE_FROM_CURRENT(p_new_path);
	p_path = _without_trailing_slash(p_path);
	p_new_path = _without_trailing_slash(p_new_path);

	if (::rename(p_path.utf8().get_data(), p_new_path.utf8().get_data()) == 0) {
		return OK;
	}
	if (errno == EXDEV) {
		// Across file systems: copy, then remove the source.
		const Error err = copy(p_path, p_new_path);
		if (err != OK) {
			return err;
		}
		return remove(p_path);
	}
	return FAILED;
}

Error DirAccessUnix::remove(String p_path) {
	NATIVE_FROM_CURRENT(p_path);
	p_path = _without_trailing_slash(p_path);
	const CharString path = p_path.utf8();
	struct stat flags = {};
	if (lstat(path.get_data(), &flags) != 0) {
		return FAILED;
	}
	const int err = S_ISDIR(flags.st_mode) ? rmdir(path.get_data()) : unlink(path.get_data());
	return err == 0 ? OK : FAILED;
}

bool DirAccessUnix::is_link(String p_file) {
	NATIVE_FROM_CURRENT(p_file);
	p_file = _without_trailing_slash(p_file);
	struct stat flags = {};
	return lstat(p_file.utf8().get_data(), &flags) == 0 && S_ISLNK(flags.st_mode);
}

String DirAccessUnix::read_link(String p_file) {
	NATIVE_FROM_CURRENT(p_file);
	p_file = _without_trailing_slash(p_file);
	return unix_read_link(p_file.utf8().get_data());
}

Error DirAccessUnix::create_link(String p_source, String p_target) {
	NATIVE_FROM_CURRENT(p_target);
	// A relative source stays relative to the link's folder.
	p_source = resolve_path(p_source);
	return symlink(p_source.utf8().get_data(), p_target.utf8().get_data()) == 0 ? OK : FAILED;
}

#undef NATIVE_FROM_CURRENT

bool DirAccessUnix::is_equivalent(const String &p_path_a, const String &p_path_b) const {
	struct stat st_a;
	struct stat st_b;
	if (stat(resolve_path(p_path_a).utf8().get_data(), &st_a) != 0 || stat(resolve_path(p_path_b).utf8().get_data(), &st_b) != 0) {
		return p_path_a == p_path_b;
	}
	return st_a.st_dev == st_b.st_dev && st_a.st_ino == st_b.st_ino;
}

uint64_t DirAccessUnix::get_modified_time(String p_file) {
	if (p_file.is_relative_path()) {
		p_file = current_dir.path_join(p_file);
	}
	p_file = resolve_path(p_file);
	struct stat flags = {};
	if (stat(p_file.utf8().get_data(), &flags) == 0) {
		return uint64_t(flags.st_mtime);
	}
	ERR_FAIL_V(0);
}

DirAccessUnix::DirAccessUnix() {
	_get_cwd(current_dir);
	change_dir(current_dir);
}

DirAccessUnix::~DirAccessUnix() {
	list_dir_end();
}

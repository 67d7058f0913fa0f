#include "drivers/unix/file_access_unix.h"

#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"
#include "drivers/unix/unix_native_text.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

void FileAccessUnix::check_errors(bool p_write) const {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");

	last_error = OK;
	if (ferror(f)) {
		if (p_write) {
			last_error = ERR_FILE_CANT_WRITE;
			return;
		}
		last_error = ERR_FILE_CANT_READ;
	}
	if (!p_write && feof(f)) {
		last_error = ERR_FILE_EOF;
	}
}

Error FileAccessUnix::open_internal(const String &p_path, int p_mode_flags) {
	_close();

	requested_path = p_path;
	native_path = resolve_path(p_path);
	ERR_FAIL_COND_V_MSG(f, ERR_ALREADY_IN_USE, "File is already in use.");

	const char *mode_string;
	switch (p_mode_flags) {
		case READ:
			mode_string = "rb";
			break;
		case WRITE:
			mode_string = "wb";
			break;
		case READ_WRITE:
			mode_string = "rb+";
			break;
		case WRITE_READ:
			mode_string = "wb+";
			break;
		default:
			return ERR_INVALID_PARAMETER;
	}

	const CharString path_utf8 = native_path.utf8();
	struct stat st;
	if (stat(path_utf8.get_data(), &st) == 0 && !S_ISREG(st.st_mode)) {
		return ERR_FILE_CANT_OPEN;
	}

	if (save_and_swap_enabled && p_mode_flags == WRITE) {
		// The swap replaces what a link points to, so the link stays a link.
		String target = native_path;
		struct stat lst;
		if (lstat(path_utf8.get_data(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
			const String link = unix_read_link(path_utf8.get_data());
			if (!link.is_empty()) {
				target = link.is_absolute_path() ? link : native_path.get_base_dir().path_join(link);
			}
		}

		CharString temp_name = (native_path + "-XXXXXX").utf8();
		const int fd = mkstemp(temp_name.ptrw());
		if (fd < 0) {
			last_error = ERR_FILE_CANT_OPEN;
			return last_error;
		}
		struct stat target_st;
		const mode_t permissions = stat(target.utf8().get_data(), &target_st) == 0 ? (target_st.st_mode & 07777) : 0644;
		fchmod(fd, permissions);

		native_path = os_unix_detail::decode_system_text(temp_name.get_data(), size_t(temp_name.length()));
		f = fdopen(fd, mode_string);
		if (f == nullptr) {
			unlink(temp_name.get_data());
			::close(fd);
			last_error = ERR_FILE_CANT_OPEN;
			return last_error;
		}
		swap_target = target;
		swap_write_failed = false;
	} else {
		f = fopen(path_utf8.get_data(), mode_string);
	}

	if (f == nullptr) {
		last_error = errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
		return last_error;
	}

	// Processes the engine starts must not inherit the descriptor.
	const int fd = fileno(f);
	if (fd != -1) {
		const int flags = fcntl(fd, F_GETFD);
		fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
	}

	last_error = OK;
	open_mode = p_mode_flags;
	return OK;
}

void FileAccessUnix::_close() {
	if (!f) {
		return;
	}
	const bool closed = fclose(f) == 0;
	f = nullptr;

	if (swap_target.is_empty()) {
		return;
	}
	const CharString temp_name = native_path.utf8();
	const CharString target = swap_target.utf8();
	swap_target = String();
	// Only a complete file may replace the target: after a failed write or
	// close the target keeps its old content and the partial file goes.
	if (!closed || swap_write_failed) {
		unlink(temp_name.get_data());
		last_error = ERR_FILE_CANT_WRITE;
		return;
	}
	const int rename_error = rename(temp_name.get_data(), target.get_data());
	if (rename_error != 0) {
		// The save did not happen: get_error after the close says so.
		last_error = ERR_FILE_CANT_WRITE;
	}
	ERR_FAIL_COND(rename_error != 0);
}

void FileAccessUnix::seek(uint64_t p_position) {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	if (fseeko(f, off_t(p_position), SEEK_SET)) {
		check_errors();
	}
}

void FileAccessUnix::seek_end(int64_t p_position) {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	if (fseeko(f, off_t(p_position), SEEK_END)) {
		check_errors();
	}
}

uint64_t FileAccessUnix::get_position() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const int64_t pos = ftello(f);
	if (pos < 0) {
		check_errors();
		ERR_FAIL_V(0);
	}
	return uint64_t(pos);
}

uint64_t FileAccessUnix::get_length() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const int64_t pos = ftello(f);
	ERR_FAIL_COND_V(pos < 0, 0);
	ERR_FAIL_COND_V(fseeko(f, 0, 2), 0);
	const int64_t size = ftello(f);
	ERR_FAIL_COND_V(size < 0, 0);
	ERR_FAIL_COND_V(fseeko(f, pos, 0), 0);
	return uint64_t(size);
}

bool FileAccessUnix::eof_reached() const {
	// A closed object has nothing more to read.
	return f == nullptr || feof(f);
}

uint64_t FileAccessUnix::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_NULL_V_MSG(f, -1, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	if (p_length == 0) {
		return 0;
	}
	const uint64_t read = fread(p_dst, 1, p_length, f);
	check_errors();
	return read;
}

Error FileAccessUnix::resize(int64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, FAILED, "File must be opened before use.");
	// Buffered writes would land after the new end once they reach the file.
	if (fflush(f) != 0) {
		return ERR_FILE_CANT_WRITE;
	}
	if (ftruncate(fileno(f), off_t(p_length)) == 0) {
		return OK;
	}
	switch (errno) {
		case EBADF:
			return ERR_FILE_CANT_OPEN;
		case EINVAL:
			return ERR_INVALID_PARAMETER;
		case EFBIG:
			return ERR_OUT_OF_MEMORY;
		default:
			return FAILED;
	}
}

void FileAccessUnix::flush() {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	if (fflush(f) != 0 && !swap_target.is_empty()) {
		swap_write_failed = true;
	}
}

bool FileAccessUnix::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, false, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	if (p_length == 0) {
		return true;
	}
	const bool ok = fwrite(p_src, 1, p_length, f) == p_length;
	check_errors(true);
	if (!ok) {
		swap_write_failed = true;
	}
	return ok;
}

bool FileAccessUnix::file_exists(const String &p_path) {
	const CharString filename = resolve_path(p_path).utf8();
	struct stat st;
	if (stat(filename.get_data(), &st) != 0) {
		return false;
	}
	if (access(filename.get_data(), F_OK) != 0) {
		return false;
	}
	return S_ISREG(st.st_mode);
}

uint64_t FileAccessUnix::_get_modified_time(const String &p_file) {
	const CharString file = resolve_path(p_file).utf8();
	struct stat st;
	if (stat(file.get_data(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
		return uint64_t(st.st_mtime);
	}
	return 0;
}

uint64_t FileAccessUnix::_get_access_time(const String &p_file) {
	const CharString file = resolve_path(p_file).utf8();
	struct stat st;
	if (stat(file.get_data(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
		return uint64_t(st.st_atime);
	}
	ERR_FAIL_V_MSG(0, "Failed to get access time for: " + p_file);
}

int64_t FileAccessUnix::_get_size(const String &p_file) {
	const CharString file = resolve_path(p_file).utf8();
	struct stat st;
	if (stat(file.get_data(), &st) == 0 && S_ISREG(st.st_mode)) {
		return int64_t(st.st_size);
	}
	ERR_FAIL_V_MSG(-1, "Failed to get size for: " + p_file);
}

uint32_t FileAccessUnix::_get_unix_permissions(const String &p_file) {
	const CharString file = resolve_path(p_file).utf8();
	struct stat st;
	if (stat(file.get_data(), &st) == 0) {
		return uint32_t(st.st_mode & 07777);
	}
	ERR_FAIL_V_MSG(0, "Failed to get unix permissions for: " + p_file + ".");
}

Error FileAccessUnix::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	const CharString file = resolve_path(p_file).utf8();
	return chmod(file.get_data(), mode_t(p_permissions)) == 0 ? OK : FAILED;
}

// This system has no per-file hidden flag: names beginning with "." are the
// hidden ones, so the attribute reads false and cannot be set.
bool FileAccessUnix::_get_hidden_attribute(const String &p_file) {
	const CharString file = resolve_path(p_file).utf8();
	struct stat st;
	const bool err = stat(file.get_data(), &st) != 0;
	ERR_FAIL_COND_V_MSG(err, false, "Failed to get attributes for: " + p_file);
	return false;
}

Error FileAccessUnix::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return ERR_UNAVAILABLE;
}

// Read-only is the inode's immutable flag, read and written through the
// inode-flags ioctl; changing it needs privilege.
static bool _read_inode_flags(const CharString &p_file, int &r_fd, int &r_flags) {
	r_fd = open(p_file.get_data(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (r_fd < 0) {
		return false;
	}
	if (ioctl(r_fd, FS_IOC_GETFLAGS, &r_flags) != 0) {
		::close(r_fd);
		r_fd = -1;
		return false;
	}
	return true;
}

bool FileAccessUnix::_get_read_only_attribute(const String &p_file) {
	const CharString file = resolve_path(p_file).utf8();
	struct stat st;
	const bool err = stat(file.get_data(), &st) != 0;
	ERR_FAIL_COND_V_MSG(err, false, "Failed to get attributes for: " + p_file);
	int fd = -1;
	int flags = 0;
	if (!_read_inode_flags(file, fd, flags)) {
		// File systems without inode flags hold no immutable files.
		return false;
	}
	::close(fd);
	return (flags & FS_IMMUTABLE_FL) != 0;
}

Error FileAccessUnix::_set_read_only_attribute(const String &p_file, bool p_ro) {
	const CharString file = resolve_path(p_file).utf8();
	int fd = -1;
	int flags = 0;
	bool err = !_read_inode_flags(file, fd, flags);
	ERR_FAIL_COND_V_MSG(err, FAILED, "Failed to get attributes for: " + p_file);
	flags = p_ro ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
	err = ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0;
	::close(fd);
	ERR_FAIL_COND_V_MSG(err, FAILED, "Failed to set attributes for: " + p_file);
	return OK;
}

// Attribute names need a namespace here: a bare name is a user attribute.
static CharString _xattr_name(const String &p_attribute_name) {
	if (p_attribute_name.find_char('.') < 0) {
		return ("user." + p_attribute_name).utf8();
	}
	return p_attribute_name.utf8();
}

Vector<uint8_t> FileAccessUnix::_get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), PackedByteArray());
	const CharString file = resolve_path(p_file).utf8();
	const CharString name = _xattr_name(p_attribute_name);
	Vector<uint8_t> data;
	ssize_t attr_size = getxattr(file.get_data(), name.get_data(), nullptr, 0);
	if (attr_size <= 0) {
		return data;
	}
	data.resize(attr_size);
	attr_size = getxattr(file.get_data(), name.get_data(), data.ptrw(), size_t(data.size()));
	ERR_FAIL_COND_V_MSG(attr_size != data.size(), PackedByteArray(), "Extended attribute changed while it was read from: " + p_file);
	return data;
}

Error FileAccessUnix::_set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	const CharString file = resolve_path(p_file).utf8();
	const CharString name = _xattr_name(p_attribute_name);
	return setxattr(file.get_data(), name.get_data(), p_data.ptr(), size_t(p_data.size()), 0) == 0 ? OK : FAILED;
}

Error FileAccessUnix::_remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	const CharString file = resolve_path(p_file).utf8();
	const CharString name = _xattr_name(p_attribute_name);
	return removexattr(file.get_data(), name.get_data()) == 0 ? OK : FAILED;
}

Vector<String> FileAccessUnix::_get_extended_attributes_list(const String &p_file) {
	Vector<String> ret;
	const CharString file = resolve_path(p_file).utf8();
	const ssize_t size = listxattr(file.get_data(), nullptr, 0);
	if (size <= 0) {
		return ret;
	}
	Vector<char> names;
	names.resize(size);
	// The list may have changed since it was measured: split only the bytes
	// this call returned.
	const ssize_t got = listxattr(file.get_data(), names.ptrw(), size_t(size));
	if (got <= 0) {
		return ret;
	}
	const char *bytes = names.ptr();
	ssize_t start = 0;
	for (ssize_t i = 0; i <= got; i++) {
		if (i == got || bytes[i] == 0) {
			if (i > start) {
				String name = os_unix_detail::decode_system_text(bytes + start, size_t(i - start));
				if (name.begins_with("user.")) {
					name = name.substr(5);
				}
				ret.push_back(name);
			}
			start = i + 1;
		}
	}
	return ret;
}

FileAccessUnix::~FileAccessUnix() {
	_close();
}

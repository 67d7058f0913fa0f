#include "drivers/unix/os_unix.h"

#include "core/os/memory.h"
#include "core/templates/local_vector.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "drivers/unix/file_access_unix_pipe.h"
#include "drivers/unix/ip_unix.h"
#include "drivers/unix/unix_heap.h"
#include "drivers/unix/unix_terminal_logger.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The conversion handle; the value -1 means the encoding pair is unknown.
typedef iconv_t kx_iconv_t;

namespace os_unix_detail {

uint64_t monotonic_usec() {
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF). Checked quietly, before decoding, so that text
// from the system that is not UTF-8 can be taken as Latin-1 instead.
bool is_valid_utf8(const uint8_t *p_bytes, size_t p_len) {
	size_t i = 0;
	while (i < p_len) {
		const uint8_t c = p_bytes[i];
		int extra;
		uint32_t cp;
		if (c < 0x80) {
			i++;
			continue;
		} else if ((c & 0xE0) == 0xC0) {
			extra = 1;
			cp = c & 0x1F;
		} else if ((c & 0xF0) == 0xE0) {
			extra = 2;
			cp = c & 0x0F;
		} else if ((c & 0xF8) == 0xF0) {
			extra = 3;
			cp = c & 0x07;
		} else {
			return false;
		}
		if (p_len - i <= size_t(extra)) {
			return false;
		}
		for (int k = 1; k <= extra; k++) {
			const uint8_t cc = p_bytes[i + k];
			if ((cc & 0xC0) != 0x80) {
				return false;
			}
			cp = (cp << 6) | (cc & 0x3F);
		}
		static const uint32_t smallest[4] = { 0, 0x80, 0x800, 0x10000 };
		if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
			return false;
		}
		i += extra + 1;
	}
	return true;
}

// Text from the system (environment values, a child's output): UTF-8 when
// the bytes are valid UTF-8, otherwise one code point per byte.
String decode_system_text(const char *p_bytes, size_t p_len) {
	String text;
	if (is_valid_utf8((const uint8_t *)p_bytes, p_len)) {
		text.append_utf8(p_bytes, int(p_len));
	} else {
		text.append_latin1(p_bytes, int(p_len));
	}
	return text;
}

OS::StdHandleType std_handle_type(FILE *p_stream) {
	const int fd = fileno(p_stream);
	if (fd < 0) {
		return OS::STD_HANDLE_INVALID;
	}
	if (isatty(fd)) {
		return OS::STD_HANDLE_CONSOLE;
	}
	struct stat st;
	if (fstat(fd, &st) != 0) {
		return OS::STD_HANDLE_UNKNOWN;
	}
	if (S_ISFIFO(st.st_mode)) {
		return OS::STD_HANDLE_PIPE;
	}
	if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
		return OS::STD_HANDLE_FILE;
	}
	return OS::STD_HANDLE_UNKNOWN;
}

bool file_exists(const String &p_path) {
	struct stat st;
	return stat(p_path.utf8().get_data(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Everything a child process needs, prepared before fork: between fork and
// exec the child may only make async-signal-safe calls, so it must not
// allocate or format anything.
struct ChildLaunch {
	LocalVector<CharString> words; // The program path, then each argument.
	LocalVector<char *> argv; // Points into words; ends with a null pointer.
	CharString failure; // Written to standard error when exec fails.

	ChildLaunch(const String &p_path, const List<String> &p_arguments) {
		words.push_back(p_path.utf8());
		for (const String &argument : p_arguments) {
			words.push_back(argument.utf8());
		}
		for (const CharString &word : words) {
			argv.push_back(const_cast<char *>(word.get_data()));
		}
		argv.push_back(nullptr);
		failure = ("Could not create child process: " + p_path + "\n").utf8();
	}

	// Runs in the child: replaces the process image, or reports and dies by
	// SIGKILL (so the parent sees the raw wait status 9).
	[[noreturn]] void exec() const {
		execvp(argv[0], argv.ptr());
		ssize_t written = write(STDERR_FILENO, failure.get_data(), size_t(failure.length()));
		(void)written;
		::kill(getpid(), SIGKILL);
		_exit(127);
	}
};

// waitpid, repeated while a signal interrupts it. Returns its result.
pid_t wait_for(pid_t p_pid, int *r_status, int p_options) {
	pid_t result;
	do {
		result = waitpid(p_pid, r_status, p_options);
	} while (result < 0 && errno == EINTR);
	return result;
}

// Runs the converter over the whole input into r_out, growing it while the
// converter asks for room. On failure returns false with errno set.
bool iconv_all(kx_iconv_t p_ctx, const char *p_in, size_t p_in_size, LocalVector<char> &r_out) {
	r_out.clear();
	if (p_in_size == 0) {
		return true;
	}
	r_out.resize(uint32_t(p_in_size));
	char *in_cursor = const_cast<char *>(p_in);
	size_t in_left = p_in_size;
	size_t used = 0;
	while (true) {
		char *out_cursor = r_out.ptr() + used;
		size_t out_left = r_out.size() - used;
		const size_t result = iconv(p_ctx, &in_cursor, &in_left, &out_cursor, &out_left);
		used = r_out.size() - out_left;
		if (result != size_t(-1)) {
			break;
		}
		if (errno != E2BIG) {
			return false;
		}
		// Grow by the output-per-input rate seen so far for the input left;
		// before anything was consumed (or for a tiny rate) assume four bytes
		// per input byte, and always grow by some room.
		const size_t consumed = p_in_size - in_left;
		const size_t rate = consumed > 0 ? r_out.size() / consumed : 0;
		size_t grow = in_left * (rate > 4 ? rate : 4);
		if (grow < 16) {
			grow = 16;
		}
		r_out.resize(uint32_t(r_out.size() + grow));
	}
	r_out.resize(uint32_t(used));
	return true;
}

String errno_text(int p_errno) {
	return "Conversion failed: " + String::num_int64(p_errno) + " - " + String::from_utf8(strerror(p_errno));
}

CharString charset_name(const String &p_encoding) {
	return p_encoding.is_empty() ? CharString(nl_langinfo(CODESET)) : p_encoding.utf8();
}

} // namespace os_unix_detail

using namespace os_unix_detail;

OS_Unix::OS_Unix() {
	// The platform's main makes the OS object before anything else, so the
	// heap limits hold before the engine allocates in bulk.
	unix_heap::configure_process_heap();
	clock_start = monotonic_usec();
	set_logger(memnew(CompositeLogger({ memnew(UnixTerminalLogger) })));
}

void OS_Unix::initialize_core() {
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_RESOURCES);
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_USERDATA);
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
	FileAccess::make_default<FileAccessUnixPipe>(FileAccess::ACCESS_PIPE);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_RESOURCES);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_USERDATA);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);
	IPUnix::make_default();
}

void OS_Unix::finalize_core() {
	MutexLock lock(process_map_mutex);
	process_map.clear();
}

// Standard streams ------------------------------------------------------------------

String OS_Unix::read_string_from_stdin(int64_t p_buffer_size) {
	ERR_FAIL_COND_V(p_buffer_size < 2 || p_buffer_size > INT32_MAX, String());
	LocalVector<char> buffer;
	buffer.resize(uint32_t(p_buffer_size));
	if (!fgets(buffer.ptr(), int(p_buffer_size), stdin)) {
		return String();
	}
	return String::from_utf8(buffer.ptr()).replace("\r\n", "\n").rstrip("\n");
}

Vector<uint8_t> OS_Unix::read_buffer_from_stdin(int64_t p_buffer_size) {
	ERR_FAIL_COND_V(p_buffer_size < 0, Vector<uint8_t>());
	Vector<uint8_t> bytes;
	bytes.resize(p_buffer_size);
	const size_t count = fread(bytes.ptrw(), 1, size_t(p_buffer_size), stdin);
	bytes.resize(int64_t(count));
	return bytes;
}

OS::StdHandleType OS_Unix::get_stdin_type() const {
	return std_handle_type(stdin);
}

OS::StdHandleType OS_Unix::get_stdout_type() const {
	return std_handle_type(stdout);
}

OS::StdHandleType OS_Unix::get_stderr_type() const {
	return std_handle_type(stderr);
}

Error OS_Unix::get_entropy(uint8_t *r_buffer, int p_bytes) {
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	size_t done = 0;
	while (done < size_t(p_bytes)) {
		const ssize_t got = getrandom(r_buffer + done, size_t(p_bytes) - done, 0);
		if (got < 0) {
			if (errno == EINTR) {
				continue;
			}
			return FAILED;
		}
		done += size_t(got);
	}
	return OK;
}

// Dynamic libraries -------------------------------------------------------------------

Error OS_Unix::open_dynamic_library(const String &p_path, void *&r_library_handle, void *p_data) {
	// The path as given, then beside the executable, then in "../lib" next to it.
	String path = p_path;
	if (file_exists(path)) {
		if (!path.is_absolute_path()) {
			path = "./" + path;
		}
	} else {
		const String exe_dir = get_executable_path().get_base_dir();
		path = exe_dir.path_join(p_path.get_file());
		if (!file_exists(path)) {
			path = exe_dir.path_join("../lib").path_join(p_path.get_file());
		}
	}
	ERR_FAIL_COND_V_MSG(!file_exists(path), ERR_FILE_NOT_FOUND, "Can't open dynamic library, file not found: '" + p_path + "'.");

	r_library_handle = dlopen(path.utf8().get_data(), RTLD_NOW);
	ERR_FAIL_NULL_V_MSG(r_library_handle, ERR_CANT_OPEN, "Can't open dynamic library: " + p_path + ". Error: " + String::from_utf8(dlerror()) + ".");

	const LibraryOpenData *data = static_cast<const LibraryOpenData *>(p_data);
	if (data && data->resolved_path) {
		*data->resolved_path = path;
	}
	return OK;
}

Error OS_Unix::close_dynamic_library(void *p_library_handle) {
	return dlclose(p_library_handle) == 0 ? OK : FAILED;
}

Error OS_Unix::get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&r_symbol_handle, bool p_optional) {
	// A symbol's value may itself be null: only the error text tells failure.
	dlerror();
	r_symbol_handle = dlsym(p_library_handle, p_name.utf8().get_data());
	const char *error = dlerror();
	if (error) {
		ERR_FAIL_COND_V_MSG(!p_optional, ERR_CANT_RESOLVE, "Can't resolve symbol " + p_name + ". Error: " + String::from_utf8(error) + ".");
		return ERR_CANT_RESOLVE;
	}
	return OK;
}

String OS_Unix::get_executable_path() const {
	char buffer[4096];
	const ssize_t len = readlink("/proc/self/exe", buffer, sizeof(buffer));
	if (len <= 0 || size_t(len) >= sizeof(buffer)) {
		return OS::get_executable_path();
	}
	return String::from_utf8(buffer, int(len));
}

// Processes ---------------------------------------------------------------------------------

int OS_Unix::exit_code_from_wait_status(int p_status) {
	return WIFEXITED(p_status) ? WEXITSTATUS(p_status) : p_status;
}

int OS_Unix::execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, bool p_read_stderr, bool p_open_console) {
	const ChildLaunch launch(p_path, p_arguments);

	int fds[2] = { -1, -1 };
	if (r_pipe) {
		ERR_FAIL_COND_V(pipe2(fds, O_CLOEXEC) != 0, -1);
	}
	const pid_t pid = fork();
	if (pid < 0) {
		if (r_pipe) {
			close(fds[0]);
			close(fds[1]);
		}
		ERR_FAIL_V_MSG(-1, "Can't fork.");
	}
	if (pid == 0) {
		if (r_pipe) {
			dup2(fds[1], STDOUT_FILENO);
			if (p_read_stderr) {
				dup2(fds[1], STDERR_FILENO);
			} else {
				const int null_fd = open("/dev/null", O_WRONLY);
				if (null_fd >= 0) {
					dup2(null_fd, STDERR_FILENO);
				}
			}
		}
		launch.exec();
	}

	if (r_pipe) {
		close(fds[1]);
		// Collected whole and decoded once, so that no character is split
		// between two reads.
		LocalVector<char> output;
		char chunk[65536];
		while (true) {
			const ssize_t got = read(fds[0], chunk, sizeof(chunk));
			if (got < 0 && errno == EINTR) {
				continue;
			}
			if (got <= 0) {
				break;
			}
			const uint32_t at = output.size();
			output.resize(at + uint32_t(got));
			memcpy(output.ptr() + at, chunk, size_t(got));
		}
		close(fds[0]);
		*r_pipe += decode_system_text(output.ptr(), output.size());
	}

	int status = 0;
	ERR_FAIL_COND_V_MSG(wait_for(pid, &status, 0) < 0, -1, "waitpid for process " + String::num_int64(pid) + " failed with errno: " + String::num_int64(errno));
	return exit_code_from_wait_status(status);
}

Error OS_Unix::create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id, bool p_open_console) {
	const ChildLaunch launch(p_path, p_arguments);
	const pid_t pid = fork();
	ERR_FAIL_COND_V(pid < 0, ERR_CANT_FORK);
	if (pid == 0) {
		// Its own session: the child leaves the engine's terminal and
		// process group.
		setsid();
		launch.exec();
	}
	{
		MutexLock lock(process_map_mutex);
		process_map[pid] = ProcessInfo();
	}
	if (r_child_id) {
		*r_child_id = pid;
	}
	return OK;
}

Error OS_Unix::kill(const ProcessID &p_pid) {
	// Zero and negative ids name process groups (-1: every process we may
	// signal), never one child.
	if (p_pid <= 0 || p_pid > INT32_MAX || ::kill(pid_t(p_pid), SIGKILL) != 0) {
		return ERR_INVALID_PARAMETER;
	}
	int status = 0;
	const pid_t result = wait_for(pid_t(p_pid), &status, 0);
	// The child is reaped here, so its remembered entry has to say how it
	// ended: waitpid would no longer know it.
	MutexLock lock(process_map_mutex);
	ProcessInfo *info = process_map.getptr(p_pid);
	if (info && result == pid_t(p_pid)) {
		info->is_running = false;
		info->exit_code = exit_code_from_wait_status(status);
	}
	return OK;
}

int OS_Unix::get_process_id() const {
	return int(getpid());
}

bool OS_Unix::_check_pid_is_running(ProcessID p_pid, int *r_exit_code) const {
	const ProcessInfo *known = process_map.getptr(p_pid);
	if (known && !known->is_running) {
		if (r_exit_code) {
			*r_exit_code = known->exit_code;
		}
		return false;
	}
	// Zero and negative ids would wait for any child of a group, not this one.
	const bool valid_id = p_pid > 0 && p_pid <= INT32_MAX;
	int status = 0;
	errno = ECHILD;
	const pid_t result = valid_id ? wait_for(pid_t(p_pid), &status, WNOHANG) : -1;
	if (result == 0) {
		return true;
	}
	ERR_FAIL_COND_V_MSG(result < 0 && errno == ECHILD, false, "The process " + String::num_int64(p_pid) + " does not exist or is not a child of the calling process.");
	ERR_FAIL_COND_V_MSG(result < 0, false, "waitpid for process " + String::num_int64(p_pid) + " failed with errno: " + String::num_int64(errno));
	const int code = exit_code_from_wait_status(status);
	ProcessInfo *info = process_map.getptr(p_pid);
	if (info) {
		info->is_running = false;
		info->exit_code = code;
	}
	if (r_exit_code) {
		*r_exit_code = code;
	}
	return false;
}

bool OS_Unix::is_process_running(const ProcessID &p_pid) const {
	MutexLock lock(process_map_mutex);
	return _check_pid_is_running(p_pid, nullptr);
}

int OS_Unix::get_process_exit_code(const ProcessID &p_pid) const {
	MutexLock lock(process_map_mutex);
	int code = 0;
	if (_check_pid_is_running(p_pid, &code)) {
		return -1;
	}
	return code;
}

// Environment -------------------------------------------------------------------------------

bool OS_Unix::has_environment(const String &p_var) const {
	return getenv(p_var.utf8().get_data()) != nullptr;
}

String OS_Unix::get_environment(const String &p_var) const {
	const char *value = getenv(p_var.utf8().get_data());
	if (!value) {
		return String();
	}
	return decode_system_text(value, strlen(value));
}

void OS_Unix::set_environment(const String &p_var, const String &p_value) const {
	ERR_FAIL_COND_MSG(p_var.is_empty() || p_var.find_char('=') >= 0, "Invalid environment variable name '" + p_var + "', cannot be empty or include '='.");
	const int err = setenv(p_var.utf8().get_data(), p_value.utf8().get_data(), 1);
	ERR_FAIL_COND_MSG(err != 0, "Failed setting environment variable '" + p_var + "', the system is out of memory.");
}

void OS_Unix::unset_environment(const String &p_var) const {
	ERR_FAIL_COND_MSG(p_var.is_empty() || p_var.find_char('=') >= 0, "Invalid environment variable name '" + p_var + "', cannot be empty or include '='.");
	unsetenv(p_var.utf8().get_data());
}

// Time ----------------------------------------------------------------------------------------

int OS_Unix::parse_time_zone_bias(const char *p_offset) {
	const long value = strtol(p_offset, nullptr, 10);
	const long magnitude = value < 0 ? -value : value;
	const long minutes = (magnitude / 100) * 60 + magnitude % 100;
	return int(value < 0 ? -minutes : minutes);
}

OS::DateTime OS_Unix::get_datetime(bool p_utc) const {
	const time_t now = time(nullptr);
	struct tm parts;
	if (p_utc) {
		gmtime_r(&now, &parts);
	} else {
		localtime_r(&now, &parts);
	}
	DateTime result;
	result.year = int64_t(parts.tm_year) + 1900;
	result.month = parts.tm_mon + 1;
	result.day = parts.tm_mday;
	result.weekday = parts.tm_wday;
	result.hour = parts.tm_hour;
	result.minute = parts.tm_min;
	result.second = parts.tm_sec;
	result.dst = parts.tm_isdst != 0;
	return result;
}

OS::TimeZoneInfo OS_Unix::get_time_zone_info() const {
	const time_t now = time(nullptr);
	struct tm parts;
	localtime_r(&now, &parts);

	char name[16] = {};
	strftime(name, sizeof(name), "%Z", &parts);
	name[15] = 0;
	char offset[16] = {};
	strftime(offset, sizeof(offset), "%z", &parts);
	offset[15] = 0;

	TimeZoneInfo info;
	info.name.append_latin1(name, int(strlen(name)));
	info.bias = parse_time_zone_bias(offset);
	return info;
}

double OS_Unix::get_unix_time() const {
	struct timeval tv;
	gettimeofday(&tv, nullptr);
	return double(tv.tv_sec) + double(tv.tv_usec) / 1000000.0;
}

void OS_Unix::delay_usec(uint32_t p_usec) const {
	struct timespec remaining = { time_t(p_usec / 1000000), long(p_usec % 1000000) * 1000 };
	while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
	}
}

uint64_t OS_Unix::get_ticks_usec() const {
	return monotonic_usec() - clock_start;
}

// Text encodings ------------------------------------------------------------------------------

String OS_Unix::multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const {
	kx_iconv_t ctx = iconv_open("UTF-8", charset_name(p_encoding).get_data());
	ERR_FAIL_COND_V_MSG(ctx == (kx_iconv_t)(-1), String(), "Conversion failed: Unknown encoding");

	LocalVector<char> out;
	const bool ok = iconv_all(ctx, (const char *)p_array.ptr(), size_t(p_array.size()), out);
	const int error = errno;
	iconv_close(ctx);
	ERR_FAIL_COND_V_MSG(!ok, String(), errno_text(error));
	return String::from_utf8(out.ptr(), int(out.size()));
}

Vector<uint8_t> OS_Unix::string_to_multibyte(const String &p_encoding, const String &p_string) const {
	kx_iconv_t ctx = iconv_open(charset_name(p_encoding).get_data(), "UTF-8");
	ERR_FAIL_COND_V_MSG(ctx == (kx_iconv_t)(-1), Vector<uint8_t>(), "Conversion failed: Unknown encoding");

	// Only the text's own bytes: no terminating zero is converted.
	const CharString utf8 = p_string.utf8();
	LocalVector<char> out;
	const bool ok = iconv_all(ctx, utf8.get_data(), size_t(utf8.length()), out);
	const int error = errno;
	iconv_close(ctx);
	ERR_FAIL_COND_V_MSG(!ok, Vector<uint8_t>(), errno_text(error));

	Vector<uint8_t> bytes;
	bytes.resize(out.size());
	if (out.size()) {
		memcpy(bytes.ptrw(), out.ptr(), out.size());
	}
	return bytes;
}

// Paths ----------------------------------------------------------------------------------------

String OS_Unix::get_user_data_dir_for(const String &p_user_dir) const {
	return get_data_dir().path_join(p_user_dir);
}

#include "drivers/unix/file_access_unix_pipe.h"

#include "core/reporting/error_macros.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

Error FileAccessUnixPipe::open_existing(int p_rfd, int p_wfd, bool p_blocking) {
	_close();
	requested_path = String();
	remove_on_close = false;
	ERR_FAIL_COND_V_MSG(fd[0] >= 0 || fd[1] >= 0, ERR_ALREADY_IN_USE, "Pipe is already in use.");
	fd[0] = p_rfd;
	fd[1] = p_wfd;
	if (!p_blocking) {
		for (int i = 0; i < 2; i++) {
			if (fd[i] >= 0) {
				const int flags = fcntl(fd[i], F_GETFL, 0);
				fcntl(fd[i], F_SETFL, flags | O_NONBLOCK);
			}
		}
	}
	last_error = OK;
	return OK;
}

Error FileAccessUnixPipe::open_internal(const String &p_path, int p_mode_flags) {
	_close();
	requested_path = p_path;
	ERR_FAIL_COND_V_MSG(fd[0] >= 0 || fd[1] >= 0, ERR_ALREADY_IN_USE, "Pipe is already in use.");

	const String path = "/tmp/" + p_path.replace("pipe://", "").replace("/", "_");
	const CharString path_utf8 = path.utf8();
	struct stat st = {};
	if (stat(path_utf8.get_data(), &st) != 0) {
		if (mkfifo(path_utf8.get_data(), 0600) != 0) {
			last_error = ERR_FILE_CANT_OPEN;
			return last_error;
		}
		remove_on_close = true;
	} else {
		ERR_FAIL_COND_V_MSG(!S_ISFIFO(st.st_mode), ERR_ALREADY_IN_USE, "Pipe name is already used by file.");
	}
	native_path = path;

	const int f = ::open(path_utf8.get_data(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (f < 0) {
		last_error = errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
		return last_error;
	}
	fd[0] = f;
	fd[1] = f;
	last_error = OK;
	return OK;
}

void FileAccessUnixPipe::_close() {
	if (fd[0] < 0) {
		return;
	}
	if (fd[1] != fd[0]) {
		::close(fd[1]);
	}
	::close(fd[0]);
	fd[0] = -1;
	fd[1] = -1;
	if (remove_on_close) {
		unlink(native_path.utf8().get_data());
	}
	remove_on_close = false;
}

uint64_t FileAccessUnixPipe::get_length() const {
	ERR_FAIL_COND_V_MSG(fd[0] < 0, 0, "Pipe must be opened before use.");
	int buf_rem = 0;
	ERR_FAIL_COND_V(ioctl(fd[0], FIONREAD, &buf_rem) != 0, 0);
	return uint64_t(buf_rem);
}

uint64_t FileAccessUnixPipe::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(fd[0] < 0, -1, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);

	const ssize_t read = ::read(fd[0], p_dst, p_length);
	if (read == -1) {
		last_error = ERR_FILE_CANT_READ;
		return 0;
	}
	last_error = uint64_t(read) < p_length ? ERR_FILE_CANT_READ : OK;
	return uint64_t(read);
}

bool FileAccessUnixPipe::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(fd[1] < 0, false, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);

	// A reader that has gone must fail the write, not end the process. The
	// broken-pipe signal is blocked for this thread only (changing the
	// process-wide handler would race other writers), and one raised by this
	// write is taken off the thread's queue before the mask is restored.
	sigset_t pipe_set;
	sigset_t old_set;
	sigemptyset(&pipe_set);
	sigaddset(&pipe_set, SIGPIPE);
	pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
	sigset_t pending;
	sigpending(&pending);
	const bool was_pending = sigismember(&pending, SIGPIPE);

	const ssize_t written = ::write(fd[1], p_src, p_length);
	const bool broken = written < 0 && errno == EPIPE;

	if (broken && !was_pending) {
		const struct timespec no_wait = { 0, 0 };
		while (sigtimedwait(&pipe_set, nullptr, &no_wait) == -1 && errno == EINTR) {
		}
	}
	pthread_sigmask(SIG_SETMASK, &old_set, nullptr);

	if (written != ssize_t(p_length)) {
		last_error = ERR_FILE_CANT_WRITE;
		return false;
	}
	last_error = OK;
	return true;
}

FileAccessUnixPipe::~FileAccessUnixPipe() {
	_close();
}

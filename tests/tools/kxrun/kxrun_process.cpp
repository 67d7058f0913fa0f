#include "tools/kxrun/kxrun_process.h"

#include "drivers/unix/unix_temp_dir.h"

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

KXRunOutput run_kxrun(const std::vector<std::string> &p_arguments, const std::string &p_working_dir) {
	KXRunOutput output;
	UnixTempDir dir;
	const std::string out_path = dir / "stdout";
	const std::string err_path = dir / "stderr";

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (!p_working_dir.empty()) {
		posix_spawn_file_actions_addchdir_np(&actions, p_working_dir.c_str());
	}

	std::vector<char *> argv;
	std::string program = KXRUN_PATH;
	argv.push_back(program.data());
	std::vector<std::string> arguments = p_arguments;
	for (std::string &argument : arguments) {
		argv.push_back(argument.data());
	}
	argv.push_back(nullptr);

	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0) {
		return output;
	}
	int wait_status = 0;
	if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
		output.status = WEXITSTATUS(wait_status);
	}
	output.out = UnixTempDir::read(out_path);
	output.err = UnixTempDir::read(err_path);
	return output;
}

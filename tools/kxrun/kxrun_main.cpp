// kxrun FILE.kx [FUNCTION]
//
// Compiles one KXScript file, with "res://" at the file's folder, and calls
// its static function FUNCTION (default "main"). print() and its siblings go
// to standard output, errors to standard error. Exit status: 0 on success, 1
// when the script failed to compile or to run or reported a script error, 2
// for a usage error.

#include "tools/kxrun/kxrun_os.h"
#include "tools/kxrun/kxrun_session.h"

#include <cstdio>

// Under the sanitizer build the leak checker would report an object that a
// script never freed a second time, after the engine's own leak warning at
// exit, and replace kxrun's exit status with its own.
extern "C" const char *__asan_default_options() {
	return "detect_leaks=0";
}

int main(int argc, char **argv) {
	if (argc < 2 || argc > 3) {
		fprintf(stderr, "Usage: kxrun FILE.kx [FUNCTION]\n");
		return 2;
	}
	if (argv[1][0] == '\0') {
		// Joined to the working folder, an empty path would name the folder.
		fprintf(stderr, "kxrun: the script path is empty.\n");
		return 2;
	}

	int status = 0;
	{
		KXRunOS os;
		KXRunSession session;
		String file = String::from_utf8(argv[1]);
		if (file.is_relative_path()) {
			file = os.get_cwd().path_join(file);
		}
		file = file.simplify_path();
		session.start(file.get_base_dir());
		status = session.run(file.get_file(), argc == 3 ? StringName(String::from_utf8(argv[2])) : StringName("main"));
		session.stop();
	}
	fflush(stdout);
	fflush(stderr);
	return status;
}

// Loading a project of 5,000 settings from its text form ("project.kelvo")
// and its binary form ("project.binary") into a fresh settings store, against
// reading the same bytes with read() (the I/O floor). The files are written
// once under /tmp through the store's own saver and removed at exit.

#include "core/config/project_settings.h"
#include "core/math/vector2.h"
#include "bench/bench_core_types.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int SETTING_COUNT = 5000;

struct ProjectFiles {
	std::string dir;
	std::string text;
	std::string binary;

	ProjectFiles() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
		DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);

		char name[] = "/tmp/kelvo_bench_project_XXXXXX";
		dir = mkdtemp(name);
		text = dir + "/project.kelvo";
		binary = dir + "/project.binary";

		// A mix of the value kinds projects hold, spread over 50 sections.
		ProjectSettings *settings = memnew(ProjectSettings);
		for (int i = 0; i < SETTING_COUNT; i++) {
			const String key = vformat("section_%d/group/setting_%d", i % 50, i);
			switch (i % 4) {
				case 0:
					settings->set(key, i);
					break;
				case 1:
					settings->set(key, i * 0.25);
					break;
				case 2:
					settings->set(key, vformat("res://assets/item_%d.png", i));
					break;
				default:
					settings->set(key, Vector2(i, -i));
					break;
			}
		}
		settings->save_custom(String::from_utf8(text.c_str()));
		settings->save_custom(String::from_utf8(binary.c_str()));
		memdelete(settings);
	}
	~ProjectFiles() {
		::unlink(text.c_str());
		::unlink(binary.c_str());
		::rmdir(dir.c_str());
	}
};

ProjectFiles &files() {
	static ProjectFiles instance;
	return instance;
}

template <bool BINARY>
void BM_LoadProject(benchmark::State &state) {
	const std::string &file = BINARY ? files().binary : files().text;
	const String path = String::from_utf8(file.c_str());
	for (auto _ : state) {
		state.PauseTiming();
		ProjectSettings *settings = memnew(ProjectSettings);
		state.ResumeTiming();
		const Error err = BINARY ? settings->_load_settings_binary(path) : settings->_load_settings_text(path);
		benchmark::DoNotOptimize(err);
		state.PauseTiming();
		memdelete(settings);
		state.ResumeTiming();
	}
}
BENCHMARK_TEMPLATE(BM_LoadProject, false)->Name("BM_LoadProjectText")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadProject, true)->Name("BM_LoadProjectBinary")->Unit(benchmark::kMillisecond);

// The floor: the file's bytes into memory with one open and read().
template <bool BINARY>
void BM_ReadProjectBytes(benchmark::State &state) {
	const std::string &file = BINARY ? files().binary : files().text;
	std::vector<char> buffer(1 << 20);
	for (auto _ : state) {
		const int fd = ::open(file.c_str(), O_RDONLY);
		size_t total = 0;
		ssize_t got;
		while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
			total += size_t(got);
		}
		::close(fd);
		benchmark::DoNotOptimize(total);
	}
}
BENCHMARK_TEMPLATE(BM_ReadProjectBytes, false)->Name("BM_ReadProjectTextBytes")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadProjectBytes, true)->Name("BM_ReadProjectBinaryBytes")->Unit(benchmark::kMillisecond);

} // namespace

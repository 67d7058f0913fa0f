#pragma once

// Runs the inputs named on a fuzz target's command line (files, and the
// files of named folders) through the target once, from its initialiser:
// what the target makes on first use (fixed names above all) then exists
// before the exit handler the initialiser registers next, so that handler
// runs before their destructors, as the engine's own release does.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size);

inline void fuzz_run_named_inputs(int p_argc, char **p_argv) {
	namespace fs = std::filesystem;
	const auto run = [](const fs::path &p_file) {
		std::ifstream in(p_file, std::ios::binary);
		const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.data()), data.size());
	};
	for (int i = 1; i < p_argc; i++) {
		if (p_argv[i][0] == '-') {
			continue;
		}
		std::error_code error;
		if (fs::is_directory(p_argv[i], error)) {
			for (const fs::directory_entry &entry : fs::directory_iterator(p_argv[i], error)) {
				if (entry.is_regular_file(error)) {
					run(entry.path());
				}
			}
		} else if (fs::is_regular_file(p_argv[i], error)) {
			run(p_argv[i]);
		}
	}
}

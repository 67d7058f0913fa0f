// Splitting a 10 MB text into its lines: String::split("\n") against the same
// pieces cut from a std::u32string (same code-point width) into a
// std::vector, as a user of the standard library would write it.

#include "core/string/ustring.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// About 10 MB of ASCII lines of 0 to 79 characters, the same every run.
const std::u32string &split_text_u32() {
	static const std::u32string text = [] {
		std::u32string out;
		uint32_t state = 2024;
		while (out.size() < 10u * 1000u * 1000u) {
			state = state * 1664525u + 1013904223u;
			const uint32_t line = (state >> 16) % 80;
			for (uint32_t i = 0; i < line; i++) {
				out += char32_t('a' + (i + state) % 26);
			}
			out += U'\n';
		}
		return out;
	}();
	return text;
}

const String &split_text_string() {
	static const String text(split_text_u32().data(), (int)split_text_u32().size());
	return text;
}

void BM_SplitLines_String(benchmark::State &p_state) {
	const String &text = split_text_string();
	for (auto _ : p_state) {
		Vector<String> lines = text.split("\n");
		benchmark::DoNotOptimize(lines.ptr());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * text.length() * int64_t(sizeof(char32_t)));
}
BENCHMARK(BM_SplitLines_String)->Unit(benchmark::kMillisecond);

void BM_SplitLines_U32String(benchmark::State &p_state) {
	const std::u32string &text = split_text_u32();
	for (auto _ : p_state) {
		std::vector<std::u32string> lines;
		size_t from = 0;
		while (true) {
			const size_t end = text.find(U'\n', from);
			if (end == std::u32string::npos) {
				lines.emplace_back(text.substr(from));
				break;
			}
			lines.emplace_back(text.substr(from, end - from));
			from = end + 1;
		}
		benchmark::DoNotOptimize(lines.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(text.size() * sizeof(char32_t)));
}
BENCHMARK(BM_SplitLines_U32String)->Unit(benchmark::kMillisecond);

} // namespace

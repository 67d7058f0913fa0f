// String search, split and replace on a 1 MB text, against the same work on
// std::u32string (same code-point width) and std::string (bytes).

#include "core/string/ustring.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// About 1 MiB of ASCII words, spaces, commas and line breaks, the same every run.
const std::string &bench_text_bytes() {
	static const std::string text = [] {
		static const char *const words[] = { "the", "engine", "loads", "a", "scene", "with", "nodes", "and", "their", "resources", "from", "disk", "then", "runs", "physics", "frames" };
		std::string out;
		uint32_t state = 12345;
		while (out.size() < (1u << 20)) {
			state = state * 1664525u + 1013904223u;
			out += words[(state >> 16) % 16];
			const uint32_t sep = (state >> 8) % 16;
			out += sep == 0 ? ",\n" : (sep < 4 ? ", " : " ");
		}
		return out;
	}();
	return text;
}

const std::u32string &bench_text_u32() {
	static const std::u32string text(bench_text_bytes().begin(), bench_text_bytes().end());
	return text;
}

const String &bench_text_string() {
	static const String text(bench_text_bytes().c_str());
	return text;
}

// The same text as one 1 MiB line: its line breaks become spaces.
const std::string &bench_line_bytes() {
	static const std::string line = [] {
		std::string out = bench_text_bytes();
		for (char &c : out) {
			if (c == '\n') {
				c = ' ';
			}
		}
		return out;
	}();
	return line;
}

// A needle that does not occur: the whole text is scanned.
const char *const absent = "resourcez";

void BM_Find_String(benchmark::State &state) {
	const String &text = bench_text_string();
	const String needle(absent);
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find(needle));
	}
	state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_Find_String);

void BM_Find_U32String(benchmark::State &state) {
	const std::u32string &text = bench_text_u32();
	const std::u32string needle(absent, absent + strlen(absent));
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find(needle));
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Find_U32String);

void BM_Find_StdString(benchmark::State &state) {
	const std::string &text = bench_text_bytes();
	const std::string needle(absent);
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find(needle));
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Find_StdString);

void BM_FindChar_String(benchmark::State &state) {
	const String &text = bench_text_string();
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find_char('#'));
	}
	state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_FindChar_String);

void BM_FindChar_U32String(benchmark::State &state) {
	const std::u32string &text = bench_text_u32();
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find(U'#'));
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FindChar_U32String);

void BM_FindChar_StdString(benchmark::State &state) {
	const std::string &text = bench_text_bytes();
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find('#'));
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FindChar_StdString);

void BM_FindN_String(benchmark::State &state) {
	const String &text = bench_text_string();
	const String needle("RESOURCEZ");
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.findn(needle));
	}
	state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_FindN_String);

// Counting every occurrence of a frequent word: many short matches.
void BM_Count_String(benchmark::State &state) {
	const String &text = bench_text_string();
	const String needle("the");
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.count(needle));
	}
	state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_Count_String);

template <typename S>
int std_count(const S &p_text, const S &p_needle) {
	int found = 0;
	for (size_t pos = p_text.find(p_needle); pos != S::npos; pos = p_text.find(p_needle, pos + p_needle.size())) {
		found++;
	}
	return found;
}

void BM_Count_U32String(benchmark::State &state) {
	const std::u32string &text = bench_text_u32();
	const std::u32string needle = U"the";
	for (auto _ : state) {
		benchmark::DoNotOptimize(std_count(text, needle));
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Count_U32String);

void BM_Count_StdString(benchmark::State &state) {
	const std::string &text = bench_text_bytes();
	const std::string needle = "the";
	for (auto _ : state) {
		benchmark::DoNotOptimize(std_count(text, needle));
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Count_StdString);

void BM_Split_String(benchmark::State &state) {
	const String &text = bench_text_string();
	for (auto _ : state) {
		Vector<String> pieces = text.split(",");
		benchmark::DoNotOptimize(pieces.ptr());
	}
	state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_Split_String);

template <typename S>
std::vector<S> std_split(const S &p_text, const S &p_delimiter) {
	std::vector<S> pieces;
	size_t from = 0;
	while (true) {
		const size_t end = p_text.find(p_delimiter, from);
		if (end == S::npos) {
			pieces.push_back(p_text.substr(from));
			return pieces;
		}
		pieces.push_back(p_text.substr(from, end - from));
		from = end + p_delimiter.size();
	}
}

void BM_Split_U32String(benchmark::State &state) {
	const std::u32string &text = bench_text_u32();
	const std::u32string delimiter = U",";
	for (auto _ : state) {
		std::vector<std::u32string> pieces = std_split(text, delimiter);
		benchmark::DoNotOptimize(pieces.data());
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Split_U32String);

void BM_Split_StdString(benchmark::State &state) {
	const std::string &text = bench_text_bytes();
	const std::string delimiter = ",";
	for (auto _ : state) {
		std::vector<std::string> pieces = std_split(text, delimiter);
		benchmark::DoNotOptimize(pieces.data());
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Split_StdString);

// Splitting one long line at every space: about 200,000 short pieces.
void BM_SplitLine_String(benchmark::State &state) {
	const String line(bench_line_bytes().c_str());
	for (auto _ : state) {
		Vector<String> pieces = line.split(" ");
		benchmark::DoNotOptimize(pieces.ptr());
	}
	state.SetItemsProcessed(state.iterations() * line.length());
}
BENCHMARK(BM_SplitLine_String);

void BM_SplitLine_U32String(benchmark::State &state) {
	const std::u32string line(bench_line_bytes().begin(), bench_line_bytes().end());
	const std::u32string delimiter = U" ";
	for (auto _ : state) {
		std::vector<std::u32string> pieces = std_split(line, delimiter);
		benchmark::DoNotOptimize(pieces.data());
	}
	state.SetItemsProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_SplitLine_U32String);

void BM_SplitLine_StdString(benchmark::State &state) {
	const std::string &line = bench_line_bytes();
	const std::string delimiter = " ";
	for (auto _ : state) {
		std::vector<std::string> pieces = std_split(line, delimiter);
		benchmark::DoNotOptimize(pieces.data());
	}
	state.SetItemsProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_SplitLine_StdString);

void BM_Replace_String(benchmark::State &state) {
	const String &text = bench_text_string();
	const String key("engine");
	const String with("renderer");
	for (auto _ : state) {
		String out = text.replace(key, with);
		benchmark::DoNotOptimize(out.ptr());
	}
	state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_Replace_String);

// The usual std form: find each occurrence and append the pieces to a new string.
template <typename S>
S std_replace(const S &p_text, const S &p_key, const S &p_with) {
	S out;
	out.reserve(p_text.size());
	size_t from = 0;
	for (size_t pos = p_text.find(p_key); pos != S::npos; pos = p_text.find(p_key, from)) {
		out.append(p_text, from, pos - from);
		out += p_with;
		from = pos + p_key.size();
	}
	out.append(p_text, from, S::npos);
	return out;
}

void BM_Replace_U32String(benchmark::State &state) {
	const std::u32string &text = bench_text_u32();
	const std::u32string key = U"engine";
	const std::u32string with = U"renderer";
	for (auto _ : state) {
		std::u32string out = std_replace(text, key, with);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Replace_U32String);

void BM_Replace_StdString(benchmark::State &state) {
	const std::string &text = bench_text_bytes();
	const std::string key = "engine";
	const std::string with = "renderer";
	for (auto _ : state) {
		std::string out = std_replace(text, key, with);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Replace_StdString);

} // namespace

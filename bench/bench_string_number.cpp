// Number text and text assembly against the standard library:
// String::num_scientific against std::to_chars (shortest form),
// String::to_float against std::from_chars, and StringBuilder against
// appending to a std::string.
#include "core/string/string_builder.h"
#include "core/string/ustring.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

static std::vector<double> bench_doubles() {
	std::mt19937_64 rng(42);
	std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
	std::uniform_int_distribution<int> exponent(-30, 30);
	std::vector<double> values(1024);
	for (double &v : values) {
		v = mantissa(rng) * std::pow(10.0, exponent(rng));
	}
	return values;
}

static void BM_NumScientific(benchmark::State &state) {
	const std::vector<double> values = bench_doubles();
	size_t i = 0;
	for (auto _ : state) {
		String s = String::num_scientific(values[i++ & 1023]);
		benchmark::DoNotOptimize(s.ptr());
	}
}
BENCHMARK(BM_NumScientific);

// Text digits only, to compare the digit generation itself.
static void BM_StdToCharsShortest(benchmark::State &state) {
	const std::vector<double> values = bench_doubles();
	size_t i = 0;
	char buffer[64];
	for (auto _ : state) {
		auto result = std::to_chars(buffer, buffer + sizeof(buffer), values[i++ & 1023]);
		benchmark::DoNotOptimize(result.ptr);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_StdToCharsShortest);

// The same with the text then copied into a std::string, the fair
// counterpart of a String result.
static void BM_StdToCharsShortestToString(benchmark::State &state) {
	const std::vector<double> values = bench_doubles();
	size_t i = 0;
	char buffer[64];
	for (auto _ : state) {
		auto result = std::to_chars(buffer, buffer + sizeof(buffer), values[i++ & 1023]);
		std::string s(buffer, result.ptr);
		benchmark::DoNotOptimize(s.data());
	}
}
BENCHMARK(BM_StdToCharsShortestToString);

static std::vector<std::string> bench_number_texts() {
	std::vector<std::string> texts;
	char buffer[64];
	for (double v : bench_doubles()) {
		auto result = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, 6);
		texts.emplace_back(buffer, result.ptr);
	}
	return texts;
}

static void BM_StringToFloat(benchmark::State &state) {
	std::vector<String> texts;
	for (const std::string &t : bench_number_texts()) {
		texts.push_back(String(t.c_str()));
	}
	size_t i = 0;
	for (auto _ : state) {
		double v = texts[i++ & 1023].to_float();
		benchmark::DoNotOptimize(v);
	}
}
BENCHMARK(BM_StringToFloat);

static void BM_StdFromChars(benchmark::State &state) {
	const std::vector<std::string> texts = bench_number_texts();
	size_t i = 0;
	for (auto _ : state) {
		const std::string &t = texts[i++ & 1023];
		double v = 0;
		std::from_chars(t.data(), t.data() + t.size(), v);
		benchmark::DoNotOptimize(v);
	}
}
BENCHMARK(BM_StdFromChars);

static void BM_StringBuilderAppends(benchmark::State &state) {
	const String piece("piece of text ");
	for (auto _ : state) {
		StringBuilder builder;
		for (int i = 0; i < state.range(0); i++) {
			builder.append_string(piece);
			builder.append_c_string(", literal");
		}
		String s = builder.as_string();
		benchmark::DoNotOptimize(s.ptr());
	}
}
BENCHMARK(BM_StringBuilderAppends)->Arg(16)->Arg(1024);

static void BM_StringPlusAppends(benchmark::State &state) {
	const String piece("piece of text ");
	for (auto _ : state) {
		String s;
		for (int i = 0; i < state.range(0); i++) {
			s += piece;
			s += ", literal";
		}
		benchmark::DoNotOptimize(s.ptr());
	}
}
BENCHMARK(BM_StringPlusAppends)->Arg(16)->Arg(1024);

static void BM_StdStringAppends(benchmark::State &state) {
	const std::string piece("piece of text ");
	for (auto _ : state) {
		std::string s;
		for (int i = 0; i < state.range(0); i++) {
			s += piece;
			s += ", literal";
		}
		benchmark::DoNotOptimize(s.data());
	}
}
BENCHMARK(BM_StdStringAppends)->Arg(16)->Arg(1024);

// String UTF-8 decoding and encoding against a plain std::string to
// std::u32string loop, plus hashing, equality and case conversion.
#include "core/string/ustring.h"

#include <benchmark/benchmark.h>

#include <string>

// Mostly ASCII text (source code, paths) and text with many multi-byte forms.
static std::string bench_string_sample(bool p_multibyte, size_t p_bytes) {
	const std::string unit = p_multibyte ? "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\xBF\xD1\x80\xD0\xB8 " : "res://scenes/level_01/player.tscn ";
	std::string out;
	while (out.size() < p_bytes) {
		out += unit;
	}
	return out;
}

// The plain baseline: a decoder that trusts its input (no checks, no
// replacement), growing a std::u32string.
static std::u32string bench_std_decode(const std::string &p_in) {
	std::u32string out;
	out.reserve(p_in.size());
	const unsigned char *s = (const unsigned char *)p_in.data();
	const size_t n = p_in.size();
	size_t i = 0;
	while (i < n) {
		const unsigned char b = s[i];
		if (b < 0x80) {
			out.push_back(b);
			i += 1;
		} else if (b < 0xE0) {
			out.push_back(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
			i += 2;
		} else if (b < 0xF0) {
			out.push_back(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
			i += 3;
		} else {
			out.push_back(((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F));
			i += 4;
		}
	}
	return out;
}

static void BM_StringUtf8Decode(benchmark::State &state) {
	const std::string in = bench_string_sample(state.range(1), state.range(0));
	for (auto _ : state) {
		String s;
		s.append_utf8(in.data(), (int)in.size());
		benchmark::DoNotOptimize(s.ptr());
	}
	state.SetBytesProcessed(state.iterations() * in.size());
}
BENCHMARK(BM_StringUtf8Decode)->Args({ 64, 0 })->Args({ 65536, 0 })->Args({ 64, 1 })->Args({ 65536, 1 });

static void BM_StdUtf8Decode(benchmark::State &state) {
	const std::string in = bench_string_sample(state.range(1), state.range(0));
	for (auto _ : state) {
		std::u32string s = bench_std_decode(in);
		benchmark::DoNotOptimize(s.data());
	}
	state.SetBytesProcessed(state.iterations() * in.size());
}
BENCHMARK(BM_StdUtf8Decode)->Args({ 64, 0 })->Args({ 65536, 0 })->Args({ 64, 1 })->Args({ 65536, 1 });

static void BM_StringUtf8Encode(benchmark::State &state) {
	const std::string in = bench_string_sample(state.range(1), state.range(0));
	const String s = String::from_utf8(in.data(), (int)in.size());
	for (auto _ : state) {
		CharString cs = s.utf8();
		benchmark::DoNotOptimize(cs.ptr());
	}
	state.SetBytesProcessed(state.iterations() * in.size());
}
BENCHMARK(BM_StringUtf8Encode)->Args({ 65536, 0 })->Args({ 65536, 1 });

static void BM_StringFromCString(benchmark::State &state) {
	const std::string in = bench_string_sample(false, state.range(0));
	for (auto _ : state) {
		String s(in.c_str());
		benchmark::DoNotOptimize(s.ptr());
	}
}
BENCHMARK(BM_StringFromCString)->Arg(16)->Arg(1024);

static void BM_StringHash(benchmark::State &state) {
	const String s(bench_string_sample(false, state.range(0)).c_str());
	for (auto _ : state) {
		benchmark::DoNotOptimize(s.hash());
	}
}
BENCHMARK(BM_StringHash)->Arg(16)->Arg(1024);

static void BM_StringEquality(benchmark::State &state) {
	const std::string text = bench_string_sample(false, state.range(0));
	const String a(text.c_str());
	const String b(text.c_str());
	for (auto _ : state) {
		benchmark::DoNotOptimize(a == b);
	}
}
BENCHMARK(BM_StringEquality)->Arg(16)->Arg(1024);

static void BM_StringToLower(benchmark::State &state) {
	const String s = String::from_utf8(bench_string_sample(state.range(1), state.range(0)).c_str());
	for (auto _ : state) {
		String l = s.to_lower();
		benchmark::DoNotOptimize(l.ptr());
	}
}
BENCHMARK(BM_StringToLower)->Args({ 1024, 0 })->Args({ 1024, 1 });

// RegEx against raw PCRE2 (32-bit code units) with one match-data block reused
// across calls: the cost of RegEx's per-call match context and match data and
// of building a RegExMatch, on a short subject and on a long one.

#include "bench/bench_core_types.h"
#include "core/string/regex.h"

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 32
#endif
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <string>

namespace {

const char *const bench_regex_pattern = "(\\w+)@(\\w+)\\.com";

void bench_regex_setup() {
	static const bool done = [] {
		bench_register_core_types();
		// Released at exit, so the pools find nothing left in use.
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)done;
}

// Words and spaces, with one e-mail address at the very end.
String bench_regex_subject(int p_words) {
	std::string text;
	static const char *const words[] = { "the", "engine", "loads", "a", "scene", "with", "nodes" };
	for (int i = 0; i < p_words; i++) {
		text += words[i % 7];
		text += ' ';
	}
	text += "player@example.com";
	return String(text.c_str());
}

// Many addresses, for the all-matches loop.
String bench_regex_many(int p_count) {
	std::string text;
	for (int i = 0; i < p_count; i++) {
		text += "user" + std::to_string(i) + "@host.com, ";
	}
	return String(text.c_str());
}

void BM_RegExSearch(benchmark::State &state) {
	bench_regex_setup();
	Ref<RegEx> regex = RegEx::create_from_string(bench_regex_pattern);
	const String subject = bench_regex_subject(int(state.range(0)));
	for (auto _ : state) {
		Ref<RegExMatch> match = regex->search(subject);
		benchmark::DoNotOptimize(match.ptr());
	}
}

void BM_Pcre2MatchReused(benchmark::State &state) {
	const String pattern(bench_regex_pattern);
	int error = 0;
	PCRE2_SIZE offset = 0;
	pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.get_data()), pattern.length(), PCRE2_DUPNAMES, &error, &offset, nullptr);
	pcre2_match_data *data = pcre2_match_data_create_from_pattern(code, nullptr);
	const String subject = bench_regex_subject(int(state.range(0)));
	for (auto _ : state) {
		const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.get_data()), subject.length(), 0, 0, data, nullptr);
		benchmark::DoNotOptimize(rc);
		benchmark::DoNotOptimize(pcre2_get_ovector_pointer(data)[1]);
	}
	pcre2_match_data_free(data);
	pcre2_code_free(code);
}

void BM_RegExSearchAll(benchmark::State &state) {
	bench_regex_setup();
	Ref<RegEx> regex = RegEx::create_from_string(bench_regex_pattern);
	const String subject = bench_regex_many(int(state.range(0)));
	for (auto _ : state) {
		Array all = regex->search_all(subject);
		benchmark::DoNotOptimize(all.size());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Pcre2MatchAllReused(benchmark::State &state) {
	const String pattern(bench_regex_pattern);
	int error = 0;
	PCRE2_SIZE offset = 0;
	pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.get_data()), pattern.length(), PCRE2_DUPNAMES, &error, &offset, nullptr);
	pcre2_match_data *data = pcre2_match_data_create_from_pattern(code, nullptr);
	const String subject = bench_regex_many(int(state.range(0)));
	const PCRE2_SPTR text = reinterpret_cast<PCRE2_SPTR>(subject.get_data());
	for (auto _ : state) {
		PCRE2_SIZE start = 0;
		int found = 0;
		while (pcre2_match(code, text, subject.length(), start, 0, data, nullptr) >= 0) {
			const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data);
			start = ovector[1] == ovector[0] ? ovector[1] + 1 : ovector[1];
			found++;
		}
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
	pcre2_match_data_free(data);
	pcre2_code_free(code);
}

} // namespace

BENCHMARK(BM_RegExSearch)->Arg(4)->Arg(4096);
BENCHMARK(BM_Pcre2MatchReused)->Arg(4)->Arg(4096);
BENCHMARK(BM_RegExSearchAll)->Arg(256);
BENCHMARK(BM_Pcre2MatchAllReused)->Arg(256);

// StringName against std::unordered_set<std::string> as an interning table:
// looking up names that exist, making and dropping new ones, and comparing
// and hashing interned names.
#include "core/string/string_name.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

static constexpr int BENCH_SN_COUNT = 10000;

// The name table must exist before any benchmark runs.
static const bool bench_sn_table_ready = []() {
	StringName::setup();
	return true;
}();

// Names shaped like the engine's: identifiers of 8 to 24 characters.
static std::vector<std::string> bench_sn_texts(const char *p_prefix) {
	std::vector<std::string> texts;
	texts.reserve(BENCH_SN_COUNT);
	char buffer[64];
	for (int i = 0; i < BENCH_SN_COUNT; i++) {
		snprintf(buffer, sizeof(buffer), "%s_%s_%d", p_prefix, (i & 1) ? "property" : "method", i);
		texts.push_back(buffer);
	}
	return texts;
}

static std::vector<StringName> bench_sn_intern(const std::vector<std::string> &p_texts) {
	std::vector<StringName> names;
	names.reserve(p_texts.size());
	for (const std::string &text : p_texts) {
		names.push_back(StringName(text.c_str()));
	}
	return names;
}

// Interning a C string whose name exists: hash, chain walk, one reference.
static void BM_InternExistingCString(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("existing");
	const std::vector<StringName> held = bench_sn_intern(texts);
	for (auto _ : state) {
		for (const std::string &text : texts) {
			StringName name(text.c_str());
			benchmark::DoNotOptimize(name);
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_InternExistingCString);

static void BM_StdSetFindCString(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("existing");
	std::unordered_set<std::string> set(texts.begin(), texts.end());
	for (auto _ : state) {
		for (const std::string &text : texts) {
			auto it = set.find(std::string(text.c_str()));
			benchmark::DoNotOptimize(it);
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_StdSetFindCString);

// The same from each side's own string type, built beforehand.
static void BM_InternExistingString(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("existing");
	std::vector<String> strings;
	for (const std::string &text : texts) {
		strings.push_back(String(text.c_str()));
	}
	std::vector<StringName> held(strings.begin(), strings.end());
	for (auto _ : state) {
		for (const String &text : strings) {
			StringName name(text);
			benchmark::DoNotOptimize(name);
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_InternExistingString);

static void BM_StdSetFindString(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("existing");
	std::unordered_set<std::string> set(texts.begin(), texts.end());
	for (auto _ : state) {
		for (const std::string &text : texts) {
			auto it = set.find(text);
			benchmark::DoNotOptimize(it);
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_StdSetFindString);

// Making names that do not exist yet, then dropping them all: entry creation
// and removal against node insertion and erasure.
static void BM_InternNewAndRelease(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("fresh");
	std::vector<StringName> names(BENCH_SN_COUNT);
	for (auto _ : state) {
		for (int i = 0; i < BENCH_SN_COUNT; i++) {
			names[i] = StringName(texts[i].c_str());
		}
		for (StringName &name : names) {
			name = StringName();
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_InternNewAndRelease);

static void BM_StdSetInsertAndErase(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("fresh");
	std::unordered_set<std::string> set;
	for (auto _ : state) {
		for (const std::string &text : texts) {
			set.insert(std::string(text.c_str()));
		}
		for (const std::string &text : texts) {
			set.erase(text);
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_StdSetInsertAndErase);

// Equality of names with a long common prefix: a pointer compare against a
// text compare.
static void BM_CompareNames(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("compare_with_a_long_common_prefix");
	const std::vector<StringName> names = bench_sn_intern(texts);
	for (auto _ : state) {
		int equal = 0;
		for (int i = 0; i < BENCH_SN_COUNT; i++) {
			equal += names[i] == names[(i * 7) % BENCH_SN_COUNT];
		}
		benchmark::DoNotOptimize(equal);
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_CompareNames);

static void BM_StdCompareStrings(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("compare_with_a_long_common_prefix");
	for (auto _ : state) {
		int equal = 0;
		for (int i = 0; i < BENCH_SN_COUNT; i++) {
			equal += texts[i] == texts[(i * 7) % BENCH_SN_COUNT];
		}
		benchmark::DoNotOptimize(equal);
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_StdCompareStrings);

// Hashing an interned name reads the stored hash; std hashes the text.
static void BM_HashNames(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("hash");
	const std::vector<StringName> names = bench_sn_intern(texts);
	for (auto _ : state) {
		uint32_t sum = 0;
		for (const StringName &name : names) {
			sum += name.hash();
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_HashNames);

static void BM_StdHashStrings(benchmark::State &state) {
	const std::vector<std::string> texts = bench_sn_texts("hash");
	const std::hash<std::string> hasher;
	for (auto _ : state) {
		size_t sum = 0;
		for (const std::string &text : texts) {
			sum += hasher(text);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BENCH_SN_COUNT);
}
BENCHMARK(BM_StdHashStrings);

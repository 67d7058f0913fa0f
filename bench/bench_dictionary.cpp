// Dictionary with int keys against absl::flat_hash_map<int64_t, Variant>: 1e6
// inserts into an empty container and 1e6 lookups of present keys. The keys
// are sequential (the common case of ids and indices) or random. The
// HashMap<Variant, Variant> rows isolate the map from the Dictionary layer
// (typing checks, copy-on-write handles).
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_type_system.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <random>
#include <vector>

static constexpr int64_t BENCH_DICTIONARY_COUNT = 1000000;

static const std::vector<int64_t> &bench_dictionary_keys(bool p_random) {
	static std::vector<int64_t> sequential;
	static std::vector<int64_t> random;
	std::vector<int64_t> &keys = p_random ? random : sequential;
	if (keys.empty()) {
		std::mt19937_64 rng(7);
		for (int64_t i = 0; i < BENCH_DICTIONARY_COUNT; i++) {
			keys.push_back(p_random ? int64_t(rng() >> 1) : i);
		}
	}
	return keys;
}

static void bench_dictionary_setup() {
	static bool done = false;
	if (!done) {
		done = true;
		StringName::setup();
		register_variant_type_system();
		// Released at exit, so the pools find nothing left in use.
		std::atexit([] {
			unregister_variant_type_system();
			StringName::cleanup();
		});
	}
}

static void BM_DictionaryInsert(benchmark::State &state) {
	bench_dictionary_setup();
	const std::vector<int64_t> &keys = bench_dictionary_keys(state.range(0));
	for (auto _ : state) {
		Dictionary d;
		for (int64_t k : keys) {
			d[k] = k;
		}
		benchmark::DoNotOptimize(d.size());
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

static void BM_DictionaryLookup(benchmark::State &state) {
	bench_dictionary_setup();
	const std::vector<int64_t> &keys = bench_dictionary_keys(state.range(0));
	Dictionary d;
	for (int64_t k : keys) {
		d[k] = k;
	}
	const Dictionary &cd = d;
	for (auto _ : state) {
		uint64_t sum = 0; // Unsigned: the sum of random keys wraps.
		for (int64_t k : keys) {
			sum += uint64_t(int64_t(cd[k]));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

static void BM_VariantHashMapInsert(benchmark::State &state) {
	bench_dictionary_setup();
	const std::vector<int64_t> &keys = bench_dictionary_keys(state.range(0));
	for (auto _ : state) {
		HashMap<Variant, Variant, VariantHasher, VariantComparator> m;
		for (int64_t k : keys) {
			m[k] = k;
		}
		benchmark::DoNotOptimize(m.size());
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

static void BM_VariantHashMapLookup(benchmark::State &state) {
	bench_dictionary_setup();
	const std::vector<int64_t> &keys = bench_dictionary_keys(state.range(0));
	HashMap<Variant, Variant, VariantHasher, VariantComparator> m;
	for (int64_t k : keys) {
		m[k] = k;
	}
	for (auto _ : state) {
		uint64_t sum = 0;
		for (int64_t k : keys) {
			sum += uint64_t(int64_t(*m.getptr(k)));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

static void BM_AbslInsert(benchmark::State &state) {
	bench_dictionary_setup();
	const std::vector<int64_t> &keys = bench_dictionary_keys(state.range(0));
	for (auto _ : state) {
		absl::flat_hash_map<int64_t, Variant> m;
		for (int64_t k : keys) {
			m[k] = k;
		}
		benchmark::DoNotOptimize(m.size());
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

static void BM_AbslLookup(benchmark::State &state) {
	bench_dictionary_setup();
	const std::vector<int64_t> &keys = bench_dictionary_keys(state.range(0));
	absl::flat_hash_map<int64_t, Variant> m;
	for (int64_t k : keys) {
		m[k] = k;
	}
	for (auto _ : state) {
		uint64_t sum = 0;
		for (int64_t k : keys) {
			sum += uint64_t(int64_t(m.find(k)->second));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

// Argument: 0 sequential keys, 1 random keys.
BENCHMARK(BM_DictionaryInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariantHashMapInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariantHashMapLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// LocalVector against std::vector: appending a million ints, removing from the
// middle, and walking the elements. Each benchmark is one template run with
// both containers.
#include "core/templates/local_vector.h"

#include <benchmark/benchmark.h>

#include <vector>

static constexpr int BENCH_LV_COUNT = 1000000;

// The few operations that differ in name between the two containers.
static const int *bench_lv_data(const LocalVector<int> &p_v) { return p_v.ptr(); }
static const int *bench_lv_data(const std::vector<int> &p_v) { return p_v.data(); }
static void bench_lv_remove_middle(LocalVector<int> &p_v) { p_v.remove_at(p_v.size() / 2); }
static void bench_lv_remove_middle(std::vector<int> &p_v) { p_v.erase(p_v.begin() + p_v.size() / 2); }

template <typename V>
static void bench_lv_fill(V &p_v, int p_count) {
	for (int i = 0; i < p_count; i++) {
		p_v.push_back(i);
	}
}

// A fresh container each round: growth, the allocator and page faults count.
template <typename V>
static void BM_PushBack(benchmark::State &state) {
	for (auto _ : state) {
		V v;
		bench_lv_fill(v, BENCH_LV_COUNT);
		benchmark::DoNotOptimize(bench_lv_data(v));
	}
	state.SetItemsProcessed(state.iterations() * BENCH_LV_COUNT);
}
BENCHMARK_TEMPLATE(BM_PushBack, LocalVector<int>);
BENCHMARK_TEMPLATE(BM_PushBack, std::vector<int>);

// Into the block kept from the previous round (clear keeps it), so only the
// appending itself is measured.
template <typename V>
static void BM_PushBackReused(benchmark::State &state) {
	V v;
	for (auto _ : state) {
		v.clear();
		bench_lv_fill(v, BENCH_LV_COUNT);
		benchmark::DoNotOptimize(bench_lv_data(v));
	}
	state.SetItemsProcessed(state.iterations() * BENCH_LV_COUNT);
}
BENCHMARK_TEMPLATE(BM_PushBackReused, LocalVector<int>);
BENCHMARK_TEMPLATE(BM_PushBackReused, std::vector<int>);

// Removes the middle element of state.range(0) ints, then appends one so every
// round works on the same size.
template <typename V>
static void BM_RemoveMiddle(benchmark::State &state) {
	V v;
	bench_lv_fill(v, (int)state.range(0));
	for (auto _ : state) {
		bench_lv_remove_middle(v);
		v.push_back(1);
		benchmark::DoNotOptimize(bench_lv_data(v));
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_RemoveMiddle, LocalVector<int>)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_RemoveMiddle, std::vector<int>)->Arg(1000)->Arg(100000);

template <typename V>
static void BM_Iterate(benchmark::State &state) {
	V v;
	bench_lv_fill(v, BENCH_LV_COUNT);
	for (auto _ : state) {
		int64_t sum = 0;
		for (int e : v) {
			sum += e;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BENCH_LV_COUNT);
}
BENCHMARK_TEMPLATE(BM_Iterate, LocalVector<int>);
BENCHMARK_TEMPLATE(BM_Iterate, std::vector<int>);

// Indexed reads go through operator[]'s bounds check.
template <typename V>
static void BM_IterateIndexed(benchmark::State &state) {
	V v;
	bench_lv_fill(v, BENCH_LV_COUNT);
	for (auto _ : state) {
		int64_t sum = 0;
		for (uint32_t i = 0; i < (uint32_t)v.size(); i++) {
			sum += v[i];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BENCH_LV_COUNT);
}
BENCHMARK_TEMPLATE(BM_IterateIndexed, LocalVector<int>);
BENCHMARK_TEMPLATE(BM_IterateIndexed, std::vector<int>);

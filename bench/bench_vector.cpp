// Vector (copy-on-write) and SortArray against std::vector and std::sort.
#include "core/templates/vector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

static void BM_VectorPushBack(benchmark::State &state) {
	for (auto _ : state) {
		Vector<int> v;
		for (int i = 0; i < state.range(0); i++) {
			v.push_back(i);
		}
		benchmark::DoNotOptimize(v.ptr());
	}
}
BENCHMARK(BM_VectorPushBack)->Arg(1000)->Arg(1000000);

static void BM_StdVectorPushBack(benchmark::State &state) {
	for (auto _ : state) {
		std::vector<int> v;
		for (int i = 0; i < state.range(0); i++) {
			v.push_back(i);
		}
		benchmark::DoNotOptimize(v.data());
	}
}
BENCHMARK(BM_StdVectorPushBack)->Arg(1000)->Arg(1000000);

// A copy is a reference; the first write pays for the private block.
static void BM_VectorCopyThenWrite(benchmark::State &state) {
	Vector<int> src;
	src.resize_zeroed(state.range(0));
	for (auto _ : state) {
		Vector<int> copy = src;
		copy.write[0] = 1;
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_VectorCopyThenWrite)->Arg(1000)->Arg(100000);

static void BM_StdVectorCopyThenWrite(benchmark::State &state) {
	std::vector<int> src(state.range(0));
	for (auto _ : state) {
		std::vector<int> copy = src;
		copy[0] = 1;
		benchmark::DoNotOptimize(copy.data());
	}
}
BENCHMARK(BM_StdVectorCopyThenWrite)->Arg(1000)->Arg(100000);

static void BM_VectorRemoveAtMiddle(benchmark::State &state) {
	for (auto _ : state) {
		state.PauseTiming();
		Vector<int> v;
		v.resize_zeroed(10000);
		state.ResumeTiming();
		for (int i = 0; i < 1000; i++) {
			v.remove_at(v.size() / 2);
		}
		benchmark::DoNotOptimize(v.ptr());
	}
}
BENCHMARK(BM_VectorRemoveAtMiddle);

static void BM_StdVectorEraseMiddle(benchmark::State &state) {
	for (auto _ : state) {
		state.PauseTiming();
		std::vector<int> v(10000);
		state.ResumeTiming();
		for (int i = 0; i < 1000; i++) {
			v.erase(v.begin() + v.size() / 2);
		}
		benchmark::DoNotOptimize(v.data());
	}
}
BENCHMARK(BM_StdVectorEraseMiddle);

static std::vector<int> random_ints(size_t p_count) {
	std::mt19937 rng(42);
	std::vector<int> v(p_count);
	for (int &x : v) {
		x = (int)rng();
	}
	return v;
}

static void BM_SortArray(benchmark::State &state) {
	const std::vector<int> data = random_ints(state.range(0));
	std::vector<int> work;
	for (auto _ : state) {
		work = data;
		SortArray<int>().sort(work.data(), (int64_t)work.size());
		benchmark::DoNotOptimize(work.data());
	}
}
BENCHMARK(BM_SortArray)->Arg(1000)->Arg(1000000);

static void BM_StdSort(benchmark::State &state) {
	const std::vector<int> data = random_ints(state.range(0));
	std::vector<int> work;
	for (auto _ : state) {
		work = data;
		std::sort(work.begin(), work.end());
		benchmark::DoNotOptimize(work.data());
	}
}
BENCHMARK(BM_StdSort)->Arg(1000)->Arg(1000000);

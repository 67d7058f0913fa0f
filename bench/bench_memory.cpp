// Allocation through the engine's static interface against the C allocator.
#include "core/os/memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// Keeps the allocation from being optimised away. Not benchmark::DoNotOptimize:
// on a modifiable pointer it uses the two-alternative "+m,r" constraint, which
// GCC under AddressSanitizer compiles into a read of the variable's stack slot
// the pointer was never stored to, so the free that follows gets garbage.
static inline void bench_memory_keep(void *p_mem) {
	asm volatile("" : : "r"(p_mem) : "memory");
}

static void BM_AllocStatic(benchmark::State &state) {
	const size_t size = state.range(0);
	for (auto _ : state) {
		void *p = Memory::alloc_static(size, false);
		bench_memory_keep(p);
		Memory::free_static(p, false);
	}
}
BENCHMARK(BM_AllocStatic)->Arg(16)->Arg(256)->Arg(4096);

static void BM_AllocStaticPadded(benchmark::State &state) {
	const size_t size = state.range(0);
	for (auto _ : state) {
		void *p = Memory::alloc_static(size, true);
		bench_memory_keep(p);
		Memory::free_static(p, true);
	}
}
BENCHMARK(BM_AllocStaticPadded)->Arg(16)->Arg(256)->Arg(4096);

static void BM_Malloc(benchmark::State &state) {
	const size_t size = state.range(0);
	for (auto _ : state) {
		void *p = malloc(size);
		bench_memory_keep(p);
		free(p);
	}
}
BENCHMARK(BM_Malloc)->Arg(16)->Arg(256)->Arg(4096);

struct Pod3 {
	float x, y, z;
};

static void BM_MemnewArr(benchmark::State &state) {
	for (auto _ : state) {
		Pod3 *p = memnew_arr(Pod3, 64);
		bench_memory_keep(p);
		memdelete_arr(p);
	}
}
BENCHMARK(BM_MemnewArr);

static void BM_NewArray(benchmark::State &state) {
	for (auto _ : state) {
		Pod3 *p = new Pod3[64];
		bench_memory_keep(p);
		delete[] p;
	}
}
BENCHMARK(BM_NewArray);

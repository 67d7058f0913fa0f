// Packed arrays through the engine's registered method entries (the pointer
// entries native code uses) against std::vector and the std algorithms.
#include "bench/bench_core_types.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace bench_packed_array {

constexpr int64_t COUNT = 1000000;

Variant::PtrBuiltinMethod method(Variant::Type p_type, const char *p_name) {
	const StringName name(p_name);
	return Variant::get_ptr_builtin_method_with_compatibility(p_type, name, Variant::get_builtin_method_hash(p_type, name));
}

std::vector<int32_t> random_ints(int64_t p_count) {
	std::mt19937 rng(1234);
	std::vector<int32_t> values((size_t)p_count);
	for (int32_t &v : values) {
		v = int32_t(rng());
	}
	return values;
}

PackedInt32Array packed_from(const std::vector<int32_t> &p_values) {
	PackedInt32Array a;
	a.resize((int64_t)p_values.size());
	memcpy(a.ptrw(), p_values.data(), p_values.size() * sizeof(int32_t));
	return a;
}

// The method tables are filled once, before the first benchmark runs.
void ensure_types() {
	static const bool ready = []() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

} // namespace bench_packed_array

using namespace bench_packed_array;

static void BM_PackedPushBack(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod push = method(Variant::PACKED_INT32_ARRAY, "push_back");
	for (auto _ : state) {
		PackedInt32Array a;
		bool failed = false;
		for (int64_t i = 0; i < COUNT; i++) {
			const void *args[] = { &i };
			push(&a, args, &failed, 1);
		}
		benchmark::DoNotOptimize(a.ptr());
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_PackedPushBack);

static void BM_VectorPushBack(benchmark::State &state) {
	for (auto _ : state) {
		PackedInt32Array a;
		for (int64_t i = 0; i < COUNT; i++) {
			a.push_back(int32_t(i));
		}
		benchmark::DoNotOptimize(a.ptr());
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_VectorPushBack);

static void BM_StdVectorPushBack(benchmark::State &state) {
	for (auto _ : state) {
		std::vector<int32_t> a;
		for (int64_t i = 0; i < COUNT; i++) {
			a.push_back(int32_t(i));
		}
		benchmark::DoNotOptimize(a.data());
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_StdVectorPushBack);

// 1000 inserts, then 1000 removals, in the middle of 1e6 elements.
static void BM_PackedInsertRemoveMiddle(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod insert = method(Variant::PACKED_INT32_ARRAY, "insert");
	Variant::PtrBuiltinMethod remove = method(Variant::PACKED_INT32_ARRAY, "remove_at");
	PackedInt32Array a = packed_from(random_ints(COUNT));
	const int64_t middle = COUNT / 2;
	const int64_t value = 7;
	int64_t error = 0;
	for (auto _ : state) {
		for (int i = 0; i < 1000; i++) {
			const void *args[] = { &middle, &value };
			insert(&a, args, &error, 2);
		}
		for (int i = 0; i < 1000; i++) {
			const void *args[] = { &middle };
			remove(&a, args, nullptr, 1);
		}
	}
	state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PackedInsertRemoveMiddle);

static void BM_StdVectorInsertRemoveMiddle(benchmark::State &state) {
	std::vector<int32_t> a = random_ints(COUNT);
	const int64_t middle = COUNT / 2;
	for (auto _ : state) {
		for (int i = 0; i < 1000; i++) {
			a.insert(a.begin() + middle, 7);
		}
		for (int i = 0; i < 1000; i++) {
			a.erase(a.begin() + middle);
		}
		benchmark::DoNotOptimize(a.data());
	}
	state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_StdVectorInsertRemoveMiddle);

static void BM_PackedSort(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod sort = method(Variant::PACKED_INT32_ARRAY, "sort");
	const std::vector<int32_t> values = random_ints(COUNT);
	for (auto _ : state) {
		state.PauseTiming();
		PackedInt32Array a = packed_from(values);
		state.ResumeTiming();
		sort(&a, nullptr, nullptr, 0);
		benchmark::DoNotOptimize(a.ptr());
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_PackedSort)->Unit(benchmark::kMillisecond);

static void BM_StdSort(benchmark::State &state) {
	const std::vector<int32_t> values = random_ints(COUNT);
	for (auto _ : state) {
		state.PauseTiming();
		std::vector<int32_t> a = values;
		state.ResumeTiming();
		std::sort(a.begin(), a.end());
		benchmark::DoNotOptimize(a.data());
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);

// 1e6 look-ups in a sorted array of 1e6.
static void BM_PackedBsearch(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod bsearch = method(Variant::PACKED_INT32_ARRAY, "bsearch");
	std::vector<int32_t> values = random_ints(COUNT);
	std::sort(values.begin(), values.end());
	const PackedInt32Array a = packed_from(values);
	const std::vector<int32_t> probes = random_ints(COUNT);
	const bool before = true;
	for (auto _ : state) {
		int64_t sum = 0;
		for (int32_t p : probes) {
			const int64_t probe = p;
			const void *args[] = { &probe, &before };
			int64_t index = 0;
			bsearch(const_cast<PackedInt32Array *>(&a), args, &index, 2);
			sum += index;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_PackedBsearch)->Unit(benchmark::kMillisecond);

static void BM_StdLowerBound(benchmark::State &state) {
	std::vector<int32_t> values = random_ints(COUNT);
	std::sort(values.begin(), values.end());
	const std::vector<int32_t> probes = random_ints(COUNT);
	for (auto _ : state) {
		int64_t sum = 0;
		for (int32_t p : probes) {
			sum += std::lower_bound(values.begin(), values.end(), p) - values.begin();
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_StdLowerBound)->Unit(benchmark::kMillisecond);

// A value that is absent: every element is compared.
static void BM_PackedFind(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod find = method(Variant::PACKED_INT32_ARRAY, "find");
	std::vector<int32_t> values(COUNT, 1);
	const PackedInt32Array a = packed_from(values);
	const int64_t probe = 2;
	const int64_t from = 0;
	for (auto _ : state) {
		const void *args[] = { &probe, &from };
		int64_t index = 0;
		find(const_cast<PackedInt32Array *>(&a), args, &index, 2);
		benchmark::DoNotOptimize(index);
	}
	state.SetBytesProcessed(state.iterations() * COUNT * 4);
}
BENCHMARK(BM_PackedFind);

static void BM_StdFind(benchmark::State &state) {
	const std::vector<int32_t> values(COUNT, 1);
	for (auto _ : state) {
		auto it = std::find(values.begin(), values.end(), 2);
		benchmark::DoNotOptimize(it);
	}
	state.SetBytesProcessed(state.iterations() * COUNT * 4);
}
BENCHMARK(BM_StdFind);

static void BM_PackedToByteArray(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod to_bytes = method(Variant::PACKED_INT32_ARRAY, "to_byte_array");
	const PackedInt32Array a = packed_from(random_ints(COUNT));
	for (auto _ : state) {
		PackedByteArray bytes;
		to_bytes(const_cast<PackedInt32Array *>(&a), nullptr, &bytes, 0);
		benchmark::DoNotOptimize(bytes.ptr());
	}
	state.SetBytesProcessed(state.iterations() * COUNT * 4);
}
BENCHMARK(BM_PackedToByteArray);

static void BM_MemcpyToBytes(benchmark::State &state) {
	const std::vector<int32_t> values = random_ints(COUNT);
	for (auto _ : state) {
		std::vector<uint8_t> bytes(values.size() * 4);
		memcpy(bytes.data(), values.data(), bytes.size());
		benchmark::DoNotOptimize(bytes.data());
	}
	state.SetBytesProcessed(state.iterations() * COUNT * 4);
}
BENCHMARK(BM_MemcpyToBytes);

// Reading every 32-bit word of 4 MB at its offset.
static void BM_PackedDecodeU32(benchmark::State &state) {
	ensure_types();
	Variant::PtrBuiltinMethod decode = method(Variant::PACKED_BYTE_ARRAY, "decode_u32");
	const std::vector<int32_t> values = random_ints(COUNT);
	PackedByteArray bytes;
	bytes.resize(COUNT * 4);
	memcpy(bytes.ptrw(), values.data(), COUNT * 4);
	for (auto _ : state) {
		int64_t sum = 0;
		for (int64_t offset = 0; offset < COUNT * 4; offset += 4) {
			const void *args[] = { &offset };
			int64_t value = 0;
			decode(&bytes, args, &value, 1);
			sum += value;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(state.iterations() * COUNT * 4);
}
BENCHMARK(BM_PackedDecodeU32);

static void BM_MemcpyDecodeU32(benchmark::State &state) {
	const std::vector<int32_t> values = random_ints(COUNT);
	std::vector<uint8_t> bytes(COUNT * 4);
	memcpy(bytes.data(), values.data(), bytes.size());
	for (auto _ : state) {
		int64_t sum = 0;
		for (size_t offset = 0; offset < bytes.size(); offset += 4) {
			uint32_t value;
			memcpy(&value, bytes.data() + offset, 4);
			sum += value;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(state.iterations() * COUNT * 4);
}
BENCHMARK(BM_MemcpyDecodeU32);

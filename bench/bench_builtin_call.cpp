// Built-in method calls on values through their three entries — by name with
// Variant arguments, validated, and on raw values — against the direct C++
// call: String.length and Vector2.dot. The validated and pointer entries must
// not allocate: every malloc of the process is counted, and a benchmark whose
// loop allocated fails.
#include "core/math/vector2.h"
#include "core/register_core_types.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

// Heap allocations of the process: the engine allocates through malloc,
// calloc and realloc, so those are counted on their way to the C library.
// Sanitizer builds keep their own allocator and count nothing.
static std::atomic<uint64_t> bench_builtin_alloc_count{ 0 };

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void *__libc_malloc(size_t p_size);
void *__libc_calloc(size_t p_count, size_t p_size);
void *__libc_realloc(void *p_ptr, size_t p_size);

void *malloc(size_t p_size) {
	bench_builtin_alloc_count.fetch_add(1, std::memory_order_relaxed);
	return __libc_malloc(p_size);
}
void *calloc(size_t p_count, size_t p_size) {
	bench_builtin_alloc_count.fetch_add(1, std::memory_order_relaxed);
	return __libc_calloc(p_count, p_size);
}
void *realloc(void *p_ptr, size_t p_size) {
	bench_builtin_alloc_count.fetch_add(1, std::memory_order_relaxed);
	return __libc_realloc(p_ptr, p_size);
}
}
#endif

// Whether allocations are seen at all (start-up allocates plenty).
static bool bench_builtin_counting = false;

static void bench_builtin_setup() {
	static const bool ready = []() {
		const uint64_t before = bench_builtin_alloc_count.load();
		register_core_types();
		bench_builtin_counting = bench_builtin_alloc_count.load() > before;
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

// Counts the allocations of a measured loop; with p_must_not_allocate a loop
// that allocated fails the benchmark.
class BenchAllocWatch {
	benchmark::State &state;
	uint64_t start;
	bool must_not_allocate;

public:
	BenchAllocWatch(benchmark::State &p_state, bool p_must_not_allocate) :
			state(p_state), start(bench_builtin_alloc_count.load()), must_not_allocate(p_must_not_allocate) {}
	~BenchAllocWatch() {
		const uint64_t allocs = bench_builtin_alloc_count.load() - start;
		state.counters["allocs/iter"] = benchmark::Counter(double(allocs) / double(state.iterations() ? state.iterations() : 1));
		if (must_not_allocate && allocs != 0) {
			state.SkipWithError("the entry allocated");
		} else if (must_not_allocate && !bench_builtin_counting) {
			state.SkipWithError("allocations are not counted in this build");
		}
	}
};

// ---------------------------------------------------------------------------
// String.length

static void BM_StringLength_Direct(benchmark::State &p_state) {
	bench_builtin_setup();
	String text = "a text of some length";
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(text);
		int64_t length = text.length();
		benchmark::DoNotOptimize(length);
	}
}
BENCHMARK(BM_StringLength_Direct);

static void BM_StringLength_Call(benchmark::State &p_state) {
	bench_builtin_setup();
	Variant text = String("a text of some length");
	const StringName method("length");
	Variant ret;
	BenchAllocWatch watch(p_state, false);
	for (auto _ : p_state) {
		Callable::CallError error;
		text.callp(method, nullptr, 0, ret, error);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_StringLength_Call);

static void BM_StringLength_Validated(benchmark::State &p_state) {
	bench_builtin_setup();
	Variant text = String("a text of some length");
	const Variant::ValidatedBuiltinMethod length = Variant::get_validated_builtin_method(Variant::STRING, StringName("length"));
	Variant ret = int64_t(0);
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		length(&text, nullptr, 0, &ret);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_StringLength_Validated);

static void BM_StringLength_Ptr(benchmark::State &p_state) {
	bench_builtin_setup();
	String text = "a text of some length";
	const StringName name("length");
	const Variant::PtrBuiltinMethod length = Variant::get_ptr_builtin_method_with_compatibility(Variant::STRING, name, Variant::get_builtin_method_hash(Variant::STRING, name));
	int64_t ret = 0;
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		length(&text, nullptr, &ret, 0);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_StringLength_Ptr);

// ---------------------------------------------------------------------------
// Vector2.dot

static void BM_Vector2Dot_Direct(benchmark::State &p_state) {
	bench_builtin_setup();
	Vector2 a(1.5f, 2.5f);
	Vector2 b(3.0f, -1.0f);
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(a);
		benchmark::DoNotOptimize(b);
		double dot = a.dot(b);
		benchmark::DoNotOptimize(dot);
	}
}
BENCHMARK(BM_Vector2Dot_Direct);

static void BM_Vector2Dot_Call(benchmark::State &p_state) {
	bench_builtin_setup();
	Variant a = Vector2(1.5f, 2.5f);
	const Variant b = Vector2(3.0f, -1.0f);
	const Variant *args[] = { &b };
	const StringName method("dot");
	Variant ret;
	BenchAllocWatch watch(p_state, false);
	for (auto _ : p_state) {
		Callable::CallError error;
		a.callp(method, args, 1, ret, error);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Vector2Dot_Call);

static void BM_Vector2Dot_Validated(benchmark::State &p_state) {
	bench_builtin_setup();
	Variant a = Vector2(1.5f, 2.5f);
	const Variant b = Vector2(3.0f, -1.0f);
	const Variant *args[] = { &b };
	const Variant::ValidatedBuiltinMethod dot = Variant::get_validated_builtin_method(Variant::VECTOR2, StringName("dot"));
	Variant ret = 0.0;
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		dot(&a, args, 1, &ret);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Vector2Dot_Validated);

static void BM_Vector2Dot_Ptr(benchmark::State &p_state) {
	bench_builtin_setup();
	Vector2 a(1.5f, 2.5f);
	const Vector2 b(3.0f, -1.0f);
	const void *args[] = { &b };
	const StringName name("dot");
	const Variant::PtrBuiltinMethod dot = Variant::get_ptr_builtin_method_with_compatibility(Variant::VECTOR2, name, Variant::get_builtin_method_hash(Variant::VECTOR2, name));
	double ret = 0.0;
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		dot(&a, args, &ret, 1);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Vector2Dot_Ptr);

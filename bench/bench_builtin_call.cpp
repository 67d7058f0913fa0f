// Built-in method calls on values through their three entries — by name with
// Variant arguments, validated, and on raw values — against the direct C++
// call: String.length and Vector2.dot (and String.to_float, StringName.hash,
// which have no direct rival). The validated and pointer entries must
// not allocate: every malloc of the process is counted, and a benchmark whose
// loop allocated fails.
#include "core/math/vector2.h"
#include "bench/bench_core_types.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <vector>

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
		bench_register_core_types();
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

// The validated entry of a method on a value, with a result already of the
// return type; it must not allocate.
static void bench_builtin_validated(benchmark::State &p_state, Variant p_base, const char *p_method, std::vector<Variant> p_args, Variant p_ret) {
	bench_builtin_setup();
	const Variant::ValidatedBuiltinMethod method = Variant::get_validated_builtin_method(p_base.get_type(), StringName(p_method));
	std::vector<const Variant *> args;
	for (const Variant &arg : p_args) {
		args.push_back(&arg);
	}
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		method(&p_base, args.data(), int(args.size()), &p_ret);
		benchmark::DoNotOptimize(p_ret);
	}
}

// The pointer entry on raw values (TArg: the raw type of every argument); it
// must not allocate.
template <typename TBase, typename TRet, typename TArg = TBase>
static void bench_builtin_ptr(benchmark::State &p_state, Variant::Type p_type, TBase p_base, const char *p_method, std::vector<TArg> p_args) {
	bench_builtin_setup();
	const StringName name(p_method);
	const Variant::PtrBuiltinMethod method = Variant::get_ptr_builtin_method_with_compatibility(p_type, name, Variant::get_builtin_method_hash(p_type, name));
	std::vector<const void *> args;
	for (const TArg &arg : p_args) {
		args.push_back(&arg);
	}
	TRet ret = TRet();
	BenchAllocWatch watch(p_state, true);
	for (auto _ : p_state) {
		method(&p_base, args.data(), &ret, int(args.size()));
		benchmark::DoNotOptimize(ret);
	}
}

// The call entry by name with Variant arguments.
static void bench_builtin_callp(benchmark::State &p_state, Variant p_base, const char *p_method, std::vector<Variant> p_args) {
	bench_builtin_setup();
	const StringName method(p_method);
	std::vector<const Variant *> args;
	for (const Variant &arg : p_args) {
		args.push_back(&arg);
	}
	Variant ret;
	BenchAllocWatch watch(p_state, false);
	for (auto _ : p_state) {
		Callable::CallError error;
		p_base.callp(method, args.data(), int(args.size()), ret, error);
		benchmark::DoNotOptimize(ret);
	}
}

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
	bench_builtin_callp(p_state, String("a text of some length"), "length", {});
}
BENCHMARK(BM_StringLength_Call);

static void BM_StringLength_Validated(benchmark::State &p_state) {
	bench_builtin_validated(p_state, String("a text of some length"), "length", {}, int64_t(0));
}
BENCHMARK(BM_StringLength_Validated);

static void BM_StringLength_Ptr(benchmark::State &p_state) {
	bench_builtin_ptr<String, int64_t>(p_state, Variant::STRING, String("a text of some length"), "length", {});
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
	bench_builtin_callp(p_state, Vector2(1.5f, 2.5f), "dot", { Vector2(3.0f, -1.0f) });
}
BENCHMARK(BM_Vector2Dot_Call);

static void BM_Vector2Dot_Validated(benchmark::State &p_state) {
	bench_builtin_validated(p_state, Vector2(1.5f, 2.5f), "dot", { Vector2(3.0f, -1.0f) }, 0.0);
}
BENCHMARK(BM_Vector2Dot_Validated);

static void BM_Vector2Dot_Ptr(benchmark::State &p_state) {
	bench_builtin_ptr<Vector2, double>(p_state, Variant::VECTOR2, Vector2(1.5f, 2.5f), "dot", { Vector2(3.0f, -1.0f) });
}
BENCHMARK(BM_Vector2Dot_Ptr);

// ---------------------------------------------------------------------------
// String.to_float and StringName.hash: both read the value in place.

static void BM_StringToFloat_Validated(benchmark::State &p_state) {
	bench_builtin_validated(p_state, String("  -1234.5678e-2"), "to_float", {}, 0.0);
}
BENCHMARK(BM_StringToFloat_Validated);

static void BM_StringToFloat_Ptr(benchmark::State &p_state) {
	bench_builtin_ptr<String, double>(p_state, Variant::STRING, String("  -1234.5678e-2"), "to_float", {});
}
BENCHMARK(BM_StringToFloat_Ptr);

static void BM_StringNameHash_Validated(benchmark::State &p_state) {
	bench_builtin_validated(p_state, StringName("a_fairly_long_property_name"), "hash", {}, int64_t(0));
}
BENCHMARK(BM_StringNameHash_Validated);

static void BM_StringNameHash_Ptr(benchmark::State &p_state) {
	bench_builtin_ptr<StringName, int64_t>(p_state, Variant::STRING_NAME, StringName("a_fairly_long_property_name"), "hash", {});
}
BENCHMARK(BM_StringNameHash_Ptr);

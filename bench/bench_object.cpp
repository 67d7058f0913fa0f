// The object model's dynamic paths against their static counterparts: a bound
// one-argument method called by name against a direct virtual call, and
// copying and releasing a Ref<T> against std::shared_ptr.
#include "core/object/method_bind_t.h"
#include "core/object/ref_counted.h"
#include "bench/bench_core_types.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

class BenchObjectTarget : public RefCounted {
	KXCLASS(BenchObjectTarget, RefCounted);

public:
	int64_t total = 0;
	// Never inlined: the baseline below must pay for a real call.
	__attribute__((noinline)) virtual void add(int64_t p_amount) { total += p_amount; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("add", "amount"), &BenchObjectTarget::add);
	}
};

// A std-only object of the same shape for the shared_ptr comparison.
struct BenchObjectPlain {
	int64_t total = 0;
	virtual ~BenchObjectPlain() = default;
	virtual void add(int64_t p_amount) { total += p_amount; }
};

// The core comes up on first use, after every static of the engine exists.
static void bench_object_setup() {
	static const bool ready = []() {
		bench_register_core_types();
		ClassDB::register_class<BenchObjectTarget>();
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

static void BM_CallByName(benchmark::State &p_state) {
	bench_object_setup();
	Ref<BenchObjectTarget> target;
	target.instantiate();
	const StringName method("add");
	const Variant arg = int64_t(1);
	const Variant *args[] = { &arg };
	for (auto _ : p_state) {
		Callable::CallError error;
		Variant ret = target->call_method(method, args, 1, error);
		benchmark::DoNotOptimize(ret);
	}
	benchmark::DoNotOptimize(target->total);
}
BENCHMARK(BM_CallByName);

// The registry lookup done once; only the binding's Variant call remains.
static void BM_CallThroughBinding(benchmark::State &p_state) {
	bench_object_setup();
	Ref<BenchObjectTarget> target;
	target.instantiate();
	MethodBind *bind = ClassDB::get_method("BenchObjectTarget", "add");
	const Variant arg = int64_t(1);
	const Variant *args[] = { &arg };
	for (auto _ : p_state) {
		Callable::CallError error;
		Variant ret = bind->call(target.ptr(), args, 1, error);
		benchmark::DoNotOptimize(ret);
	}
	benchmark::DoNotOptimize(target->total);
}
BENCHMARK(BM_CallThroughBinding);

// The baseline: one real virtual call. The object pointer is hidden from the
// optimiser on every round, so it can neither compare the vtable slot with
// the one function it knows and inline that body, nor hoist the load.
static void BM_DirectVirtualCall(benchmark::State &p_state) {
	bench_object_setup();
	Ref<BenchObjectTarget> target;
	target.instantiate();
	BenchObjectTarget *object = target.ptr();
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(object);
		object->add(1);
		benchmark::ClobberMemory();
	}
	benchmark::DoNotOptimize(object->total);
}
BENCHMARK(BM_DirectVirtualCall);

static void BM_RefCopyRelease(benchmark::State &p_state) {
	bench_object_setup();
	Ref<BenchObjectTarget> target;
	target.instantiate();
	for (auto _ : p_state) {
		Ref<BenchObjectTarget> copy = target;
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_RefCopyRelease);

static void BM_SharedPtrCopyRelease(benchmark::State &p_state) {
	bench_object_setup();
	std::shared_ptr<BenchObjectPlain> target = std::make_shared<BenchObjectPlain>();
	for (auto _ : p_state) {
		std::shared_ptr<BenchObjectPlain> copy = target;
		benchmark::DoNotOptimize(copy.get());
	}
}
BENCHMARK(BM_SharedPtrCopyRelease);

// Making an object and dropping its last reference: the object database,
// the allocator and the notifications on the way.
static void BM_RefInstantiateRelease(benchmark::State &p_state) {
	bench_object_setup();
	for (auto _ : p_state) {
		Ref<BenchObjectTarget> target;
		target.instantiate();
		benchmark::DoNotOptimize(target.ptr());
	}
}
BENCHMARK(BM_RefInstantiateRelease);

static void BM_SharedPtrMakeRelease(benchmark::State &p_state) {
	bench_object_setup();
	for (auto _ : p_state) {
		std::shared_ptr<BenchObjectPlain> target = std::make_shared<BenchObjectPlain>();
		benchmark::DoNotOptimize(target.get());
	}
}
BENCHMARK(BM_SharedPtrMakeRelease);

// Signals and the deferred call queue: emitting a signal with 1 and 10
// connections against a virtual call, calling the same callables directly
// and the locks an emission cannot do without, and pushing and flushing 100,000
// deferred calls.
#include "core/object/message_queue.h"
#include "core/object/method_bind_t.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/spin_lock.h"
#include "bench/bench_core_types.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

class BenchSignalTarget : public Object {
	KXCLASS(BenchSignalTarget, Object);

public:
	int64_t total = 0;
	void add(int64_t p_amount) { total += p_amount; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("add", "amount"), &BenchSignalTarget::add);
		ADD_SIGNAL(MethodInfo("changed", PropertyInfo(Variant::INT, "amount")));
	}
};

// The core comes up on first use, after every static of the engine exists.
static void bench_signals_setup() {
	static const bool ready = []() {
		bench_register_core_types();
		ClassDB::register_class<BenchSignalTarget>();
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

// A source, p_count receivers each connected once to the source's "changed".
struct BenchSignalScene {
	BenchSignalTarget *source = nullptr;
	Vector<BenchSignalTarget *> receivers;
	Vector<Callable> callables;

	explicit BenchSignalScene(int p_count) {
		source = memnew(BenchSignalTarget);
		for (int i = 0; i < p_count; i++) {
			BenchSignalTarget *receiver = memnew(BenchSignalTarget);
			const Callable callable(receiver, "add");
			source->connect("changed", callable);
			receivers.push_back(receiver);
			callables.push_back(callable);
		}
	}
	~BenchSignalScene() {
		memdelete(source);
		for (BenchSignalTarget *receiver : receivers) {
			memdelete(receiver);
		}
	}
};

static void BM_EmitSignal(benchmark::State &p_state) {
	bench_signals_setup();
	BenchSignalScene scene(int(p_state.range(0)));
	const StringName signal("changed");
	const Variant arg = int64_t(1);
	const Variant *args[] = { &arg };
	for (auto _ : p_state) {
		Error err = scene.source->emit_signalp(signal, args, 1);
		benchmark::DoNotOptimize(err);
	}
	p_state.SetItemsProcessed(p_state.iterations() * p_state.range(0));
}
BENCHMARK(BM_EmitSignal)->Arg(1)->Arg(10);

// The locks an emission with one connection takes, and nothing else: the
// source's signal lock (a recursive mutex) around finding the signal and
// marking its snapshot held, and the object database's spin lock around
// looking up the target; the locking rules of signals and of the object
// database. The hold is given back without a lock. Taken after the core's
// start-up, like the emission, so in the same process (the IP resolver's
// thread running: glibc's locks use atomic operations only then).
// Read against BM_EmitSignal/1: the difference is the emission's own work.
static void BM_EmitSignalLockFloor(benchmark::State &p_state) {
	bench_signals_setup();
	Mutex signal_lock;
	SpinLock object_db_lock;
	uint32_t held = 0;
	for (auto _ : p_state) {
		signal_lock.lock();
		held++;
		signal_lock.unlock();
		object_db_lock.lock();
		object_db_lock.unlock();
	}
	benchmark::DoNotOptimize(held);
	p_state.SetItemsProcessed(p_state.iterations());
}
BENCHMARK(BM_EmitSignalLockFloor);

// The peer: one real virtual call with the same argument. The receiver is
// hidden from the optimiser on every round, so the call can be neither
// devirtualised nor hoisted.
struct BenchSignalPeer {
	int64_t total = 0;
	virtual ~BenchSignalPeer() = default;
	__attribute__((noinline)) virtual void add(int64_t p_amount) { total += p_amount; }
};

static void BM_EmitPeerVirtualCall(benchmark::State &p_state) {
	BenchSignalPeer peer;
	BenchSignalPeer *receiver = &peer;
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(receiver);
		receiver->add(1);
		benchmark::ClobberMemory();
	}
	benchmark::DoNotOptimize(peer.total);
	p_state.SetItemsProcessed(p_state.iterations());
}
BENCHMARK(BM_EmitPeerVirtualCall);

// The same callables called one after another, as the emission does.
static void BM_CallCallablesDirectly(benchmark::State &p_state) {
	bench_signals_setup();
	BenchSignalScene scene(int(p_state.range(0)));
	const Variant arg = int64_t(1);
	const Variant *args[] = { &arg };
	for (auto _ : p_state) {
		for (const Callable &callable : scene.callables) {
			Callable::CallError error;
			Variant ret;
			callable.callp(args, 1, ret, error);
			benchmark::DoNotOptimize(ret);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * p_state.range(0));
}
BENCHMARK(BM_CallCallablesDirectly)->Arg(1)->Arg(10);

// 100,000 deferred calls pushed and then flushed; the pages stay taken
// between rounds, as in a running game.
static void BM_MessageQueuePushFlush(benchmark::State &p_state) {
	bench_signals_setup();
	CallQueue queue;
	BenchSignalTarget *target = memnew(BenchSignalTarget);
	const Callable callable(target, "add");
	const Variant arg = int64_t(1);
	const Variant *args[] = { &arg };
	constexpr int count = 100000;
	for (auto _ : p_state) {
		for (int i = 0; i < count; i++) {
			queue.push_callablep(callable, args, 1);
		}
		queue.flush();
	}
	benchmark::DoNotOptimize(target->total);
	memdelete(target);
	p_state.SetItemsProcessed(p_state.iterations() * count);
}
BENCHMARK(BM_MessageQueuePushFlush)->Unit(benchmark::kMillisecond);

// Signals and the deferred call queue: emitting a signal with 1 and 10
// connections against calling the same callables directly, and pushing and
// flushing 100,000 deferred calls.
#include "core/object/message_queue.h"
#include "core/object/method_bind_t.h"
#include "core/object/ref_counted.h"
#include "core/register_core_types.h"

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
		register_core_types();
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

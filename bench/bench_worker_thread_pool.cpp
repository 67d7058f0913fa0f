// The worker thread pool against the standard library: many small tasks added
// and waited for (against std::async), and one group task over a million
// elements at three costs per element (against std::thread with static
// partitions of the range, one thread per hardware thread).
#include "core/object/worker_thread_pool.h"
#include "bench/bench_core_types.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BENCH_WTP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BENCH_WTP_SANITIZED 1
#endif
#endif

#ifdef BENCH_WTP_SANITIZED
// Under the sanitizers starting a thread takes milliseconds, so the full sizes
// (100,000 std::async threads) would run for many minutes; a hundredth of the
// tasks and a tenth of the elements still runs every path.
static constexpr int BENCH_WTP_TASKS = 1000;
static constexpr uint32_t BENCH_WTP_ELEMENTS = 100000;
#else
static constexpr int BENCH_WTP_TASKS = 100000;
static constexpr uint32_t BENCH_WTP_ELEMENTS = 1000000;
#endif

// The engine's pool, started once with one thread per hardware thread.
static WorkerThreadPool *bench_wtp_pool() {
	static WorkerThreadPool *pool = nullptr;
	if (!pool) {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		pool = WorkerThreadPool::get_singleton();
		pool->init((int)std::thread::hardware_concurrency());
	}
	return pool;
}

static std::atomic<int64_t> bench_wtp_counter{ 0 };

static void bench_wtp_tiny_task(void *) {
	bench_wtp_counter.fetch_add(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Many small tasks.

// Add one, wait for it, repeat: the round trip to a pool thread and back.
static void BM_PoolAddWaitOneByOne(benchmark::State &state) {
	WorkerThreadPool *pool = bench_wtp_pool();
	for (auto _ : state) {
		for (int i = 0; i < BENCH_WTP_TASKS; i++) {
			pool->wait_for_task_completion(pool->add_native_task(&bench_wtp_tiny_task, nullptr, true));
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_WTP_TASKS);
}
BENCHMARK(BM_PoolAddWaitOneByOne)->Unit(benchmark::kMillisecond);

static void BM_AsyncAddWaitOneByOne(benchmark::State &state) {
	for (auto _ : state) {
		for (int i = 0; i < BENCH_WTP_TASKS; i++) {
			std::async(std::launch::async, &bench_wtp_tiny_task, nullptr).get();
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_WTP_TASKS);
}
BENCHMARK(BM_AsyncAddWaitOneByOne)->Unit(benchmark::kMillisecond);

// Add all, then wait for all.
static void BM_PoolAddAllThenWait(benchmark::State &state) {
	WorkerThreadPool *pool = bench_wtp_pool();
	std::vector<WorkerThreadPool::TaskID> ids(BENCH_WTP_TASKS);
	for (auto _ : state) {
		for (int i = 0; i < BENCH_WTP_TASKS; i++) {
			ids[i] = pool->add_native_task(&bench_wtp_tiny_task, nullptr, true);
		}
		for (WorkerThreadPool::TaskID id : ids) {
			pool->wait_for_task_completion(id);
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_WTP_TASKS);
}
BENCHMARK(BM_PoolAddAllThenWait)->Unit(benchmark::kMillisecond);

// std::async starts one thread per call: launching all the tasks at once
// would start as many threads as tasks and run out of them. The tasks are
// launched in batches of one per hardware thread instead, each batch waited
// for before the next one starts.
static void BM_AsyncAddAllThenWait(benchmark::State &state) {
	const int batch = (int)std::max(1u, std::thread::hardware_concurrency());
	std::vector<std::future<void>> futures(batch);
	for (auto _ : state) {
		for (int first = 0; first < BENCH_WTP_TASKS; first += batch) {
			const int count = std::min(batch, BENCH_WTP_TASKS - first);
			for (int i = 0; i < count; i++) {
				futures[i] = std::async(std::launch::async, &bench_wtp_tiny_task, nullptr);
			}
			for (int i = 0; i < count; i++) {
				futures[i].get();
			}
		}
	}
	state.SetItemsProcessed(state.iterations() * BENCH_WTP_TASKS);
}
BENCHMARK(BM_AsyncAddAllThenWait)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// One function over a million elements. The element's cost is a chain of
// dependent multiply-adds; the argument is its length: about 10 ns, 100 ns and
// 1 us per element on a ~3 GHz core (BM_SerialElements measures it).

struct BenchWtpWork {
	uint32_t steps;
	uint64_t *out;
};

static inline uint64_t bench_wtp_element(uint32_t p_index, uint32_t p_steps) {
	uint64_t x = p_index + 1;
	for (uint32_t i = 0; i < p_steps; i++) {
		x = x * 6364136223846793005ull + 1442695040888963407ull;
	}
	return x;
}

static void bench_wtp_group_element(void *p_work, uint32_t p_index) {
	BenchWtpWork *work = static_cast<BenchWtpWork *>(p_work);
	work->out[p_index] = bench_wtp_element(p_index, work->steps);
}

static void bench_wtp_args(benchmark::internal::Benchmark *p_bench) {
	p_bench->Arg(8)->Arg(80)->Arg(800)->Unit(benchmark::kMillisecond)->UseRealTime();
}

static void BM_SerialElements(benchmark::State &state) {
	std::vector<uint64_t> out(BENCH_WTP_ELEMENTS);
	const uint32_t steps = (uint32_t)state.range(0);
	const uint32_t count = steps >= 800 ? BENCH_WTP_ELEMENTS / 10 : BENCH_WTP_ELEMENTS;
	for (auto _ : state) {
		for (uint32_t i = 0; i < count; i++) {
			out[i] = bench_wtp_element(i, steps);
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SerialElements)->Apply(bench_wtp_args);

static void BM_PoolGroupElements(benchmark::State &state) {
	WorkerThreadPool *pool = bench_wtp_pool();
	std::vector<uint64_t> out(BENCH_WTP_ELEMENTS);
	BenchWtpWork work = { (uint32_t)state.range(0), out.data() };
	for (auto _ : state) {
		pool->wait_for_group_task_completion(pool->add_native_group_task(&bench_wtp_group_element, &work, BENCH_WTP_ELEMENTS, -1, true));
		benchmark::DoNotOptimize(out.data());
	}
	state.SetItemsProcessed(state.iterations() * BENCH_WTP_ELEMENTS);
}
BENCHMARK(BM_PoolGroupElements)->Apply(bench_wtp_args);

static void BM_ThreadsStaticPartitions(benchmark::State &state) {
	std::vector<uint64_t> out(BENCH_WTP_ELEMENTS);
	const uint32_t steps = (uint32_t)state.range(0);
	const uint32_t thread_count = std::max(1u, std::thread::hardware_concurrency());
	std::vector<std::thread> threads;
	for (auto _ : state) {
		threads.clear();
		for (uint32_t t = 0; t < thread_count; t++) {
			const uint32_t from = (uint32_t)((uint64_t)BENCH_WTP_ELEMENTS * t / thread_count);
			const uint32_t to = (uint32_t)((uint64_t)BENCH_WTP_ELEMENTS * (t + 1) / thread_count);
			threads.emplace_back([&out, from, to, steps]() {
				for (uint32_t i = from; i < to; i++) {
					out[i] = bench_wtp_element(i, steps);
				}
			});
		}
		for (std::thread &t : threads) {
			t.join();
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.SetItemsProcessed(state.iterations() * BENCH_WTP_ELEMENTS);
}
BENCHMARK(BM_ThreadsStaticPartitions)->Apply(bench_wtp_args);

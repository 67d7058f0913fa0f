// The command queue against a mutex and condition variable around a deque of
// std::function: one million pushes from one and from four producers with
// one thread flushing, and waited round trips.

#include "core/templates/command_queue_mt.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int PUSHES = 1000000;

struct Target {
	uint64_t sum = 0;
	void add(int p_value) { sum += uint64_t(p_value); }
	int twice(int p_value) { return p_value * 2; }
};

// The usual alternative: a locked deque of closures.
class FunctionQueue {
	std::mutex mutex;
	std::condition_variable cond;
	std::deque<std::function<void()>> queue;
	uint64_t done = 0;

public:
	void push(std::function<void()> p_function) {
		std::lock_guard<std::mutex> lock(mutex);
		queue.push_back(std::move(p_function));
	}
	void push_wait(std::function<void()> p_function) {
		std::unique_lock<std::mutex> lock(mutex);
		queue.push_back(std::move(p_function));
		const uint64_t goal = done + queue.size();
		cond.wait(lock, [&]() { return done >= goal; });
	}
	void flush() {
		std::unique_lock<std::mutex> lock(mutex);
		while (!queue.empty()) {
			std::function<void()> function = std::move(queue.front());
			queue.pop_front();
			lock.unlock();
			function();
			lock.lock();
			done++;
		}
		cond.notify_all();
	}
};

template <typename Push, typename Flush>
void run_producers(int p_producers, Push p_push, Flush p_flush) {
	std::atomic<int> finished{ 0 };
	std::vector<std::thread> producers;
	for (int t = 0; t < p_producers; t++) {
		producers.emplace_back([&]() {
			for (int i = 0; i < PUSHES / p_producers; i++) {
				p_push(i);
			}
			finished++;
		});
	}
	while (finished.load() < p_producers) {
		p_flush();
	}
	for (std::thread &producer : producers) {
		producer.join();
	}
	p_flush();
}

void BM_CommandQueuePush(benchmark::State &state) {
	CommandQueueMT queue;
	Target target;
	for (auto _ : state) {
		run_producers(int(state.range(0)), [&](int i) { queue.push(&target, &Target::add, i); }, [&]() { queue.flush(); });
	}
	benchmark::DoNotOptimize(target.sum);
	state.SetItemsProcessed(state.iterations() * PUSHES);
}
BENCHMARK(BM_CommandQueuePush)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FunctionDequePush(benchmark::State &state) {
	FunctionQueue queue;
	Target target;
	for (auto _ : state) {
		run_producers(int(state.range(0)), [&](int i) { queue.push([&target, i]() { target.add(i); }); }, [&]() { queue.flush(); });
	}
	benchmark::DoNotOptimize(target.sum);
	state.SetItemsProcessed(state.iterations() * PUSHES);
}
BENCHMARK(BM_FunctionDequePush)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// Waited round trips: a server thread keeps flushing while the caller waits
// for each answer.
template <typename Queue, typename Call>
void round_trips(benchmark::State &state, Queue &p_queue, Call p_call) {
	std::atomic<bool> stop{ false };
	std::thread server([&]() {
		while (!stop.load(std::memory_order_relaxed)) {
			p_queue.flush();
		}
	});
	int answer = 0;
	for (auto _ : state) {
		p_call(answer);
	}
	stop = true;
	server.join();
	benchmark::DoNotOptimize(answer);
}

void BM_CommandQueuePushRet(benchmark::State &state) {
	CommandQueueMT queue;
	Target target;
	round_trips(state, queue, [&](int &r_answer) { queue.push_ret(&target, &Target::twice, &r_answer, 21); });
}
BENCHMARK(BM_CommandQueuePushRet)->UseRealTime();

void BM_FunctionDequeRoundTrip(benchmark::State &state) {
	FunctionQueue queue;
	Target target;
	round_trips(state, queue, [&](int &r_answer) { queue.push_wait([&]() { r_answer = target.twice(21); }); });
}
BENCHMARK(BM_FunctionDequeRoundTrip)->UseRealTime();

} // namespace

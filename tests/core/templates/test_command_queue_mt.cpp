#include "core/templates/command_queue_mt.h"

#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_command_queue_mt {

// A server double: records what its commands were called with.
struct Recorder {
	CommandQueueMT *queue = nullptr;
	std::mutex log_mutex;
	std::vector<std::string> log;
	std::vector<std::thread::id> ran_on;

	void note(const std::string &p_text) {
		std::lock_guard<std::mutex> guard(log_mutex);
		log.push_back(p_text);
		ran_on.push_back(std::this_thread::get_id());
	}

	void plain(int p_value) { note("plain " + std::to_string(p_value)); }
	void by_ref(const String &p_text, int *r_out) {
		note(std::string("by_ref ") + p_text.utf8().get_data());
		if (r_out) {
			*r_out += 1;
		}
	}
	int twice(int p_value) const { return p_value * 2; }
	String greet(const String &p_name) { return String("hello ") + p_name; }
	void push_more(int p_value) {
		note("push_more " + std::to_string(p_value));
		queue->push(this, &Recorder::plain, p_value + 1);
	}
	void flush_again() {
		note("flush_again");
		queue->flush(); // Returns at once on the flushing thread.
		note("after inner flush");
	}
};

TEST(CommandQueueMT, CommandsRunOnceInPushOrderWithStoredCopies) {
	CommandQueueMT queue;
	Recorder rec;
	rec.queue = &queue;
	int counter = 0;
	{
		String text = "first";
		queue.push(&rec, &Recorder::by_ref, text, &counter);
		text = "changed"; // The command holds its own copy.
	}
	queue.push(&rec, &Recorder::plain, 7);
	queue.push(&rec, &Recorder::push_more, 10);
	queue.push(&rec, &Recorder::plain, 99);
	queue.push(&rec, &Recorder::flush_again);
	queue.push(&rec, &Recorder::plain, 100);
	EXPECT_TRUE(rec.log.empty());

	queue.flush();
	// The command pushed by push_more runs in the same flush, after every
	// command queued before it; the nested flush returned at once.
	EXPECT_EQ(rec.log, (std::vector<std::string>{ "by_ref first", "plain 7", "push_more 10", "plain 99", "flush_again", "after inner flush", "plain 100", "plain 11" }));
	EXPECT_EQ(counter, 1);

	// Everything ran exactly once: a second flush finds nothing.
	queue.flush();
	queue.flush_if_pending();
	EXPECT_EQ(rec.log.size(), 8u);
}

TEST(CommandQueueMT, CommandsLiveInTheReservedBufferWithoutGrowingIt) {
	CommandQueueMT queue;
	Recorder rec;
	EXPECT_EQ(queue.get_buffer_capacity(), 65536u);
	for (int round = 0; round < 3; round++) {
		for (int i = 0; i < 1000; i++) {
			queue.push(&rec, &Recorder::plain, i);
		}
		queue.flush();
		EXPECT_EQ(queue.get_buffer_capacity(), 65536u);
	}
	EXPECT_EQ(rec.log.size(), 3000u);
}

TEST(CommandQueueMT, ProducersInterleaveAndEachCommandRunsOnceInLockOrder) {
	CommandQueueMT queue;
	Recorder rec;
	constexpr int PER_THREAD = 2000;
	std::atomic<int> finished{ 0 };
	std::vector<std::thread> producers;
	for (int t = 0; t < 3; t++) {
		producers.emplace_back([&, t]() {
			for (int i = 0; i < PER_THREAD; i++) {
				queue.push(&rec, &Recorder::plain, t * 100000 + i);
			}
			finished++;
		});
	}
	// Flush concurrently with the producers until they are done.
	while (finished.load() < 3) {
		queue.flush();
		std::this_thread::yield();
	}
	for (std::thread &producer : producers) {
		producer.join();
	}
	queue.flush();

	ASSERT_EQ(rec.log.size(), size_t(3 * PER_THREAD));
	int next[3] = { 0, 0, 0 };
	for (const std::string &entry : rec.log) {
		int value = std::stoi(entry.substr(6));
		int t = value / 100000;
		ASSERT_EQ(value % 100000, next[t]) << "producer " << t << " out of order";
		next[t]++;
	}
}

TEST(CommandQueueMT, WaitingPushesSeeTheirResultsOnceTheirCommandRan) {
	CommandQueueMT queue;
	Recorder rec;
	std::atomic<int> done{ 0 };
	int doubled = 0;
	String greeting = "stale";
	int counter = 0;
	std::thread first([&]() {
		queue.push_ret(&rec, &Recorder::twice, &doubled, 21);
		done++;
	});
	std::thread second([&]() {
		queue.push_ret(&rec, &Recorder::greet, &greeting, String("you"));
		queue.push_wait(&rec, &Recorder::by_ref, String("waited"), &counter);
		done++;
	});
	while (done.load() < 2) {
		queue.flush();
		std::this_thread::yield();
	}
	first.join();
	second.join();
	EXPECT_EQ(doubled, 42);
	EXPECT_EQ(greeting, String("hello you"));
	EXPECT_EQ(counter, 1);

	// The counters were reset: later waits still work.
	std::thread third([&]() { queue.push_ret(&rec, &Recorder::twice, &doubled, 5); });
	while (doubled != 10) {
		queue.flush();
		std::this_thread::yield();
	}
	third.join();
}

TEST(CommandQueueMT, FlushFromASecondThreadWaitsForTheRunningFlush) {
	CommandQueueMT queue;
	Recorder rec;
	std::mutex gate_mutex;
	std::condition_variable gate;
	bool started = false;
	bool released = false;

	struct Blocker {
		std::mutex *mutex;
		std::condition_variable *cond;
		bool *started;
		bool *released;
		void run() {
			std::unique_lock<std::mutex> guard(*mutex);
			*started = true;
			cond->notify_all();
			cond->wait(guard, [this]() { return *released; });
		}
	} blocker{ &gate_mutex, &gate, &started, &released };

	queue.push(&blocker, &Blocker::run);
	queue.push(&rec, &Recorder::plain, 1);
	std::thread flusher([&]() { queue.flush(); });
	{
		std::unique_lock<std::mutex> guard(gate_mutex);
		gate.wait(guard, [&]() { return started; });
	}
	std::atomic<bool> entering{ false };
	std::thread second([&]() {
		entering = true;
		queue.flush();
		rec.note("second returned");
	});
	while (!entering.load()) {
		std::this_thread::yield();
	}
	{
		std::lock_guard<std::mutex> guard(gate_mutex);
		released = true;
	}
	gate.notify_all();
	second.join();
	flusher.join();

	// The second flush ran nothing itself and returned after the command
	// it could see.
	ASSERT_EQ(rec.log.size(), 2u);
	EXPECT_EQ(rec.log[0], "plain 1");
	EXPECT_EQ(rec.log[1], "second returned");
	EXPECT_NE(rec.ran_on[0], rec.ran_on[1]);
}

} // namespace test_command_queue_mt

#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/string/ustring.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <pthread.h>

#include <atomic>
#include <tuple>

#include <string>

namespace thread_test {
const char *const THREAD_FILE = "core/os/thread.cpp";

struct Probe {
	Thread::ID seen_id = 0;
	std::string name;
	Thread *self = nullptr;
	Semaphore *gate = nullptr;
};

void record(void *p_probe) {
	Probe *probe = static_cast<Probe *>(p_probe);
	probe->seen_id = Thread::get_caller_id();
	Thread::set_name("Named thread with a long name");
	char name[32] = {};
	pthread_getname_np(pthread_self(), name, sizeof(name));
	probe->name = name;
	if (probe->gate) {
		probe->gate->wait();
	}
	if (probe->self) {
		probe->self->wait_to_finish(); // Refused: a thread cannot join itself.
	}
}
} // namespace thread_test

using ThreadTest = CaptureTest;

TEST_F(ThreadTest, StartedThreadsGetTheNextIdAndJoin) {
	EXPECT_EQ(Thread::get_caller_id(), 1u); // The main thread.
	EXPECT_TRUE(Thread::is_main_thread());
	thread_test::Probe a, b;
	Thread ta, tb;
	const Thread::ID ida = ta.start(&thread_test::record, &a);
	const Thread::ID idb = tb.start(&thread_test::record, &b);
	EXPECT_TRUE(ta.is_started());
	EXPECT_GT(idb, ida);
	ta.wait_to_finish();
	tb.wait_to_finish();
	EXPECT_FALSE(ta.is_started());
	EXPECT_EQ(a.seen_id, ida);
	EXPECT_EQ(b.seen_id, idb);
	// The OS keeps 15 bytes of a name.
	EXPECT_EQ(a.name, "Named thread wi");
	// A joined object can start again.
	EXPECT_NE(ta.start(&thread_test::record, &a), Thread::UNASSIGNED_ID);
	ta.wait_to_finish();
	EXPECT_EQ(take_err(), "");
}

TEST_F(ThreadTest, MisuseIsRefused) {
	thread_test::Probe probe;
	Thread thread;
	thread.wait_to_finish();
	EXPECT_EQ(single_report(take_err(), "wait_to_finish", thread_test::THREAD_FILE), "ERROR: Attempt of waiting to finish on a thread that was never started.");

	Semaphore gate;
	probe.self = &thread;
	probe.gate = &gate;
	const Thread::ID id = thread.start(&thread_test::record, &probe);
	EXPECT_EQ(thread.start(&thread_test::record, &probe), Thread::UNASSIGNED_ID);
	EXPECT_EQ(single_report(take_err(), "start", thread_test::THREAD_FILE), "ERROR: A Thread object has been re-started without wait_to_finish() having been called on it.");
	gate.post();
	thread.wait_to_finish();
	EXPECT_EQ(probe.seen_id, id);
	EXPECT_EQ(single_report(take_err(), "wait_to_finish", thread_test::THREAD_FILE), "ERROR: Threads can't wait to finish on themselves, another thread must wait.");
}

TEST(SemaphoreTest, PostsWakeOneWaiterPerUnit) {
	Semaphore ready, go;
	std::atomic<int> passed{ 0 };
	auto body = [](void *p_data) {
		auto *data = static_cast<std::tuple<Semaphore *, Semaphore *, std::atomic<int> *> *>(p_data);
		std::get<0>(*data)->post();
		std::get<1>(*data)->wait();
		(*std::get<2>(*data))++;
	};
	std::tuple<Semaphore *, Semaphore *, std::atomic<int> *> data(&ready, &go, &passed);
	Thread threads[3];
	for (Thread &t : threads) {
		t.start(body, &data);
	}
	for (int i = 0; i < 3; i++) {
		ready.wait();
	}
	go.post(3);
	for (Thread &t : threads) {
		t.wait_to_finish();
	}
	EXPECT_EQ(passed, 3);
}

#include "core/object/script_language.h"
#include "worker_thread_pool_test_support.h"

#include <thread>

using namespace worker_pool_test;

namespace worker_pool_shutdown_test {
const char *const POOL_FILE = "core/object/worker_thread_pool.cpp";

// Counts the threads that announce themselves and leave.
class CountingLanguage : public ScriptLanguage {
public:
	std::atomic<int> entered{ 0 };
	std::atomic<int> exited{ 0 };
	void thread_enter() override { entered++; }
	void thread_exit() override { exited++; }
};
} // namespace worker_pool_shutdown_test

using namespace worker_pool_shutdown_test;

TEST_F(WorkerThreadPoolTest, YieldReturnsAfterEachNotice) {
	OwnPool pool(2);
	Semaphore resumed;
	std::atomic<int> rounds{ 0 };
	std::function<void()> pump = [&]() {
		for (int i = 0; i < 3; i++) {
			pool->yield();
			rounds++;
			resumed.post();
		}
	};
	const WorkerThreadPool::TaskID id = pool->_add_task(Callable(), &run_function, &pump, nullptr, true, "pump", true);
	for (int i = 1; i <= 3; i++) {
		// Sent before, during or after the yield: never lost.
		pool->notify_yield_over(id);
		resumed.wait();
		EXPECT_EQ(rounds, i);
	}
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(take_err(), "");
}

TEST_F(WorkerThreadPoolTest, ANoticeBeforeTheTaskStartsEndsItsFirstYield) {
	OwnPool pool(1);
	Semaphore started, gate;
	std::function<void()> blocker = [&]() {
		started.post();
		gate.wait();
	};
	std::function<void()> yielder = [&]() { pool->yield(); };
	const WorkerThreadPool::TaskID blocker_id = pool->add_native_task(&run_function, &blocker);
	started.wait();
	const WorkerThreadPool::TaskID yielder_id = pool->add_native_task(&run_function, &yielder);
	pool->notify_yield_over(yielder_id); // Still queued behind the blocker.
	gate.post();
	EXPECT_EQ(pool->wait_for_task_completion(yielder_id), OK);
	EXPECT_EQ(pool->wait_for_task_completion(blocker_id), OK);

	// A notice for a completed task does nothing; an unknown id is reported.
	std::function<void()> quick = []() {};
	const WorkerThreadPool::TaskID quick_id = pool->add_native_task(&run_function, &quick);
	std::function<void()> probe = [&]() { pool->notify_yield_over(quick_id); };
	EXPECT_EQ(pool->wait_for_task_completion(pool->add_native_task(&run_function, &probe)), OK);
	EXPECT_TRUE(pool->is_task_completed(quick_id));
	pool->notify_yield_over(quick_id);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(pool->wait_for_task_completion(quick_id), OK);
	pool->notify_yield_over(12345);
	EXPECT_EQ(single_report(take_err(), "notify_yield_over", POOL_FILE), "ERROR: Invalid Task ID.");
}

TEST_F(WorkerThreadPoolTest, YieldOutsideThePoolIsRefused) {
	OwnPool pool(1);
	pool->yield();
	EXPECT_EQ(single_report(take_err(), "yield", POOL_FILE), "ERROR: This function can only be called from a worker thread.");
}

TEST_F(WorkerThreadPoolTest, AYieldingPumpTaskLeavesAnotherPumpTaskToAnotherThread) {
	OwnPool pool(4);
	Semaphore first_yielding, second_ran;
	std::atomic<int32_t> first_thread{ -1 }, second_thread{ -1 };
	std::function<void()> first = [&]() {
		first_thread = pool->get_thread_index();
		first_yielding.post();
		pool->yield();
	};
	std::function<void()> second = [&]() {
		second_thread = pool->get_thread_index();
		second_ran.post();
	};
	const WorkerThreadPool::TaskID first_id = pool->_add_task(Callable(), &run_function, &first, nullptr, true, "first pump", true);
	first_yielding.wait();
	const WorkerThreadPool::TaskID second_id = pool->_add_task(Callable(), &run_function, &second, nullptr, true, "second pump", true);
	second_ran.wait();
	EXPECT_NE(first_thread, second_thread);
	pool->notify_yield_over(first_id);
	EXPECT_EQ(pool->wait_for_task_completion(first_id), OK);
	EXPECT_EQ(pool->wait_for_task_completion(second_id), OK);
}

TEST_F(WorkerThreadPoolTest, PumpTasksBeyondTheThreadsAddThreads) {
	OwnPool pool(1);
	std::function<void()> work = []() {};
	WorkerThreadPool::TaskID ids[3];
	for (int i = 0; i < 3; i++) {
		ids[i] = pool->_add_task(Callable(), &run_function, &work, nullptr, true, "pump", true);
	}
	EXPECT_EQ(pool->get_thread_count(), 4u);
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	}
}

TEST_F(WorkerThreadPoolTest, UnlockAllowanceZoneSlots) {
	OwnPool pool(0);
	BinaryMutex a, b, c;
	MutexLock lock_a(a), lock_b(b), lock_c(c);
	EXPECT_EQ(pool->_thread_enter_unlock_allowance_zone(&lock_a), 0u);
	EXPECT_EQ(pool->_thread_enter_unlock_allowance_zone(&lock_a), 0u); // Same lock, same slot.
	EXPECT_EQ(pool->_thread_enter_unlock_allowance_zone(&lock_b), 1u);
	EXPECT_EQ(pool->_thread_enter_unlock_allowance_zone(&lock_c), 4294967295u);
	EXPECT_EQ(single_report(take_err(), "_thread_enter_unlock_allowance_zone", POOL_FILE), "ERROR: No more unlockable lock slots available. Engine bug.");
	pool->_thread_exit_unlock_allowance_zone(4294967295u); // Names no slot.
	pool->_thread_exit_unlock_allowance_zone(1);
	EXPECT_EQ(pool->_thread_enter_unlock_allowance_zone(&lock_c), 1u);
	pool->_thread_exit_unlock_allowance_zone(1);
	pool->_thread_exit_unlock_allowance_zone(0);
	pool->_thread_exit_unlock_allowance_zone(0);
	EXPECT_EQ(pool->_thread_enter_unlock_allowance_zone(&lock_b), 0u); // All free again.
	pool->_thread_exit_unlock_allowance_zone(0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(WorkerThreadPoolTest, LanguageReleaseDrainsTheQueuesFirst) {
	CountingLanguage *language = memnew(CountingLanguage);
	ASSERT_EQ(ScriptServer::register_language(language), OK);
	ScriptServer::init_languages();
	{
		OwnPool pool(3);
		std::atomic<int> queued_runs{ 0 };
		std::function<void()> queued = [&]() { queued_runs++; };
		std::function<void()> hold[3];
		Semaphore holding, hold_gate;
		// Every thread is held while work queues up behind them.
		for (int i = 0; i < 3; i++) {
			hold[i] = [&]() {
				holding.post();
				hold_gate.wait();
			};
			pool->add_native_task(&run_function, &hold[i], true);
		}
		for (int i = 0; i < 3; i++) {
			holding.wait();
		}
		for (int i = 0; i < 5; i++) {
			pool->add_native_task(&run_function, &queued, true);
		}
		hold_gate.post(3);
		pool->release_thread_languages();
		EXPECT_EQ(queued_runs, 5);
		EXPECT_EQ(language->entered, 3);
		EXPECT_EQ(language->exited, 3);

		// A task added while the languages are released is refused once the
		// pool stops. Whether the add comes before finish (and waits for it)
		// or after gives the same answer, so only the answer is checked.
		WorkerThreadPool::TaskID late = 0;
		std::thread adder([&]() { late = pool->add_native_task(&run_function, &queued); });
		pool->finish();
		adder.join();
		EXPECT_EQ(late, -1);
		EXPECT_EQ(single_report(take_err(), "_can_add_tasks", POOL_FILE), "ERROR: The worker thread pool has stopped: no more tasks can be added.");
		EXPECT_EQ(queued_runs, 5);
	}
	ScriptServer::finish_languages();
	EXPECT_EQ(ScriptServer::unregister_language(language), OK);
	memdelete(language);
}

TEST_F(WorkerThreadPoolTest, FinishReportsUnclaimedLowPriorityTasksAndEndsWaits) {
	OwnPool pool(3); // One low-priority slot.
	Semaphore slot_started, slot_gate, waiter_started, yielder_ready, yielder_started, yielder_gate;
	std::function<void()> slot_holder = [&]() {
		slot_started.post();
		slot_gate.wait();
	};
	std::atomic<int> never{ 0 };
	std::function<void()> unclaimed = [&]() { never++; };
	// Yields until the pool stops, then stays unfinished until the waiter
	// has seen it unfinished.
	std::function<void()> yielder = [&]() {
		yielder_started.post();
		pool->yield();
		yielder_gate.wait();
	};
	std::atomic<WorkerThreadPool::TaskID> yielder_id{ -1 };
	std::atomic<int> waited{ -1 };
	std::function<void()> waiter = [&]() {
		waiter_started.post();
		yielder_ready.wait();
		// Returns when the pool stops, although the task has not completed.
		waited = pool->wait_for_task_completion(yielder_id);
		yielder_gate.post();
		slot_gate.post();
	};
	pool->add_native_task(&run_function, &slot_holder); // Takes the slot.
	pool->add_native_task(&run_function, &waiter, true);
	slot_started.wait();
	waiter_started.wait();
	const WorkerThreadPool::TaskID first_unclaimed = pool->add_native_task(&run_function, &unclaimed, false, "first");
	pool->add_native_task(&run_function, &unclaimed, false, "second");
	pool->add_native_task(&run_function, &unclaimed, false, "third");
	yielder_id = pool->add_native_task(&run_function, &yielder, true);
	yielder_started.wait();
	yielder_ready.post();

	pool->finish();
	EXPECT_EQ(take_err(), "Task waiting was never re-claimed: first\nTask waiting was never re-claimed: second\nTask waiting was never re-claimed: third\n");
	EXPECT_EQ(waited, ERR_UNAVAILABLE);
	EXPECT_EQ(never, 0);

	// Stopped for good: adding is refused instead of waiting forever.
	std::function<void()> work = []() {};
	EXPECT_EQ(pool->add_native_task(&run_function, &work), -1);
	EXPECT_EQ(single_report(take_err(), "_can_add_tasks", POOL_FILE), "ERROR: The worker thread pool has stopped: no more tasks can be added.");
	std::function<void(uint32_t)> element = [](uint32_t) {};
	EXPECT_EQ(pool->add_native_group_task(&run_element_function, &element, 3), -1);
	take_err();
	EXPECT_EQ(pool->wait_for_task_completion(first_unclaimed), ERR_INVALID_PARAMETER);
	take_err();
}

// Without the capturing logger, so the report reaches the standard error the
// death test reads.
TEST(WorkerThreadPoolDeathTest, PumpTasksBeyondTheReservedRoomStopTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	worker_pool_test::register_once();
	auto run = []() {
		WorkerThreadPool *pool = memnew(WorkerThreadPool);
		pool->init(1);
		Semaphore never;
		std::function<void()> stuck = [&]() { never.wait(); };
		for (int i = 0; i < 5; i++) {
			pool->_add_task(Callable(), &run_function, &stuck, nullptr, true, "pump", true);
		}
	};
	EXPECT_DEATH(run(), "ERROR: Reserve trick for worker thread pool failed. Crashing.\n   at: _add_task ");
}

#include "worker_thread_pool_test_support.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace worker_pool_test;

namespace worker_pool_group_test {
const char *const POOL_FILE = "core/object/worker_thread_pool.cpp";
} // namespace worker_pool_group_test

TEST_F(WorkerThreadPoolTest, GroupRunsEveryIndexOnceAndIsThenForgotten) {
	OwnPool pool(8);
	std::atomic<int> runs[10] = {};
	Semaphore gate;
	std::atomic<WorkerThreadPool::GroupID> caller_group{ 0 };
	std::atomic<WorkerThreadPool::TaskID> caller_task{ 0 };
	std::function<void(uint32_t)> element = [&](uint32_t p_index) {
		if (p_index == 9) {
			// The last element holds the group open until the test looked.
			gate.wait();
		}
		caller_group = pool->get_caller_group_id();
		caller_task = pool->get_caller_task_id();
		runs[p_index]++;
	};
	const WorkerThreadPool::GroupID id = pool->add_native_group_task(&run_element_function, &element, 10);
	EXPECT_FALSE(pool->is_group_task_completed(id));
	EXPECT_LT(pool->get_group_processed_element_count(id), 10u);
	gate.post();
	pool->wait_for_group_task_completion(id);
	for (int i = 0; i < 10; i++) {
		EXPECT_EQ(runs[i], 1) << i;
	}
	EXPECT_EQ(caller_group, id);
	EXPECT_EQ(caller_task, -1);

	// The wait removed the group.
	EXPECT_FALSE(pool->is_group_task_completed(id));
	EXPECT_EQ(single_report(take_err(), "is_group_task_completed", worker_pool_group_test::POOL_FILE), "ERROR: Invalid Group ID");
	EXPECT_EQ(pool->get_group_processed_element_count(id), 0u);
	EXPECT_EQ(single_report(take_err(), "get_group_processed_element_count", worker_pool_group_test::POOL_FILE), "ERROR: Invalid Group ID");
	pool->wait_for_group_task_completion(id);
	EXPECT_EQ(single_report(take_err(), "wait_for_group_task_completion", worker_pool_group_test::POOL_FILE), "ERROR: Invalid Group ID.");
}

TEST_F(WorkerThreadPoolTest, GroupProgressIsVisibleBeforeTheWait) {
	OwnPool pool(4);
	std::function<void(uint32_t)> element = [](uint32_t) {};
	const WorkerThreadPool::GroupID id = pool->add_native_group_task(&run_element_function, &element, 50, 3);
	// Wait for completion through a task that waits for nothing, then poll.
	std::function<void()> nothing = []() {};
	while (!pool->is_group_task_completed(id)) {
		pool->wait_for_task_completion(pool->add_native_task(&run_function, &nothing));
	}
	EXPECT_EQ(pool->get_group_processed_element_count(id), 50u);
	pool->wait_for_group_task_completion(id);
	EXPECT_EQ(take_err(), "");
}

TEST_F(WorkerThreadPoolTest, GroupsWithoutElementsOrTasks) {
	OwnPool pool(2);
	std::atomic<int> runs{ 0 };
	std::function<void(uint32_t)> element = [&](uint32_t) { runs++; };

	// No elements: complete at once.
	const WorkerThreadPool::GroupID empty = pool->add_native_group_task(&run_element_function, &element, 0);
	EXPECT_TRUE(pool->is_group_task_completed(empty));
	EXPECT_EQ(pool->get_group_processed_element_count(empty), 0u);
	pool->wait_for_group_task_completion(empty);
	EXPECT_FALSE(pool->is_group_task_completed(empty));
	take_err();

	// A task count of 0 still runs the elements, so the wait returns.
	const WorkerThreadPool::GroupID no_tasks = pool->add_native_group_task(&run_element_function, &element, 5, 0);
	pool->wait_for_group_task_completion(no_tasks);
	EXPECT_EQ(runs, 5);

	// More tasks than elements: the extra tasks find nothing to do.
	const WorkerThreadPool::GroupID many = pool->add_native_group_task(&run_element_function, &element, 3, 16);
	pool->wait_for_group_task_completion(many);
	EXPECT_EQ(runs, 8);

	// A negative count is refused and creates nothing.
	EXPECT_EQ(pool->add_native_group_task(&run_element_function, &element, -1), -1);
	EXPECT_EQ(single_report(take_err(), "_add_group_task", worker_pool_group_test::POOL_FILE), "ERROR: Condition \"p_elements < 0\" is true. Returning: INVALID_TASK_ID");
	const WorkerThreadPool::GroupID next = pool->add_native_group_task(&run_element_function, &element, 0);
	EXPECT_EQ(next, many + 1);
	pool->wait_for_group_task_completion(next);
}

TEST_F(WorkerThreadPoolTest, GroupWorkAsCallableTypedMethodAndWithoutThreads) {
	// A callable gets the index as an int.
	OwnPool pool(3);
	std::mutex seen_mutex;
	std::vector<int64_t> seen;
	const Callable action = make_callable([&](const Variant **p_args, int p_argc) {
		ASSERT_EQ(p_argc, 1);
		ASSERT_EQ(p_args[0]->get_type(), Variant::INT);
		std::lock_guard<std::mutex> lock(seen_mutex);
		seen.push_back(int64_t(*p_args[0]));
	});
	pool->wait_for_group_task_completion(pool->add_group_task(action, 6));
	std::sort(seen.begin(), seen.end());
	EXPECT_EQ(seen, (std::vector<int64_t>{ 0, 1, 2, 3, 4, 5 }));

	// A typed method gets the index and the bound value.
	struct Summer {
		std::atomic<int64_t> total{ 0 };
		void add(uint32_t p_index, int64_t p_scale) { total += int64_t(p_index) * p_scale; }
	} summer;
	pool->wait_for_group_task_completion(pool->add_template_group_task(&summer, &Summer::add, int64_t(10), 100, -1, true));
	EXPECT_EQ(summer.total, 10 * (99 * 100 / 2));

	// Without threads the elements run on the adding thread, in order.
	OwnPool inline_pool(0);
	std::vector<uint32_t> order;
	std::function<void(uint32_t)> element = [&](uint32_t p_index) { order.push_back(p_index); };
	const WorkerThreadPool::GroupID id = inline_pool->add_native_group_task(&run_element_function, &element, 4);
	EXPECT_EQ(order, (std::vector<uint32_t>{ 0, 1, 2, 3 }));
	EXPECT_TRUE(inline_pool->is_group_task_completed(id));
	inline_pool->wait_for_group_task_completion(id);
}

TEST_F(WorkerThreadPoolTest, ASecondWaiterOnOneGroupIsRefused) {
	OwnPool pool(2);
	Semaphore gate;
	std::function<void(uint32_t)> element = [&](uint32_t) { gate.wait(); };
	const WorkerThreadPool::GroupID id = pool->add_native_group_task(&run_element_function, &element, 1);
	// Two threads wait at once. The element runs only after one of them came
	// back: the one refused, since the other waits for the element.
	auto wait_then_open = [&]() {
		pool->wait_for_group_task_completion(id);
		gate.post();
	};
	std::thread first(wait_then_open);
	std::thread second(wait_then_open);
	first.join();
	second.join();
	EXPECT_EQ(single_report(take_err(), "wait_for_group_task_completion", worker_pool_group_test::POOL_FILE), "ERROR: Another thread is already waiting for this group task.");
}

TEST_F(WorkerThreadPoolTest, AGroupWaitReleasesTheLocksOfTheUnlockAllowanceZone) {
	OwnPool pool(2);
	BinaryMutex shared;
	std::atomic<int> runs{ 0 };
	std::function<void(uint32_t)> element = [&](uint32_t) {
		MutexLock lock(shared);
		runs++;
	};
	{
		MutexLock lock(shared);
		const uint32_t zone = pool->_thread_enter_unlock_allowance_zone(&lock);
		EXPECT_EQ(zone, 0u);
		// The elements need the lock this thread holds: the wait releases it.
		pool->wait_for_group_task_completion(pool->add_native_group_task(&run_element_function, &element, 8));
		pool->_thread_exit_unlock_allowance_zone(zone);
	}
	EXPECT_EQ(runs, 8);
}

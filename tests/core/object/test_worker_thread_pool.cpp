#include "core/object/method_bind.h"
#include "core/templates/list.h"
#include "worker_thread_pool_test_support.h"

#include <pthread.h>
#include <vector>

using namespace worker_pool_test;

namespace worker_pool_task_test {
const char *const POOL_FILE = "core/object/worker_thread_pool.cpp";
} // namespace worker_pool_task_test

TEST_F(WorkerThreadPoolTest, LowPriorityLimitFollowsThreadCountAndRatio) {
	struct Case {
		int threads;
		float ratio;
		int limit;
	};
	const Case cases[] = { { 8, 0.3f, 2 }, { 16, 0.3f, 4 }, { 4, 0.3f, 1 }, { 1, 0.3f, 1 }, { 0, 0.3f, 1 }, { 1, 1.0f, 1 }, { 4, 1.0f, 3 } };
	os->set_verbose_stdout(true);
	for (const Case &c : cases) {
		OwnPool pool(c.threads, c.ratio);
		EXPECT_EQ(pool->get_thread_count(), (uint32_t)c.threads);
		const std::string expected = "WorkerThreadPool: " + std::to_string(c.threads) + " threads, " + std::to_string(c.limit) + " max low-priority.\n";
		EXPECT_EQ(take_out(), expected);
	}
	os->set_verbose_stdout(false);

	OwnPool pool(2);
	pool->init(3, 0.3f);
	EXPECT_EQ(single_report(take_err(), "init", worker_pool_task_test::POOL_FILE), "ERROR: Condition \"threads.size() > 0\" is true.");
	EXPECT_EQ(pool->get_thread_count(), 2u);
}

TEST_F(WorkerThreadPoolTest, WithoutThreadsTasksRunOnTheAddingThread) {
	OwnPool pool(0);
	int runs = 0;
	std::function<void()> work = [&]() { runs++; };
	const WorkerThreadPool::TaskID id = pool->add_native_task(&run_function, &work);
	EXPECT_EQ(id, 1);
	EXPECT_EQ(runs, 1); // Before add returned.
	EXPECT_TRUE(pool->is_task_completed(id));
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);

	// The record went with the wait.
	EXPECT_EQ(pool->wait_for_task_completion(id), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "wait_for_task_completion", worker_pool_task_test::POOL_FILE), "ERROR: Invalid Task ID");
	EXPECT_FALSE(pool->is_task_completed(id));
	EXPECT_EQ(single_report(take_err(), "is_task_completed", worker_pool_task_test::POOL_FILE), "ERROR: Invalid Task ID");

	// Nothing to stop.
	pool->release_thread_languages();
	pool->finish();
	EXPECT_EQ(pool->add_native_task(&run_function, &work), 2);
	EXPECT_EQ(runs, 2);
	EXPECT_EQ(pool->wait_for_task_completion(2), OK);
	EXPECT_EQ(take_err(), "");
}

TEST_F(WorkerThreadPoolTest, IdsIncreaseFromOneAcrossTasksAndGroups) {
	OwnPool pool(2);
	std::function<void()> work = []() {};
	std::function<void(uint32_t)> element = [](uint32_t) {};
	EXPECT_EQ(pool->add_native_task(&run_function, &work), 1);
	EXPECT_EQ(pool->add_native_group_task(&run_element_function, &element, 4), 2);
	EXPECT_EQ(pool->add_task(make_callable([](const Variant **, int) {})), 3);
	EXPECT_EQ(pool->wait_for_task_completion(1), OK);
	pool->wait_for_group_task_completion(2);
	EXPECT_EQ(pool->wait_for_task_completion(3), OK);
}

TEST_F(WorkerThreadPoolTest, TasksRunOnNamedPoolThreadsAndKnowTheirIds) {
	OwnPool pool(3);
	struct Seen {
		std::string name;
		int32_t index = -2;
		WorkerThreadPool::TaskID task = -2;
		WorkerThreadPool::GroupID group = -2;
	} seen;
	std::function<void()> work = [&]() {
		char name[32] = {};
		pthread_getname_np(pthread_self(), name, sizeof(name));
		seen.name = name;
		seen.index = pool->get_thread_index();
		seen.task = pool->get_caller_task_id();
		seen.group = pool->get_caller_group_id();
	};
	const WorkerThreadPool::TaskID id = pool->add_native_task(&run_function, &work, true, "named");
	ASSERT_EQ(pool->wait_for_task_completion(id), OK);
	ASSERT_GE(seen.index, 0);
	ASSERT_LT(seen.index, 3);
	EXPECT_EQ(seen.name, "WorkerThread " + std::to_string(seen.index));
	EXPECT_EQ(seen.task, id);
	EXPECT_EQ(seen.group, -1);

	// Outside the pool.
	EXPECT_EQ(pool->get_thread_index(), -1);
	EXPECT_EQ(pool->get_caller_task_id(), -1);
	EXPECT_EQ(pool->get_caller_group_id(), -1);
}

TEST_F(WorkerThreadPoolTest, OutsideWaitReturnsOnceTheTaskHasRun) {
	OwnPool pool(2);
	Semaphore started, gate;
	std::atomic<bool> done{ false };
	std::function<void()> work = [&]() {
		started.post();
		gate.wait();
		done = true;
	};
	const WorkerThreadPool::TaskID id = pool->add_native_task(&run_function, &work);
	started.wait();
	EXPECT_FALSE(pool->is_task_completed(id));
	gate.post();
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_TRUE(done);

	// A completed task nobody waited for is released by the first wait.
	std::function<void()> quick = []() {};
	const WorkerThreadPool::TaskID quick_id = pool->add_native_task(&run_function, &quick);
	EXPECT_EQ(pool->wait_for_task_completion(quick_id), OK);
	EXPECT_EQ(pool->wait_for_task_completion(quick_id), ERR_INVALID_PARAMETER);
	take_err();
}

TEST_F(WorkerThreadPoolTest, TypedTasksCallTheMethodWithTheValue) {
	struct Adder {
		std::atomic<int> total{ 0 };
		void add(int p_value) { total += p_value; }
	} adder;
	OwnPool pool(2);
	const WorkerThreadPool::TaskID a = pool->add_template_task(&adder, &Adder::add, 5);
	const WorkerThreadPool::TaskID b = pool->add_template_task(&adder, &Adder::add, 7, true);
	EXPECT_EQ(pool->wait_for_task_completion(a), OK);
	EXPECT_EQ(pool->wait_for_task_completion(b), OK);
	EXPECT_EQ(adder.total, 12);
}

TEST_F(WorkerThreadPoolTest, WaitingForItselfOrAnOlderTaskIsRefusedAtOnce) {
	OwnPool pool(2);
	Semaphore older_started, older_gate;
	std::function<void()> older = [&]() {
		older_started.post();
		older_gate.wait();
	};
	const WorkerThreadPool::TaskID older_id = pool->add_native_task(&run_function, &older);
	older_started.wait();

	Error own = OK, on_older = OK;
	std::function<void()> waiter = [&]() {
		own = pool->wait_for_task_completion(pool->get_caller_task_id());
		on_older = pool->wait_for_task_completion(older_id);
	};
	// High priority: the older task holds the only low-priority slot.
	const WorkerThreadPool::TaskID waiter_id = pool->add_native_task(&run_function, &waiter, true);
	EXPECT_EQ(pool->wait_for_task_completion(waiter_id), OK);
	EXPECT_EQ(own, ERR_BUSY);
	EXPECT_EQ(on_older, ERR_BUSY);
	older_gate.post();
	EXPECT_EQ(pool->wait_for_task_completion(older_id), OK);
}

TEST_F(WorkerThreadPoolTest, APoolThreadWaitingForNewerTasksRunsThemItself) {
	// One thread: without the collaborative wait this would never finish.
	OwnPool pool(1);
	std::vector<int> order;
	std::vector<int32_t> threads_seen;
	std::function<void()> make[3];
	for (int i = 0; i < 3; i++) {
		make[i] = [&, i]() {
			order.push_back(i);
			threads_seen.push_back(pool->get_thread_index());
		};
	}
	Error result = FAILED;
	std::function<void()> outer = [&]() {
		pool->add_native_task(&run_function, &make[0], true);
		pool->add_native_task(&run_function, &make[1], true);
		const WorkerThreadPool::TaskID last = pool->add_native_task(&run_function, &make[2], true);
		result = pool->wait_for_task_completion(last);
	};
	const WorkerThreadPool::TaskID outer_id = pool->add_native_task(&run_function, &outer);
	EXPECT_EQ(pool->wait_for_task_completion(outer_id), OK);
	EXPECT_EQ(result, OK);
	EXPECT_EQ(order, (std::vector<int>{ 0, 1, 2 }));
	EXPECT_EQ(threads_seen, (std::vector<int32_t>{ 0, 0, 0 }));
	// The first two were never waited for; they stay until the pool ends.
	EXPECT_TRUE(pool->is_task_completed(outer_id + 1));
}

TEST_F(WorkerThreadPoolTest, LowPriorityTasksBeyondTheLimitWaitForASlot) {
	OwnPool pool(8); // Two low-priority slots.
	Semaphore started[2], gate[2];
	std::function<void()> blockers[2];
	for (int i = 0; i < 2; i++) {
		blockers[i] = [&, i]() {
			started[i].post();
			gate[i].wait();
		};
	}
	const WorkerThreadPool::TaskID first = pool->add_native_task(&run_function, &blockers[0]);
	const WorkerThreadPool::TaskID second = pool->add_native_task(&run_function, &blockers[1]);
	started[0].wait();
	started[1].wait();

	std::atomic<bool> third_ran{ false };
	std::function<void()> third = [&]() { third_ran = true; };
	const WorkerThreadPool::TaskID third_id = pool->add_native_task(&run_function, &third);
	// High-priority work still goes ahead on the free threads.
	std::function<void()> high = []() {};
	EXPECT_EQ(pool->wait_for_task_completion(pool->add_native_task(&run_function, &high, true)), OK);
	EXPECT_FALSE(third_ran);
	EXPECT_FALSE(pool->is_task_completed(third_id));

	// A slot frees: the waiting task is promoted and runs.
	gate[0].post();
	EXPECT_EQ(pool->wait_for_task_completion(third_id), OK);
	EXPECT_TRUE(third_ran);
	gate[1].post();
	EXPECT_EQ(pool->wait_for_task_completion(first), OK);
	EXPECT_EQ(pool->wait_for_task_completion(second), OK);
}

TEST_F(WorkerThreadPoolTest, ALowPriorityTaskThatWaitsLetsAnotherIn) {
	OwnPool pool(8); // Two low-priority slots.
	Semaphore first_started, first_gate, blocker_gate, third_started;
	std::function<void()> first = [&]() {
		first_started.post();
		first_gate.wait();
	};
	std::function<void()> blocker = [&]() { blocker_gate.wait(); };
	std::function<void()> third = [&]() { third_started.post(); };
	Error waited = FAILED;
	std::atomic<WorkerThreadPool::TaskID> third_id{ -1 };
	std::function<void()> second = [&]() {
		const WorkerThreadPool::TaskID id = pool->add_native_task(&run_function, &blocker, true);
		// Both slots are taken: the third waits for one.
		third_id = pool->add_native_task(&run_function, &third);
		waited = pool->wait_for_task_completion(id);
	};

	const WorkerThreadPool::TaskID first_id = pool->add_native_task(&run_function, &first);
	first_started.wait();
	const WorkerThreadPool::TaskID second_id = pool->add_native_task(&run_function, &second);
	// The second task's wait promotes the third while the first still holds
	// its slot.
	third_started.wait();
	blocker_gate.post();
	first_gate.post();
	EXPECT_EQ(pool->wait_for_task_completion(second_id), OK);
	EXPECT_EQ(waited, OK);
	EXPECT_EQ(pool->wait_for_task_completion(third_id), OK);
	EXPECT_EQ(pool->wait_for_task_completion(first_id), OK);
}

TEST_F(WorkerThreadPoolTest, ScriptFacingMethods) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("WorkerThreadPool", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &m : methods) {
		names.push_back(m.name.utf8().get_data());
	}
	const std::vector<std::string> expected = { "add_task", "is_task_completed", "wait_for_task_completion", "get_caller_task_id",
		"add_group_task", "is_group_task_completed", "get_group_processed_element_count", "wait_for_group_task_completion", "get_caller_group_id" };
	EXPECT_EQ(names, expected);

	MethodBind *add = ClassDB::get_method("WorkerThreadPool", "add_task");
	ASSERT_NE(add, nullptr);
	EXPECT_EQ(add->get_argument_count(), 3);
	EXPECT_EQ(add->get_default_argument_count(), 2);
	EXPECT_EQ(bool(add->get_default_argument(1)), false);
	EXPECT_EQ(String(add->get_default_argument(2)), String());
	MethodBind *add_group = ClassDB::get_method("WorkerThreadPool", "add_group_task");
	ASSERT_NE(add_group, nullptr);
	EXPECT_EQ(add_group->get_default_argument_count(), 3);
	EXPECT_EQ(int64_t(add_group->get_default_argument(2)), -1);
	EXPECT_TRUE(ClassDB::get_method("WorkerThreadPool", "is_task_completed")->is_const());
	EXPECT_TRUE(ClassDB::get_method("WorkerThreadPool", "get_caller_group_id")->is_const());
	EXPECT_FALSE(ClassDB::get_method("WorkerThreadPool", "wait_for_task_completion")->is_const());

	// A script adds a callable task and waits for it.
	OwnPool pool(2);
	std::atomic<int> calls{ 0 };
	std::atomic<int> argc{ -1 };
	const Variant action = make_callable([&](const Variant **, int p_argc) {
		argc = p_argc;
		calls++;
	});
	const Variant *add_args[1] = { &action };
	Callable::CallError ce;
	const Variant id = add->call(pool.pool, add_args, 1, ce);
	ASSERT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int64_t(id), 1);
	const Variant *wait_args[1] = { &id };
	const Variant result = ClassDB::get_method("WorkerThreadPool", "wait_for_task_completion")->call(pool.pool, wait_args, 1, ce);
	EXPECT_EQ(int64_t(result), int64_t(OK));
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(argc, 0);
}

TEST_F(WorkerThreadPoolTest, WaitingForATaskThatWaitsForASlotLetsItIn) {
	// One thread, one low-priority slot, held by the outer task while a
	// high-priority task nested beneath it waits for a new low-priority one.
	OwnPool pool(1);
	std::atomic<bool> innermost_ran{ false };
	std::function<void()> innermost = [&]() { innermost_ran = true; };
	Error middle_result = FAILED;
	std::function<void()> middle = [&]() {
		middle_result = pool->wait_for_task_completion(pool->add_native_task(&run_function, &innermost));
	};
	Error outer_result = FAILED;
	std::function<void()> outer = [&]() {
		outer_result = pool->wait_for_task_completion(pool->add_native_task(&run_function, &middle, true));
	};
	EXPECT_EQ(pool->wait_for_task_completion(pool->add_native_task(&run_function, &outer)), OK);
	EXPECT_EQ(outer_result, OK);
	EXPECT_EQ(middle_result, OK);
	EXPECT_TRUE(innermost_ran);
}

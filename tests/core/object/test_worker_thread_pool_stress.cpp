#include "worker_thread_pool_test_support.h"

#include <thread>
#include <vector>

using namespace worker_pool_test;

namespace worker_pool_stress_test {
// A fixed amount of work: parents on both priorities that each add and wait
// for two children, and element groups, added and awaited from several
// threads at once.
constexpr int ADDERS = 3;
constexpr int PARENTS_PER_ADDER = 60;
constexpr int GROUP_ELEMENTS = 150;

struct Shared {
	WorkerThreadPool *pool = nullptr;
	std::atomic<int64_t> child_sum{ 0 };
	std::atomic<int64_t> element_sum{ 0 };
	std::atomic<int> failed_waits{ 0 };
};

struct Child {
	Shared *shared;
	int64_t value;
};

void run_child(void *p_child) {
	Child *child = static_cast<Child *>(p_child);
	child->shared->child_sum += child->value;
}

struct Parent {
	Shared *shared;
	int64_t value;
	Child children[2];
};

void run_parent(void *p_parent) {
	Parent *parent = static_cast<Parent *>(p_parent);
	WorkerThreadPool *pool = parent->shared->pool;
	WorkerThreadPool::TaskID ids[2];
	for (int i = 0; i < 2; i++) {
		parent->children[i] = { parent->shared, parent->value * 2 + i };
		ids[i] = pool->add_native_task(&run_child, &parent->children[i], i == 0);
	}
	for (WorkerThreadPool::TaskID id : ids) {
		if (pool->wait_for_task_completion(id) != OK) {
			parent->shared->failed_waits++;
		}
	}
}

void run_element(void *p_shared, uint32_t p_index) {
	static_cast<Shared *>(p_shared)->element_sum += p_index;
}

void adder(Shared *p_shared, int p_adder) {
	std::vector<Parent> parents(PARENTS_PER_ADDER);
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < PARENTS_PER_ADDER; i++) {
		parents[i].shared = p_shared;
		parents[i].value = p_adder * PARENTS_PER_ADDER + i;
		ids.push_back(p_shared->pool->add_native_task(&run_parent, &parents[i], i % 3 == 0));
	}
	const WorkerThreadPool::GroupID group = p_shared->pool->add_native_group_task(&run_element, p_shared, GROUP_ELEMENTS, -1, p_adder == 0);
	for (WorkerThreadPool::TaskID id : ids) {
		if (p_shared->pool->wait_for_task_completion(id) != OK) {
			p_shared->failed_waits++;
		}
	}
	p_shared->pool->wait_for_group_task_completion(group);
}
} // namespace worker_pool_stress_test

TEST_F(WorkerThreadPoolTest, StressNestedWaitsAndGroupsFromSeveralThreads) {
	using namespace worker_pool_stress_test;
	OwnPool pool(4);
	Shared shared;
	shared.pool = pool.pool;
	std::vector<std::thread> adders;
	for (int i = 0; i < ADDERS; i++) {
		adders.emplace_back(&adder, &shared, i);
	}
	for (std::thread &t : adders) {
		t.join();
	}
	// Children of parent v carry 2v and 2v + 1.
	const int64_t parents = ADDERS * PARENTS_PER_ADDER;
	EXPECT_EQ(shared.child_sum, 4 * (parents * (parents - 1) / 2) + parents);
	EXPECT_EQ(shared.element_sum, ADDERS * (int64_t(GROUP_ELEMENTS) * (GROUP_ELEMENTS - 1) / 2));
	EXPECT_EQ(shared.failed_waits, 0);
	EXPECT_EQ(take_err(), "");
}

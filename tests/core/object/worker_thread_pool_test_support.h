#pragma once

// Test support for the worker thread pool: a pool owned by the test, a
// callable that runs a C++ function, and the one-time class registration.

#include "core/object/class_db.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/semaphore.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <atomic>
#include <functional>
#include <string>

namespace worker_pool_test {

inline void register_once() {
	static bool done = false;
	if (!done) {
		done = true;
		ClassDB::register_class<Object>();
		ClassDB::register_class<WorkerThreadPool>();
	}
}

// A pool of its own for one test, started with the given thread count.
struct OwnPool {
	WorkerThreadPool *pool;
	explicit OwnPool(int p_threads, float p_ratio = 0.3f) {
		pool = memnew(WorkerThreadPool);
		pool->init(p_threads, p_ratio);
	}
	~OwnPool() { memdelete(pool); }
	WorkerThreadPool *operator->() const { return pool; }
};

// A callable that runs a std::function with the call's arguments.
class FunctionCallable : public CallableCustom {
public:
	std::function<void(const Variant **, int)> function;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

	uint32_t hash() const override { return (uint32_t)(uintptr_t)this; }
	String get_as_text() const override { return "FunctionCallable"; }
	CompareEqualFunc get_equal_function() const override { return &compare_equal; }
	CompareLessFunc get_less_function() const override { return &compare_less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		function(p_arguments, p_argcount);
		r_call_error.error = Callable::CallError::CALL_OK;
	}
	explicit FunctionCallable(std::function<void(const Variant **, int)> p_function) :
			function(std::move(p_function)) {}
};

inline Callable make_callable(std::function<void(const Variant **, int)> p_function) {
	return Callable(memnew(FunctionCallable(std::move(p_function))));
}

// A native task that runs a std::function held by the test.
inline void run_function(void *p_function) {
	(*static_cast<std::function<void()> *>(p_function))();
}

inline void run_element_function(void *p_function, uint32_t p_index) {
	(*static_cast<std::function<void(uint32_t)> *>(p_function))(p_index);
}

} // namespace worker_pool_test

class WorkerThreadPoolTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		worker_pool_test::register_once();
	}
};

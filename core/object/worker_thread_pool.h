#pragma once

// WorkerThreadPool: the engine's one shared pool of worker threads.
//
// Callers hand it tasks (a callable, a native function with user data, or a
// typed object method) and get a task id back; group tasks run one function
// for every index of a range, spread over several tasks that pull indices
// from a shared counter. Ids come from one counter, so a later task always
// has a larger id.
//
// One mutex (pool_mutex) guards all bookkeeping; each pool thread sleeps on
// its own condition variable. A pool thread that waits for a task, or yields,
// keeps running queued work meanwhile (a collaborative wait). Low-priority
// tasks occupy at most low_priority_limit threads; the others wait in a
// queue of their own until a low-priority task ends or waits.
//
// Records: every task and group record comes from a page allocator; the
// queues are intrusive lists through the task records. A task's record lives
// until a wait for it returns (or the pool ends); a group's until the last of
// its tasks and its waiter is done with it.

#include "core/object/object.h"
#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"
#include "core/templates/self_list.h"
#include "core/variant/callable.h"

#include <atomic>

class WorkerThreadPool : public Object {
	KXCLASS(WorkerThreadPool, Object);

public:
	typedef int64_t TaskID;
	typedef int64_t GroupID;
	static constexpr TaskID INVALID_TASK_ID = -1;

	enum RunState : int32_t {
		RUN_NORMAL,
		RUN_DRAIN_FOR_LANGUAGE_EXIT,
		RUN_LANGUAGE_EXIT,
		RUN_STOP,
	};

	// Typed work: an object and one of its methods with a bound value.
	class BaseTemplateUserdata {
	public:
		virtual void callback() {}
		virtual void callback_for_element(uint32_t p_index) {}
		virtual ~BaseTemplateUserdata() {}
	};

	template <typename C, typename M, typename U>
	class TaskUserData : public BaseTemplateUserdata {
	public:
		C *instance;
		M method;
		U userdata;
		void callback() override { (instance->*method)(userdata); }
		TaskUserData(C *p_instance, M p_method, U p_userdata) :
				instance(p_instance), method(p_method), userdata(p_userdata) {}
	};

	template <typename C, typename M, typename U>
	class GroupUserData : public BaseTemplateUserdata {
	public:
		C *instance;
		M method;
		U userdata;
		void callback_for_element(uint32_t p_index) override { (instance->*method)(p_index, userdata); }
		GroupUserData(C *p_instance, M p_method, U p_userdata) :
				instance(p_instance), method(p_method), userdata(p_userdata) {}
	};

private:
	struct Group;

	struct Task {
		TaskID self = -1;
		Callable callable;
		void (*native_function)(void *) = nullptr;
		void (*native_group_function)(void *, uint32_t) = nullptr;
		void *native_userdata = nullptr;
		String description;
		// Posted once per outside waiter when the task completes.
		Semaphore completion_semaphore;
		bool completed : 1 = false;
		// A notify_yield_over that arrived before the task started.
		bool early_yield_notice : 1 = false;
		bool is_pump_task : 1 = false;
		bool low_priority : 1 = false;
		Group *group = nullptr;
		SelfList<Task> queue_link;
		int32_t pool_waiters = 0;
		int32_t outside_waiters = 0;
		// Owned; shared by all tasks of a group.
		BaseTemplateUserdata *template_userdata = nullptr;
		// -1 before the task starts and after it ends.
		int32_t running_thread_index = -1;

		Task() :
				queue_link(this) {}
	};

	struct Group {
		GroupID self = -1;
		std::atomic<uint32_t> index{ 0 };
		std::atomic<uint32_t> completed_count{ 0 };
		uint32_t max = 0;
		Semaphore completion_semaphore;
		// Set (after the post) by the task that completes the last element.
		std::atomic<bool> completed{ false };
		// Users done with the record: its tasks, then its waiter. The one that
		// brings it to task_count + 1 releases the record.
		std::atomic<uint32_t> finished{ 0 };
		uint32_t task_count = 0;
		// A waiter has claimed the completion (guarded by pool_mutex).
		bool waited = false;
	};

	struct ThreadRecord {
		uint32_t index = 0;
		Thread thread;
		// Someone woke this thread and it has not looked for work since.
		bool woken : 1 = false;
		bool yield_ended : 1 = false;
		bool drain_acknowledged : 1 = false;
		bool languages_released : 1 = false;
		bool runs_pump_task : 1 = false;
		// The innermost task running on this thread.
		Task *current_task = nullptr;
		// Set only while the thread sleeps inside a collaborative wait: the
		// awaited task, or YIELD_MARKER while it yields.
		Task *awaited_task = nullptr;
		ConditionVariable cond_var;
		WorkerThreadPool *pool = nullptr;
	};

	// Locks a thread holds that the pool may release while the thread waits.
	struct UnlockableLock {
		const MutexLock<BinaryMutex> *ulock = nullptr;
		uint32_t rc = 0;
	};
	static constexpr uint32_t MAX_UNLOCKABLE_LOCKS = 2;
	static constexpr uint32_t INVALID_UNLOCKABLE_SLOT = 0xFFFFFFFFu;
	static thread_local UnlockableLock unlockable_locks[MAX_UNLOCKABLE_LOCKS];

	// The calling thread's record, when it is a pool thread (of any pool).
	static thread_local ThreadRecord *current_thread_record;

	static WorkerThreadPool *singleton;

	PagedAllocator<Task, false, 1024> task_allocator;
	PagedAllocator<Group, false, 256> group_allocator;
	SelfList<Task>::List task_queue;
	SelfList<Task>::List low_priority_task_queue;

	BinaryMutex pool_mutex;
	// Records are allocated one by one, so they never move; the vector keeps
	// the room reserved at init for threads added later for pump tasks.
	LocalVector<ThreadRecord *> threads;
	RunState run_state = RUN_NORMAL;
	uint32_t run_state_ack_count = 0;
	ConditionVariable state_cond_var;

	HashMap<TaskID, Task *> tasks;
	HashMap<GroupID, Group *> groups;

	uint32_t low_priority_limit = 1;
	uint32_t low_priority_active = 0;
	uint32_t wake_cursor = 0;
	int64_t next_id = 1;
	int32_t pump_tasks_added = 0;

	static Task *_yield_marker() { return reinterpret_cast<Task *>(uintptr_t(1)); }

	ThreadRecord *_get_own_thread_record() const;
	void _start_thread(ThreadRecord *p_record);
	static void _thread_function(void *p_record);

	void _queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, MutexLock<BinaryMutex> &p_lock, bool p_pump_task);
	bool _promote_low_priority_task();
	void _wake_thread(ThreadRecord *p_record, ThreadRecord *p_current);
	void _wake_threads(ThreadRecord *p_current, uint32_t p_to_process, uint32_t p_to_promote);
	void _run_task(Task *p_task);
	void _release_task(Task *p_task);
	void _wait_while_working(ThreadRecord *p_record, Task *p_awaited);

	bool _check_run_state(ThreadRecord *p_record);
	void _switch_run_state(RunState p_state);
	// Refuses adding once the pool has stopped (deleting the holder, if
	// any); waits out the language exit. Lock held. False (reported) when the
	// pool has stopped.
	bool _can_add_tasks(BaseTemplateUserdata *p_template_userdata);

	void _lock_unlockable_mutexes();
	void _unlock_unlockable_mutexes();

protected:
	static void _bind_methods();

public:
	static WorkerThreadPool *get_singleton() { return singleton; }

	// Starts p_thread_count threads (the processor count when negative).
	void init(int p_thread_count = -1, float p_low_priority_task_ratio = 0.3f);

	TaskID _add_task(const Callable &p_callable, void (*p_func)(void *), void *p_userdata, BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description, bool p_pump_task = false);
	TaskID add_task(const Callable &p_action, bool p_high_priority = false, const String &p_description = String());
	TaskID add_native_task(void (*p_func)(void *), void *p_userdata, bool p_high_priority = false, const String &p_description = String());
	template <typename C, typename M, typename U>
	TaskID add_template_task(C *p_instance, M p_method, U p_userdata, bool p_high_priority = false, const String &p_description = String()) {
		return _add_task(Callable(), nullptr, nullptr, memnew((TaskUserData<C, M, U>)(p_instance, p_method, p_userdata)), p_high_priority, p_description);
	}
	bool is_task_completed(TaskID p_task_id) const;
	// OK once the task has run; ERR_BUSY at once when a pool thread waits for
	// its own task or an older one; ERR_UNAVAILABLE when the pool stopped
	// before the task completed.
	Error wait_for_task_completion(TaskID p_task_id);

	GroupID _add_group_task(const Callable &p_callable, void (*p_func)(void *, uint32_t), void *p_userdata, BaseTemplateUserdata *p_template_userdata, int p_elements, int p_tasks, bool p_high_priority, const String &p_description);
	GroupID add_group_task(const Callable &p_action, int p_elements, int p_tasks = -1, bool p_high_priority = false, const String &p_description = String());
	GroupID add_native_group_task(void (*p_func)(void *, uint32_t), void *p_userdata, int p_elements, int p_tasks = -1, bool p_high_priority = false, const String &p_description = String());
	template <typename C, typename M, typename U>
	GroupID add_template_group_task(C *p_instance, M p_method, U p_userdata, int p_elements, int p_tasks = -1, bool p_high_priority = false, const String &p_description = String()) {
		return _add_group_task(Callable(), nullptr, nullptr, memnew((GroupUserData<C, M, U>)(p_instance, p_method, p_userdata)), p_elements, p_tasks, p_high_priority, p_description);
	}
	bool is_group_task_completed(GroupID p_group) const;
	uint32_t get_group_processed_element_count(GroupID p_group) const;
	void wait_for_group_task_completion(GroupID p_group);

	// For a task on a pool thread: lets the thread run other work until
	// notify_yield_over for this task (or the pool stops).
	void yield();
	void notify_yield_over(TaskID p_task_id);

	int32_t get_thread_index() const;
	TaskID get_caller_task_id() const;
	GroupID get_caller_group_id() const;
	uint32_t get_thread_count() const;

	// Marks a lock the calling thread holds as one that waits inside this
	// pool may release while they sleep. Returns the slot for the exit call.
	uint32_t _thread_enter_unlock_allowance_zone(const MutexLock<BinaryMutex> *p_lock);
	void _thread_exit_unlock_allowance_zone(uint32_t p_zone_id);

	// Drains the queues and makes every pool thread leave the script
	// languages; tasks added afterwards wait until finish() refuses them.
	void release_thread_languages();
	// Stops and joins every thread and releases the records left.
	void finish();

	WorkerThreadPool();
	~WorkerThreadPool();
};

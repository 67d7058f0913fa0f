#include "core/object/worker_thread_pool.h"

#include "core/object/method_bind_t.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/os/thread_safe.h"
#include "core/string/print_string.h"

#include <algorithm>
#include <thread>

WorkerThreadPool *WorkerThreadPool::singleton = nullptr;
thread_local WorkerThreadPool::UnlockableLock WorkerThreadPool::unlockable_locks[MAX_UNLOCKABLE_LOCKS];
thread_local WorkerThreadPool::ThreadRecord *WorkerThreadPool::current_thread_record = nullptr;

// ---------------------------------------------------------------------------
// Threads.

WorkerThreadPool::ThreadRecord *WorkerThreadPool::_get_own_thread_record() const {
	ThreadRecord *record = current_thread_record;
	return (record && record->pool == this) ? record : nullptr;
}

void WorkerThreadPool::_start_thread(ThreadRecord *p_record) {
	p_record->pool = this;
	p_record->thread.start(&WorkerThreadPool::_thread_function, p_record);
}

void WorkerThreadPool::_thread_function(void *p_record) {
	ThreadRecord *record = static_cast<ThreadRecord *>(p_record);
	WorkerThreadPool *pool = record->pool;
	current_thread_record = record;
	Thread::set_name(vformat("WorkerThread %d", record->index));

	while (true) {
		Task *task = nullptr;
		{
			MutexLock lock(pool->pool_mutex);
			while (true) {
				if (pool->_check_run_state(record)) {
					return;
				}
				record->woken = false;
				if (pool->task_queue.first()) {
					break;
				}
				record->cond_var.wait(pool->pool_mutex);
			}
			task = pool->task_queue.first()->self();
			pool->task_queue.remove(&task->queue_link);
		}
		pool->_run_task(task);
	}
}

void WorkerThreadPool::init(int p_thread_count, float p_low_priority_task_ratio) {
	ERR_FAIL_COND(threads.size() > 0);

	run_state = RUN_NORMAL;
	if (p_thread_count < 0) {
		p_thread_count = OS::get_singleton() ? OS::get_singleton()->get_processor_count() : (int)std::thread::hardware_concurrency();
	}

	// At least one low-priority task can always run, and with more than one
	// thread at least one thread stays free of them.
	const float share = p_low_priority_task_ratio * (float)p_thread_count;
	const float limit = share < 1.0f ? 1.0f : std::max(1.0f, std::min((float)(p_thread_count - 1), share));
	low_priority_limit = (uint32_t)limit;

	if (kelvo_is_stdout_verbose()) {
		print_line(vformat("WorkerThreadPool: %d threads, %d max low-priority.", p_thread_count, low_priority_limit));
	}

	// Room for threads added later for pump tasks without growing the vector.
	threads.reserve(5);
	threads.resize(p_thread_count);
	for (uint32_t i = 0; i < threads.size(); i++) {
		threads[i] = memnew(ThreadRecord);
		threads[i]->index = i;
	}
	// Started only once every record exists: a starting thread may be woken
	// through any record.
	MutexLock lock(pool_mutex);
	for (ThreadRecord *record : threads) {
		_start_thread(record);
	}
}

// ---------------------------------------------------------------------------
// Adding tasks.

bool WorkerThreadPool::_can_add_tasks(BaseTemplateUserdata *p_template_userdata) {
	while (run_state == RUN_LANGUAGE_EXIT) {
		state_cond_var.wait(pool_mutex);
	}
	if (run_state == RUN_STOP && p_template_userdata) {
		memdelete(p_template_userdata); // The work will never run.
	}
	ERR_FAIL_COND_V_MSG(run_state == RUN_STOP, false, "The worker thread pool has stopped: no more tasks can be added.");
	return true;
}

WorkerThreadPool::TaskID WorkerThreadPool::_add_task(const Callable &p_callable, void (*p_func)(void *), void *p_userdata, BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description, bool p_pump_task) {
	MutexLock lock(pool_mutex);
	if (!_can_add_tasks(p_template_userdata)) {
		return INVALID_TASK_ID;
	}

	Task *task = task_allocator.alloc();
	const TaskID id = next_id++;
	task->self = id;
	task->callable = p_callable;
	task->native_function = p_func;
	task->native_userdata = p_userdata;
	task->description = p_description;
	task->template_userdata = p_template_userdata;
	task->is_pump_task = p_pump_task;
	tasks.insert(id, task);

	if (p_pump_task) {
		pump_tasks_added++;
		int thread_count = (int)threads.size();
		if (pump_tasks_added >= thread_count) {
			// Every pool thread could end up running a pump task forever:
			// one more thread keeps the ordinary work moving.
			if (kelvo_is_stdout_verbose()) {
				print_line(vformat("A greater number of dedicated threads were requested (%d) than threads available (%d). Please increase the number of available worker task threads. Recovering this session by spawning more worker task threads.", pump_tasks_added + 1, thread_count));
			}
			CRASH_COND_MSG(thread_count + 1 > (int)threads.get_capacity(), "Reserve trick for worker thread pool failed. Crashing.");
			ThreadRecord *record = memnew(ThreadRecord);
			record->index = thread_count;
			threads.push_back(record);
			_start_thread(record);
		}
	}

	_queue_tasks(&task, 1, p_high_priority, lock, p_pump_task);
	return id;
}

WorkerThreadPool::TaskID WorkerThreadPool::add_task(const Callable &p_action, bool p_high_priority, const String &p_description) {
	return _add_task(p_action, nullptr, nullptr, nullptr, p_high_priority, p_description);
}

WorkerThreadPool::TaskID WorkerThreadPool::add_native_task(void (*p_func)(void *), void *p_userdata, bool p_high_priority, const String &p_description) {
	return _add_task(Callable(), p_func, p_userdata, nullptr, p_high_priority, p_description);
}

void WorkerThreadPool::_queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, MutexLock<BinaryMutex> &p_lock, bool p_pump_task) {
	if (threads.is_empty() && !p_pump_task) {
		// No threads: the work runs now, on the adding thread.
		p_lock.temp_unlock();
		for (uint32_t i = 0; i < p_count; i++) {
			_run_task(p_tasks[i]);
		}
		p_lock.temp_relock();
		return;
	}

	uint32_t to_process = 0;
	uint32_t to_promote = 0;
	for (uint32_t i = 0; i < p_count; i++) {
		Task *task = p_tasks[i];
		task->low_priority = !p_high_priority;
		if (p_high_priority || low_priority_active < low_priority_limit) {
			task_queue.add_last(&task->queue_link);
			if (!p_high_priority) {
				low_priority_active++;
			}
			to_process++;
		} else {
			low_priority_task_queue.add_last(&task->queue_link);
			to_promote++;
		}
	}
	_wake_threads(_get_own_thread_record(), to_process, to_promote);
}

bool WorkerThreadPool::_promote_low_priority_task() {
	SelfList<Task> *first = low_priority_task_queue.first();
	if (!first) {
		return false;
	}
	low_priority_task_queue.remove(first);
	task_queue.add_last(first);
	low_priority_active++;
	return true;
}

void WorkerThreadPool::_wake_thread(ThreadRecord *p_record, ThreadRecord *p_current) {
	if (p_record != p_current) {
		p_record->cond_var.notify_one();
	}
	p_record->woken = true;
}

void WorkerThreadPool::_wake_threads(ThreadRecord *p_current, uint32_t p_to_process, uint32_t p_to_promote) {
	const uint32_t thread_count = threads.size();
	if (thread_count == 0) {
		return;
	}
	// First choice: idle threads for new work, low-priority tasks blocked in
	// a wait for promotions (they promote on waking).
	for (uint32_t visited = 0; visited < thread_count && (p_to_process || p_to_promote); visited++) {
		ThreadRecord *record = threads[wake_cursor];
		wake_cursor = (wake_cursor + 1) % thread_count;
		if (record->woken) {
			continue;
		}
		if (record->current_task) {
			if (p_to_promote && record->awaited_task && record->current_task->low_priority) {
				_wake_thread(record, p_current);
				p_to_promote--;
			}
		} else if (p_to_process) {
			_wake_thread(record, p_current);
			p_to_process--;
		}
	}
	// Then threads blocked in a collaborative wait: they run queued work too.
	for (uint32_t visited = 0; visited < thread_count && p_to_process; visited++) {
		ThreadRecord *record = threads[wake_cursor];
		wake_cursor = (wake_cursor + 1) % thread_count;
		if (!record->woken && record->awaited_task) {
			_wake_thread(record, p_current);
			p_to_process--;
		}
	}
	// Work left over waits for a thread that finishes its current task.
}

// ---------------------------------------------------------------------------
// Running tasks.

void WorkerThreadPool::_run_task(Task *p_task) {
	ThreadRecord *record = _get_own_thread_record();

	// Tasks start untrusted with nodes. Script languages are entered lazily:
	// pool threads start before the languages exist.
	const bool was_safe_for_nodes = is_current_thread_safe_for_nodes();
	set_thread_safety_checks_enabled(true);
	ScriptServer::thread_enter();

	Task *prev_task = nullptr;
	bool low_priority;
	{
		MutexLock lock(pool_mutex);
		if (record) {
			p_task->running_thread_index = record->index;
			prev_task = record->current_task;
			record->current_task = p_task;
			record->runs_pump_task = p_task->is_pump_task;
			if (p_task->early_yield_notice) {
				record->yield_ended = true;
			}
		}
		low_priority = p_task->low_priority;
	}

	if (p_task->group) {
		Group *group = p_task->group;
		bool finished_group = false;
		while (true) {
			const uint32_t work_index = group->index.fetch_add(1, std::memory_order_relaxed);
			if (work_index >= group->max) {
				break;
			}
			if (p_task->native_group_function) {
				p_task->native_group_function(p_task->native_userdata, work_index);
			} else if (p_task->template_userdata) {
				p_task->template_userdata->callback_for_element(work_index);
			} else {
				const Variant index = (int64_t)work_index;
				const Variant *args[1] = { &index };
				Variant ret;
				Callable::CallError ce;
				p_task->callable.callp(args, 1, ret, ce);
			}
			if (group->completed_count.fetch_add(1, std::memory_order_acq_rel) + 1 == group->max) {
				finished_group = true;
			}
		}
		if (finished_group) {
			// Every element has run, so no task of the group uses the holder.
			if (p_task->template_userdata) {
				memdelete(p_task->template_userdata);
			}
			group->completion_semaphore.post();
			group->completed.store(true, std::memory_order_release);
		}
		// Read before the increment, which may let another user free the group.
		const uint32_t max_users = group->task_count + 1;
		if (group->finished.fetch_add(1, std::memory_order_acq_rel) + 1 == max_users) {
			MutexLock lock(pool_mutex);
			group_allocator.free(group);
		}
		MutexLock lock(pool_mutex);
		p_task->template_userdata = nullptr; // Shared with the group: freed above.
		_release_task(p_task);
	} else {
		if (p_task->native_function) {
			p_task->native_function(p_task->native_userdata);
		} else if (p_task->template_userdata) {
			p_task->template_userdata->callback();
			memdelete(p_task->template_userdata);
			p_task->template_userdata = nullptr;
		} else {
			Variant ret;
			Callable::CallError ce;
			p_task->callable.callp(nullptr, 0, ret, ce);
		}

		MutexLock lock(pool_mutex);
		p_task->completed = true;
		p_task->running_thread_index = -1;
		if (p_task->outside_waiters > 0) {
			p_task->completion_semaphore.post((uint32_t)p_task->outside_waiters);
		}
		for (ThreadRecord *waiter : threads) {
			if (waiter->awaited_task == p_task) {
				_wake_thread(waiter, nullptr);
			}
		}
	}

	{
		MutexLock lock(pool_mutex);
		if (record) {
			record->current_task = prev_task;
			record->runs_pump_task = prev_task && prev_task->is_pump_task;
		}
		if (low_priority) {
			low_priority_active--;
			// A thread nested inside another task will not be back in its loop
			// soon: another one takes the promoted task.
			if (_promote_low_priority_task() && prev_task) {
				_wake_threads(record, 1, 0);
			}
		}
	}

	set_thread_safety_checks_enabled(!was_safe_for_nodes);
}

void WorkerThreadPool::_release_task(Task *p_task) {
	if (p_task->queue_link.in_list()) {
		p_task->queue_link.root()->remove(&p_task->queue_link);
	}
	if (p_task->template_userdata) {
		memdelete(p_task->template_userdata);
	}
	task_allocator.free(p_task);
}

bool WorkerThreadPool::is_task_completed(TaskID p_task_id) const {
	MutexLock lock(pool_mutex);
	Task *const *taskp = tasks.getptr(p_task_id);
	if (!taskp) {
		ERR_FAIL_V_MSG(false, "Invalid Task ID");
	}
	return (*taskp)->completed;
}

Error WorkerThreadPool::wait_for_task_completion(TaskID p_task_id) {
	pool_mutex.lock();
	Task **taskp = tasks.getptr(p_task_id);
	if (!taskp) {
		pool_mutex.unlock();
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid Task ID");
	}
	Task *task = *taskp;

	if (!task->completed) {
		ThreadRecord *caller = _get_own_thread_record();
		if (caller && caller->current_task && p_task_id <= caller->current_task->self) {
			// The awaited task is this one or older: it may be buried deeper in
			// this thread's stack, or threads could end up waiting on tasks
			// buried in each other's stacks.
			pool_mutex.unlock();
			return ERR_BUSY;
		}

		if (caller) {
			task->pool_waiters++;
			pool_mutex.unlock();
			_wait_while_working(caller, task);
			pool_mutex.lock();
			task->pool_waiters--;
		} else {
			task->outside_waiters++;
			pool_mutex.unlock();
			task->completion_semaphore.wait();
			pool_mutex.lock();
			task->outside_waiters--;
		}

		if (!task->completed) {
			// The pool stopped first. A pool thread may still be running the
			// task, so only an outside waiter, woken by finish() after every
			// thread was joined, may release the record.
			if (!caller && task->pool_waiters == 0 && task->outside_waiters == 0) {
				tasks.erase(p_task_id);
				_release_task(task);
			}
			pool_mutex.unlock();
			return ERR_UNAVAILABLE;
		}
	}

	// The last waiter to leave releases the record.
	if (task->pool_waiters == 0 && task->outside_waiters == 0) {
		tasks.erase(p_task_id);
		_release_task(task);
	}
	pool_mutex.unlock();
	return OK;
}

// ---------------------------------------------------------------------------
// Group tasks.

WorkerThreadPool::GroupID WorkerThreadPool::_add_group_task(const Callable &p_callable, void (*p_func)(void *, uint32_t), void *p_userdata, BaseTemplateUserdata *p_template_userdata, int p_elements, int p_tasks, bool p_high_priority, const String &p_description) {
	if (p_elements < 0 && p_template_userdata) {
		memdelete(p_template_userdata);
	}
	ERR_FAIL_COND_V(p_elements < 0, INVALID_TASK_ID);

	MutexLock lock(pool_mutex);
	if (p_tasks < 0) {
		p_tasks = threads.is_empty() ? 1 : (int)threads.size();
	}
	if (!_can_add_tasks(p_template_userdata)) {
		return INVALID_TASK_ID;
	}

	Group *group = group_allocator.alloc();
	const GroupID id = next_id++;
	group->self = id;
	group->max = (uint32_t)p_elements;

	// A group asked for no tasks still gets one, or it would never complete.
	const uint32_t task_count = p_elements > 0 ? (uint32_t)std::max(1, p_tasks) : 0;
	LocalVector<Task *> new_tasks;
	if (task_count > 0) {
		group->task_count = task_count;
		new_tasks.resize(task_count);
		for (uint32_t i = 0; i < task_count; i++) {
			Task *task = task_allocator.alloc();
			task->group = group;
			task->native_group_function = p_func;
			task->native_userdata = p_userdata;
			task->template_userdata = p_template_userdata;
			task->callable = p_callable;
			task->description = p_description;
			new_tasks[i] = task;
		}
	} else {
		group->completed.store(true, std::memory_order_relaxed);
		group->completion_semaphore.post();
		if (p_template_userdata) {
			memdelete(p_template_userdata);
		}
	}

	groups.insert(id, group);
	if (task_count > 0) {
		_queue_tasks(new_tasks.ptr(), task_count, p_high_priority, lock, false);
	}
	return id;
}

WorkerThreadPool::GroupID WorkerThreadPool::add_group_task(const Callable &p_action, int p_elements, int p_tasks, bool p_high_priority, const String &p_description) {
	return _add_group_task(p_action, nullptr, nullptr, nullptr, p_elements, p_tasks, p_high_priority, p_description);
}

WorkerThreadPool::GroupID WorkerThreadPool::add_native_group_task(void (*p_func)(void *, uint32_t), void *p_userdata, int p_elements, int p_tasks, bool p_high_priority, const String &p_description) {
	return _add_group_task(Callable(), p_func, p_userdata, nullptr, p_elements, p_tasks, p_high_priority, p_description);
}

bool WorkerThreadPool::is_group_task_completed(GroupID p_group) const {
	MutexLock lock(pool_mutex);
	Group *const *groupp = groups.getptr(p_group);
	if (!groupp) {
		ERR_FAIL_V_MSG(false, "Invalid Group ID");
	}
	return (*groupp)->completed.load(std::memory_order_acquire);
}

uint32_t WorkerThreadPool::get_group_processed_element_count(GroupID p_group) const {
	MutexLock lock(pool_mutex);
	Group *const *groupp = groups.getptr(p_group);
	if (!groupp) {
		ERR_FAIL_V_MSG(0, "Invalid Group ID");
	}
	return (*groupp)->completed_count.load(std::memory_order_acquire);
}

void WorkerThreadPool::wait_for_group_task_completion(GroupID p_group) {
	Group *group = nullptr;
	bool already_waited = false;
	{
		MutexLock lock(pool_mutex);
		Group **groupp = groups.getptr(p_group);
		if (groupp) {
			group = *groupp;
			already_waited = group->waited;
			group->waited = true;
		}
	}
	if (!group) {
		ERR_FAIL_MSG("Invalid Group ID.");
	}
	// The completion is posted once, for one waiter; a second one would
	// block forever and then free the record twice.
	ERR_FAIL_COND_MSG(already_waited, "Another thread is already waiting for this group task.");

	_unlock_unlockable_mutexes();
	group->completion_semaphore.wait();
	_lock_unlockable_mutexes();

	// The id goes in the same step as this waiter's use of the record: a
	// query that still finds the id always finds a live record.
	MutexLock lock(pool_mutex);
	groups.erase(p_group);
	const uint32_t max_users = group->task_count + 1;
	if (group->finished.fetch_add(1, std::memory_order_acq_rel) + 1 == max_users) {
		group_allocator.free(group);
	}
}

// ---------------------------------------------------------------------------
// Collaborative waiting and yielding.

void WorkerThreadPool::_wait_while_working(ThreadRecord *p_record, Task *p_awaited) {
	while (true) {
		Task *task_to_run = nullptr;
		{
			MutexLock lock(pool_mutex);
			const bool was_woken = p_record->woken;
			p_record->woken = false;
			if (_check_run_state(p_record)) {
				return;
			}

			bool done;
			if (p_awaited == _yield_marker()) {
				done = p_record->yield_ended;
				if (done) {
					p_record->yield_ended = false;
				}
			} else {
				done = p_awaited->completed;
			}
			const bool can_promote = p_record->current_task && p_record->current_task->low_priority && low_priority_task_queue.first();
			if (done) {
				// A wake-up meant for work this thread will not do is passed on.
				if (was_woken && (task_queue.first() || can_promote)) {
					p_record->woken = true;
					_wake_threads(p_record, task_queue.first() ? 1 : 0, can_promote ? 1 : 0);
				}
				return;
			}

			// A waiting low-priority task lets another one in.
			if (can_promote && _promote_low_priority_task()) {
				_wake_threads(p_record, 1, 0);
			}

			// The awaited task itself waits for a low-priority slot: let it in
			// now. The slots may be held by tasks that cannot end before this
			// wait does (buried beneath it on this thread's stack, or waiting
			// for the task running here), and nothing else would promote it.
			if (p_awaited != _yield_marker() && p_awaited->queue_link.root() == &low_priority_task_queue) {
				low_priority_task_queue.remove(&p_awaited->queue_link);
				task_queue.add_last(&p_awaited->queue_link);
				low_priority_active++;
			}

			if (task_queue.first()) {
				Task *first = task_queue.first()->self();
				if ((p_awaited == _yield_marker() || p_record->runs_pump_task) && first->is_pump_task) {
					// A pump task must not be buried under another one: leave it
					// to a thread of its own.
					_wake_threads(p_record, 1, 0);
				} else {
					task_queue.remove(&first->queue_link);
					task_to_run = first;
				}
			}

			if (!task_to_run) {
				p_record->awaited_task = p_awaited;
				_unlock_unlockable_mutexes();
				p_record->cond_var.wait(pool_mutex);
				p_record->awaited_task = nullptr;
			}
		}
		if (task_to_run) {
			_run_task(task_to_run);
		} else {
			// Taken only now that the pool lock is released.
			_lock_unlockable_mutexes();
		}
	}
}

void WorkerThreadPool::yield() {
	const int32_t th_index = get_thread_index();
	ERR_FAIL_COND_MSG(th_index == -1, "This function can only be called from a worker thread.");
	_wait_while_working(_get_own_thread_record(), _yield_marker());

	bool enter_languages;
	{
		MutexLock lock(pool_mutex);
		enter_languages = run_state == RUN_NORMAL || run_state == RUN_DRAIN_FOR_LANGUAGE_EXIT;
	}
	if (enter_languages) {
		// A long-lived task that started before the languages existed gets
		// them here.
		ScriptServer::thread_enter();
	}
}

void WorkerThreadPool::notify_yield_over(TaskID p_task_id) {
	pool_mutex.lock();
	Task **taskp = tasks.getptr(p_task_id);
	if (!taskp) {
		pool_mutex.unlock();
		ERR_FAIL_MSG("Invalid Task ID.");
	}
	Task *task = *taskp;
	if (task->running_thread_index == -1) {
		// Not started yet: the notice waits for it. A completed task needs none.
		if (!task->completed) {
			task->early_yield_notice = true;
		}
	} else {
		ThreadRecord *record = threads[task->running_thread_index];
		record->yield_ended = true;
		_wake_thread(record, nullptr);
	}
	pool_mutex.unlock();
}

void WorkerThreadPool::_lock_unlockable_mutexes() {
	for (uint32_t i = 0; i < MAX_UNLOCKABLE_LOCKS; i++) {
		if (unlockable_locks[i].ulock) {
			unlockable_locks[i].ulock->temp_relock();
		}
	}
}

void WorkerThreadPool::_unlock_unlockable_mutexes() {
	for (uint32_t i = 0; i < MAX_UNLOCKABLE_LOCKS; i++) {
		if (unlockable_locks[i].ulock) {
			unlockable_locks[i].ulock->temp_unlock();
		}
	}
}

uint32_t WorkerThreadPool::_thread_enter_unlock_allowance_zone(const MutexLock<BinaryMutex> *p_lock) {
	for (uint32_t i = 0; i < MAX_UNLOCKABLE_LOCKS; i++) {
		if (unlockable_locks[i].ulock == p_lock) {
			unlockable_locks[i].rc++;
			return i;
		}
	}
	for (uint32_t i = 0; i < MAX_UNLOCKABLE_LOCKS; i++) {
		if (!unlockable_locks[i].ulock) {
			unlockable_locks[i].ulock = p_lock;
			unlockable_locks[i].rc = 1;
			return i;
		}
	}
	ERR_FAIL_V_MSG(4294967295U, "No more unlockable lock slots available. Engine bug.");
}

void WorkerThreadPool::_thread_exit_unlock_allowance_zone(uint32_t p_zone_id) {
	if (p_zone_id >= MAX_UNLOCKABLE_LOCKS) {
		return; // The failed enter call's value names no slot.
	}
	UnlockableLock &slot = unlockable_locks[p_zone_id];
	ERR_FAIL_COND(slot.rc == 0);
	slot.rc--;
	if (slot.rc == 0) {
		slot.ulock = nullptr;
	}
}

// ---------------------------------------------------------------------------
// Queries.

int32_t WorkerThreadPool::get_thread_index() const {
	ThreadRecord *record = _get_own_thread_record();
	return record ? (int32_t)record->index : -1;
}

WorkerThreadPool::TaskID WorkerThreadPool::get_caller_task_id() const {
	ThreadRecord *record = _get_own_thread_record();
	if (!record) {
		return INVALID_TASK_ID;
	}
	MutexLock lock(pool_mutex);
	return record->current_task ? record->current_task->self : INVALID_TASK_ID;
}

WorkerThreadPool::GroupID WorkerThreadPool::get_caller_group_id() const {
	ThreadRecord *record = _get_own_thread_record();
	if (!record) {
		return INVALID_TASK_ID;
	}
	MutexLock lock(pool_mutex);
	return (record->current_task && record->current_task->group) ? record->current_task->group->self : INVALID_TASK_ID;
}

uint32_t WorkerThreadPool::get_thread_count() const {
	MutexLock lock(pool_mutex);
	return threads.size();
}

// ---------------------------------------------------------------------------
// Run states and shutdown.

bool WorkerThreadPool::_check_run_state(ThreadRecord *p_record) {
	while (true) {
		switch (run_state) {
			case RUN_STOP:
				return true;
			case RUN_LANGUAGE_EXIT:
				if (!p_record->languages_released) {
					// The languages' own lock is never taken under the pool's.
					pool_mutex.unlock();
					ScriptServer::thread_exit();
					pool_mutex.lock();
					p_record->languages_released = true;
					run_state_ack_count++;
					state_cond_var.notify_all();
					// The state may have moved on meanwhile (and its wake-up
					// been spent): look again.
					continue;
				}
				return false;
			case RUN_DRAIN_FOR_LANGUAGE_EXIT:
				if (!p_record->drain_acknowledged && !task_queue.first() && !low_priority_task_queue.first()) {
					p_record->drain_acknowledged = true;
					run_state_ack_count++;
					state_cond_var.notify_all();
				}
				return false;
			case RUN_NORMAL:
				return false;
		}
		return false;
	}
}

void WorkerThreadPool::_switch_run_state(RunState p_state) {
	run_state = p_state;
	run_state_ack_count = 0;
	for (ThreadRecord *record : threads) {
		_wake_thread(record, nullptr);
	}
	state_cond_var.notify_all();
}

void WorkerThreadPool::release_thread_languages() {
	MutexLock lock(pool_mutex);
	if (threads.is_empty()) {
		return;
	}
	_switch_run_state(RUN_DRAIN_FOR_LANGUAGE_EXIT);
	while (run_state_ack_count != threads.size()) {
		state_cond_var.wait(pool_mutex);
	}
	_switch_run_state(RUN_LANGUAGE_EXIT);
	while (run_state_ack_count != threads.size()) {
		state_cond_var.wait(pool_mutex);
	}
}

void WorkerThreadPool::finish() {
	{
		MutexLock lock(pool_mutex);
		if (threads.is_empty()) {
			return;
		}
		for (SelfList<Task> *e = low_priority_task_queue.first(); e; e = e->next()) {
			print_error_line("Task waiting was never re-claimed: " + e->self()->description);
		}
		_switch_run_state(RUN_STOP);
	}

	for (ThreadRecord *record : threads) {
		record->thread.wait_to_finish();
	}

	{
		MutexLock lock(pool_mutex);
		// Tasks of a group that never ran (a group's surplus tasks stay queued
		// after its elements are done) are users of their group: release both.
		SelfList<Task>::List *queues[2] = { &task_queue, &low_priority_task_queue };
		for (SelfList<Task>::List *queue : queues) {
			SelfList<Task> *e = queue->first();
			while (e) {
				SelfList<Task> *next = e->next();
				Task *task = e->self();
				if (task->group) {
					queue->remove(e);
					Group *group = task->group;
					if (group->finished.fetch_add(1, std::memory_order_acq_rel) + 1 == group->task_count + 1) {
						group_allocator.free(group);
					}
					task->template_userdata = nullptr; // Owned by the group.
					_release_task(task);
				}
				e = next;
			}
		}

		LocalVector<TaskID> released;
		for (const KeyValue<TaskID, Task *> &E : tasks) {
			Task *task = E.value;
			if (task->outside_waiters > 0) {
				// A thread outside the pool still waits for a task that will
				// never run: wake it; the last one to leave frees the record.
				task->completion_semaphore.post((uint32_t)task->outside_waiters);
			} else {
				released.push_back(E.key);
			}
		}
		for (TaskID id : released) {
			Task *task = *tasks.getptr(id);
			tasks.erase(id);
			_release_task(task);
		}
		for (ThreadRecord *record : threads) {
			memdelete(record);
		}
		threads.clear();
	}
}

// ---------------------------------------------------------------------------

void WorkerThreadPool::_bind_methods() {
	ClassDB::bind_method(D_METHOD("add_task"), &WorkerThreadPool::add_task, DEFVAL(false), DEFVAL(String()));
	ClassDB::bind_method(D_METHOD("is_task_completed"), &WorkerThreadPool::is_task_completed);
	ClassDB::bind_method(D_METHOD("wait_for_task_completion"), &WorkerThreadPool::wait_for_task_completion);
	ClassDB::bind_method(D_METHOD("get_caller_task_id"), &WorkerThreadPool::get_caller_task_id);

	ClassDB::bind_method(D_METHOD("add_group_task"), &WorkerThreadPool::add_group_task, DEFVAL(-1), DEFVAL(false), DEFVAL(String()));
	ClassDB::bind_method(D_METHOD("is_group_task_completed"), &WorkerThreadPool::is_group_task_completed);
	ClassDB::bind_method(D_METHOD("get_group_processed_element_count"), &WorkerThreadPool::get_group_processed_element_count);
	ClassDB::bind_method(D_METHOD("wait_for_group_task_completion"), &WorkerThreadPool::wait_for_group_task_completion);
	ClassDB::bind_method(D_METHOD("get_caller_group_id"), &WorkerThreadPool::get_caller_group_id);
}

WorkerThreadPool::WorkerThreadPool() {
	if (!singleton) {
		singleton = this;
	}
}

WorkerThreadPool::~WorkerThreadPool() {
	finish();
	if (singleton == this) {
		singleton = nullptr;
	}
}

// ResourceLoader: load tasks. Every load is one task per local path, kept
// alive by its tokens. A task runs on the calling thread, or as a
// low-priority pool task when the caller is itself a pool task; a thread that
// waits for a pool load runs or joins it, and among pool threads that wait
// for each other's loads the lowest-indexed one takes the blocked load over.

#include "core/io/resource_loader.h"

#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"

#include <chrono>
#include <mutex>
#include <thread>

HashMap<String, ResourceLoader::LoadTask *> ResourceLoader::thread_load_tasks;
HashMap<String, ResourceLoader::LoadToken *> ResourceLoader::user_tokens;
HashMap<int32_t, String> ResourceLoader::thread_waiting_paths;
Vector<int64_t> ResourceLoader::yielded_task_ids;
std::atomic<bool> ResourceLoader::tasks_shutting_down{ false };
thread_local ResourceLoader::LoadTask *ResourceLoader::current_task = nullptr;

namespace {

// task_lock: one mutex, taken through a per-thread count so that a thread
// may take it again; condition waits go through the thread's handle.
std::mutex task_mutex;
thread_local int task_lock_count = 0;
thread_local std::unique_lock<std::mutex> task_lock_handle(task_mutex, std::defer_lock);

bool is_ignore_mode(ResourceLoader::CacheMode p_mode) {
	return p_mode == ResourceLoader::CACHE_MODE_IGNORE || p_mode == ResourceLoader::CACHE_MODE_IGNORE_DEEP;
}

bool is_replace_mode(ResourceLoader::CacheMode p_mode) {
	return p_mode == ResourceLoader::CACHE_MODE_REPLACE || p_mode == ResourceLoader::CACHE_MODE_REPLACE_DEEP;
}

void set_progress(ResourceLoader::LoadTask *p_task, float p_value) {
	std::atomic_ref<float>(p_task->progress).store(p_value, std::memory_order_relaxed);
}

WorkerThreadPool *pool() {
	return WorkerThreadPool::get_singleton();
}

int32_t pool_thread_index() {
	return pool() ? pool()->get_thread_index() : -1;
}

int64_t caller_pool_task_id() {
	return pool() ? pool()->get_caller_task_id() : WorkerThreadPool::INVALID_TASK_ID;
}

// Waiters poll in 1 ms steps.
void delay_1ms() {
	std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

void ResourceLoader::task_lock() {
	if (task_lock_count++ == 0) {
		task_lock_handle.lock();
	}
}

void ResourceLoader::task_unlock() {
	if (--task_lock_count == 0) {
		task_lock_handle.unlock();
	}
}

ResourceLoader::LoadTask *ResourceLoader::_find_task(const String &p_local_path) {
	LoadTask **found = thread_load_tasks.getptr(p_local_path);
	return found ? *found : nullptr;
}

bool ResourceLoader::is_shutting_down() {
	return tasks_shutting_down.load();
}

// Tokens ---------------------------------------------------------------------------

void ResourceLoader::LoadToken::clear() {
	task_lock();
	if (local_path.is_empty()) {
		task_unlock();
		return;
	}
	if (unregistered_task) {
		memdelete(unregistered_task);
		unregistered_task = nullptr;
		local_path = String();
		task_unlock();
		return;
	}
	LoadTask *task = _find_task(local_path);
	int64_t id = 0;
	bool awaited = false;
	if (task && task->load_token == this) {
		id = task->pool_task_id;
		awaited = task->awaited;
		thread_load_tasks.erase(local_path);
		memdelete(task);
	}
	local_path = String();
	bool shared_id = false;
	for (const KeyValue<String, LoadTask *> &E : thread_load_tasks) {
		if (id != 0 && E.value->pool_task_id == id) {
			shared_id = true;
			break;
		}
	}
	task_unlock();
	if (id == 0 || awaited || shared_id || pool() == nullptr) {
		return;
	}
	const int32_t saved_nesting = load_nesting;
	load_nesting = 0;
	pool()->wait_for_task_completion(id);
	load_nesting = saved_nesting;
}

ResourceLoader::LoadToken::~LoadToken() {
	clear();
}

// Releases the reference a run held. A token whose last reference this was
// is not destroyed here (the run may sit inside the pool task the token
// would wait for); it is marked and freed by the next start or by shutdown.
static void release_run_reference(ResourceLoader::LoadToken *p_token) {
	ResourceLoader::task_lock();
	if (p_token->unreference()) {
		p_token->orphaned = true;
	}
	ResourceLoader::task_unlock();
}

// Starting -------------------------------------------------------------------------

Ref<ResourceLoader::LoadToken> ResourceLoader::_load_start(const String &p_path, const String &p_type_hint, TaskThreadMode p_thread_mode, CacheMode p_cache_mode, bool p_for_user) {
	const String local_path = to_local_path(p_path);
	ERR_FAIL_COND_V(local_path.is_empty(), Ref<ResourceLoader::LoadToken>());

	task_lock();

	if (p_for_user) {
		if (LoadToken **existing = user_tokens.getptr(p_path)) {
			if (kelvo_is_stdout_verbose()) {
				print_line("load_threaded_request(): Another threaded load for resource path '" + p_path + "' has been initiated. Not an error.");
			}
			(*existing)->user_count++;
			Ref<LoadToken> token(*existing);
			task_unlock();
			return token;
		}
	}

	auto register_for_user = [&](const Ref<LoadToken> &p_token) {
		p_token->user_path = p_path;
		p_token->reference();
		p_token->user_count = 1;
		user_tokens[p_path] = p_token.ptr();
	};

	if (!is_ignore_mode(p_cache_mode)) {
		if (LoadTask *existing = _find_task(local_path)) {
			LoadToken *old_token = existing->load_token;
			Ref<LoadToken> token(old_token);
			if (token.is_valid()) {
				if (p_for_user) {
					register_for_user(token);
				}
				task_unlock();
				return token;
			}
			// Dying: clear it now; an orphan (no destructor coming) is freed here.
			const bool orphaned = old_token->orphaned;
			old_token->clear();
			if (orphaned) {
				memdelete(old_token);
			}
		}
	}

	Ref<LoadToken> token;
	token.instantiate();
	token->local_path = local_path;
	if (p_for_user) {
		register_for_user(token);
	}

	LoadTask *task = memnew(LoadTask);
	task->load_token = token.ptr();
	task->local_path = local_path;
	task->type_hint = p_type_hint;
	task->cache_mode = p_cache_mode;
	task->use_sub_threads = p_thread_mode == RUN_IN_POOL_SUB_THREADS;

	if (p_cache_mode == CACHE_MODE_REUSE) {
		Ref<Resource> cached = ResourcePathCache::take_reference(local_path);
		if (cached.is_valid()) {
			task->resource = cached;
			task->status = THREAD_LOAD_LOADED;
			set_progress(task, 1.0f);
			thread_load_tasks[local_path] = task;
			task_unlock();
			return token;
		}
	}

	if (current_task) {
		task->parent_task = current_task;
		current_task->sub_tasks.insert(local_path);
	}

	if (is_ignore_mode(p_cache_mode) && thread_load_tasks.has(local_path)) {
		token->unregistered_task = task;
	} else {
		thread_load_tasks[local_path] = task;
	}

	// The run's own reference, released when the run ends.
	token->reference();

	if (p_thread_mode != RUN_ON_CALLER && pool()) {
		task->pool_task_id = pool()->add_native_task(&ResourceLoader::_run_load_task, task, false, String());
		task->own_pool_task = true;
		task_unlock();
		return token;
	}
	const int64_t caller_task = caller_pool_task_id();
	if (caller_task != WorkerThreadPool::INVALID_TASK_ID) {
		task->pool_task_id = caller_task;
	} else {
		task->thread_id = Thread::get_caller_id();
	}
	task_unlock();
	_run_load_task(task);
	return token;
}

// Running --------------------------------------------------------------------------

void ResourceLoader::_run_load_task(void *p_userdata) {
	LoadTask *task = static_cast<LoadTask *>(p_userdata);
	const int32_t idx = pool_thread_index();

	task_lock();
	if (tasks_shutting_down) {
		task->status = THREAD_LOAD_FAILED;
		LoadToken *token = task->load_token;
		task_unlock();
		release_run_reference(token);
		return;
	}
	if (task->started && task->runner_index != idx) {
		task_unlock();
		_run_load_task_out_of_turn(task, idx);
		return;
	}
	task->started = true;
	task->runner_index = idx;
	task_unlock();
	_run_load_task_body(task, idx, String());
}

void ResourceLoader::_run_load_task_body(LoadTask *p_task, int32_t p_idx, const String &p_saved_wait_path) {
	LoadTask *previous_task = current_task;
	current_task = p_task;

	bool translation_remapped = false;
	const String local_path = p_task->local_path;
	const String remapped = _path_remap(local_path, &translation_remapped);
	const String requested = remapped == local_path ? String() : local_path;
	Error err = OK;
	Ref<Resource> res = _load(remapped, requested, p_task->type_hint, p_task->cache_mode, &err, p_task->use_sub_threads, &p_task->progress);

	task_lock();
	const bool preset_before = p_task->result_preset;
	if (p_task->resource.is_valid()) {
		p_task->result_preset = true;
	}
	p_task->resource = res;
	set_progress(p_task, 1.0f);
	p_task->error = err;

	if (p_task->resource.is_valid()) {
		task_unlock();
		Ref<Resource> resource = p_task->resource;
		if (is_ignore_mode(p_task->cache_mode)) {
			resource->set_path_cache(local_path);
		} else {
			ResourcePathCache::lock.lock();
			bool held = true;
			Ref<Resource> cached = ResourcePathCache::take_reference(local_path);
			while (preset_before && cached.is_null()) {
				// An earlier run is about to register its result.
				ResourcePathCache::lock.unlock();
				delay_1ms();
				ResourcePathCache::lock.lock();
				cached = ResourcePathCache::take_reference(local_path);
			}
			if (!preset_before && cached.is_null()) {
				resource->set_path(local_path);
			} else if (cached.is_valid() && cached != resource) {
				ResourcePathCache::lock.unlock();
				held = false;
				if (is_replace_mode(p_task->cache_mode)) {
					cached->copy_from(resource);
				}
				resource = cached;
			}
			if (held) {
				ResourcePathCache::lock.unlock();
			}
		}
		if (translation_remapped) {
			resource->set_translation_remapped(true);
		}
		task_lock();
		p_task->resource = resource;
	}

	if (p_task->resource.is_null() && !is_ignore_mode(p_task->cache_mode)) {
		Ref<Resource> cached = ResourcePathCache::take_reference(local_path);
		if (cached.is_valid()) {
			p_task->resource = cached;
		}
	}

	if (tasks_shutting_down) {
		p_task->status = THREAD_LOAD_FAILED;
		LoadToken *token = p_task->load_token;
		task_unlock();
		release_run_reference(token);
		current_task = previous_task;
		return;
	}

	p_task->status = p_task->error == OK ? THREAD_LOAD_LOADED : THREAD_LOAD_FAILED;
	if (p_task->wait_cond && p_task->need_wait) {
		p_task->wait_cond->notify_all();
	}
	p_task->need_wait = false;
	if (!p_saved_wait_path.is_empty()) {
		thread_waiting_paths[p_idx] = p_saved_wait_path;
	}
	if (pool()) {
		for (int64_t id : yielded_task_ids) {
			pool()->notify_yield_over(id);
		}
	}
	LoadToken *token = p_task->load_token;
	task_unlock();
	release_run_reference(token);
	current_task = previous_task;
	if (kelvo_is_stdout_verbose()) {
		print_line(vformat("Completed load for: '%s' remapped '%s' at thread %d", local_path, remapped, p_idx));
	}
}

void ResourceLoader::_run_load_task_out_of_turn(LoadTask *p_task, int32_t p_idx) {
	String saved_wait_path;
	task_lock();
	if (const String *waiting = thread_waiting_paths.getptr(p_idx)) {
		saved_wait_path = *waiting;
	}
	thread_waiting_paths[p_idx] = p_task->local_path;
	task_unlock();
	LoadTask *previous_task = current_task;
	current_task = p_task;

	while (true) {
		task_lock();
		Vector<int32_t> chain;
		const int32_t owner = p_task->runner_index;
		const bool owner_waits = thread_waiting_paths.has(owner);
		bool cycle = false;
		LoadTask *last = nullptr;
		if (p_idx != -1 && owner_waits) {
			int32_t t = owner;
			while (true) {
				const String *waiting = thread_waiting_paths.getptr(t);
				if (waiting == nullptr) {
					break;
				}
				LoadTask *lt = _find_task(*waiting);
				if (lt == nullptr) {
					lt = _find_task(_path_remap(*waiting));
				}
				if (lt == nullptr) {
					cycle = false;
					last = nullptr;
					break;
				}
				const int32_t next = lt->runner_index;
				chain.push_back(t);
				last = lt;
				cycle = true;
				if (next == p_idx || chain.has(next)) {
					break;
				}
				t = next;
				if (chain.size() > thread_load_tasks.size()) {
					ERR_PRINT(vformat("chain.size() > thread_load_tasks.size() for '%s' on thread %d", p_task->local_path, p_idx));
					break;
				}
			}
		}

		ThreadLoadStatus status = p_task->status;
		if (status != THREAD_LOAD_IN_PROGRESS) {
			task_unlock();
			break;
		}

		bool lowest = true;
		for (int32_t index : chain) {
			if (p_idx > index) {
				lowest = false;
			}
		}
		if (cycle && lowest) {
			if (kelvo_is_stdout_verbose()) {
				print_line(vformat("CYCLE: Stealing on thread %d for resource '%s' originally on thread %d", p_idx, p_task->local_path, p_task->runner_index));
			}
			p_task->runner_index = p_idx;
			thread_waiting_paths.erase(p_idx);
			task_unlock();
			current_task = previous_task;
			_run_load_task_body(p_task, p_idx, saved_wait_path);
			return;
		}

		if (p_idx != -1 && owner_waits && last != nullptr && pool()) {
			const int64_t own_id = pool()->get_caller_task_id();
			yielded_task_ids.push_back(own_id);
			task_unlock();
			const int32_t saved_nesting = load_nesting;
			load_nesting = 0;
			pool()->yield();
			load_nesting = saved_nesting;
			task_lock();
			const int64_t position = yielded_task_ids.find(own_id);
			if (position != -1) {
				yielded_task_ids.remove_at(position);
			}
			status = p_task->status;
			task_unlock();
		} else {
			task_unlock();
			delay_1ms();
		}
		if (status != THREAD_LOAD_IN_PROGRESS || tasks_shutting_down) {
			break;
		}
	}

	current_task = previous_task;
	task_lock();
	LoadToken *token = p_task->load_token;
	if (tasks_shutting_down) {
		p_task->status = THREAD_LOAD_FAILED;
	}
	if (saved_wait_path.is_empty()) {
		thread_waiting_paths.erase(p_idx);
	} else {
		thread_waiting_paths[p_idx] = saved_wait_path;
	}
	task_unlock();
	release_run_reference(token);
}

// Waiting --------------------------------------------------------------------------

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	const TaskThreadMode mode = caller_pool_task_id() != WorkerThreadPool::INVALID_TASK_ID ? RUN_IN_POOL : RUN_ON_CALLER;
	Ref<LoadToken> token = _load_start(p_path, p_type_hint, mode, p_cache_mode);
	if (token.is_null()) {
		if (r_error) {
			*r_error = FAILED;
		}
		return Ref<Resource>();
	}
	return _finish_load(token, r_error);
}

Ref<Resource> ResourceLoader::_finish_load(const Ref<LoadToken> &p_load_token, Error *r_error) {
	ERR_FAIL_COND_V(p_load_token.is_null(), Ref<Resource>());
	task_lock();
	Ref<Resource> res = _load_complete_inner(*p_load_token.ptr(), r_error);
	task_unlock();
	return res;
}

Ref<Resource> ResourceLoader::_load_complete_inner(LoadToken &p_load_token, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	LoadTask *task = p_load_token.unregistered_task;
	if (task == nullptr) {
		task = _find_task(p_load_token.local_path);
		if (task == nullptr) {
			if (r_error) {
				*r_error = ERR_BUG;
			}
			ERR_FAIL_V_MSG(Ref<Resource>(), "Bug in ResourceLoader logic, please report.");
		}
		if (task->status == THREAD_LOAD_IN_PROGRESS) {
			const int64_t caller_task = caller_pool_task_id();
			const bool own_pool_task = task->pool_task_id != 0 && task->pool_task_id == caller_task;
			const bool own_thread = task->thread_id != 0 && task->thread_id == Thread::get_caller_id();
			if (own_pool_task || own_thread) {
				// A resource that needs itself; the format loader copes with null.
				if (r_error) {
					*r_error = ERR_BUSY;
				}
				return Ref<Resource>();
			}
			if (task->pool_task_id != 0) {
				task_unlock();
				p_load_token.reference();
				_run_load_task(task);
				task_lock();
				task->awaited = true;
				for (const KeyValue<String, LoadTask *> &E : thread_load_tasks) {
					if (E.value->pool_task_id == task->pool_task_id) {
						E.value->awaited = true;
					}
				}
			} else if (task->need_wait) {
				if (task->wait_cond == nullptr) {
					task->wait_cond = memnew(std::condition_variable);
				}
				task->waiter_count++;
				task->wait_cond->wait(task_lock_handle, [task] { return !task->need_wait; });
				task->waiter_count--;
				if (task->waiter_count == 0) {
					memdelete(task->wait_cond);
					task->wait_cond = nullptr;
				}
			}
		}
		if (tasks_shutting_down) {
			task->resource = Ref<Resource>();
			task->error = FAILED;
		}
	}
	if (r_error) {
		*r_error = task->error;
	}
	return task->resource;
}

ResourceLoader::ThreadLoadStatus ResourceLoader::get_task_status(const String &p_path, float *r_progress) {
	task_lock();
	LoadTask *task = _find_task(to_local_path(p_path));
	ThreadLoadStatus status = THREAD_LOAD_INVALID_RESOURCE;
	if (task) {
		status = task->status;
		if (r_progress) {
			*r_progress = std::atomic_ref<float>(task->progress).load(std::memory_order_relaxed);
		}
	}
	task_unlock();
	return status;
}

// Shutdown -------------------------------------------------------------------------

void ResourceLoader::shutdown_load_tasks() {
	task_lock();
	tasks_shutting_down = true;
	while (true) {
		if (pool()) {
			for (int64_t id : yielded_task_ids) {
				pool()->notify_yield_over(id);
			}
		}
		if (thread_load_tasks.is_empty()) {
			break;
		}
		bool in_progress = false;
		for (const KeyValue<String, LoadTask *> &E : thread_load_tasks) {
			LoadTask *task = E.value;
			if (task->status == THREAD_LOAD_IN_PROGRESS) {
				if (task->wait_cond && task->need_wait) {
					task->wait_cond->notify_all();
				}
				task->need_wait = false;
				in_progress = true;
			}
		}
		if (!in_progress) {
			break;
		}
		task_unlock();
		delay_1ms();
		task_lock();
	}

	// A queued or running pool task still points at its task: let each end
	// (it sees the shutdown and stops) before the tasks go.
	Vector<int64_t> own_tasks;
	for (const KeyValue<String, LoadTask *> &E : thread_load_tasks) {
		if (E.value->own_pool_task && !E.value->pool_wait_done) {
			E.value->pool_wait_done = true;
			own_tasks.push_back(E.value->pool_task_id);
		}
	}
	if (!own_tasks.is_empty() && pool()) {
		task_unlock();
		for (int64_t id : own_tasks) {
			pool()->wait_for_task_completion(id);
		}
		task_lock();
	}

	while (!user_tokens.is_empty()) {
		const String key = user_tokens.begin()->key;
		LoadToken *token = user_tokens.begin()->value;
		user_tokens.erase(key);
		token->user_path = String();
		token->user_count = 0;
		if (token->unreference()) {
			memdelete(token);
		}
	}

	for (const KeyValue<String, LoadTask *> &E : thread_load_tasks) {
		LoadToken *token = E.value->load_token;
		token->local_path = String();
		if (token->orphaned) {
			memdelete(token);
		}
		memdelete(E.value);
	}
	thread_load_tasks.clear();
	thread_waiting_paths.clear();
	tasks_shutting_down = false;
	task_unlock();
}

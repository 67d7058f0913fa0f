#pragma once

// Resource loading: ResourceFormatLoader is the interface of every resource
// file reader (scripts override its "_" hooks); ResourceLoader keeps the
// ordered registry of them, dispatches a path to the first that recognises
// it and returns a resource, answers path queries, applies path remaps and
// runs every load as one task per local path, on the caller or on the
// worker pool.

#include "core/io/resource.h"
#include "core/io/resource_uid.h"
#include "core/reporting/error_list.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

#include <atomic>
#include <condition_variable>

// The cache modes shared by ResourceLoader and every format loader.
struct ResourceLoaderConstants {
	enum CacheMode {
		CACHE_MODE_IGNORE = 0, // Load from the file; the result stays out of the path cache.
		CACHE_MODE_REUSE = 1, // A cached resource is returned without loading.
		CACHE_MODE_REPLACE = 2, // Load, then copy into the cached object, which is the result.
		CACHE_MODE_IGNORE_DEEP = 3, // As IGNORE, for the dependencies too.
		CACHE_MODE_REPLACE_DEEP = 4, // As REPLACE, for the dependencies too.
	};
};

class ResourceFormatLoader : public RefCounted {
	KXCLASS(ResourceFormatLoader, RefCounted);

protected:
	static void _bind_methods();
	// Calls the script's implementation of a hook; false when there is none
	// or the call failed.
	bool _call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const;

public:
	using CacheMode = ResourceLoaderConstants::CacheMode;
	static constexpr CacheMode CACHE_MODE_IGNORE = ResourceLoaderConstants::CACHE_MODE_IGNORE;
	static constexpr CacheMode CACHE_MODE_REUSE = ResourceLoaderConstants::CACHE_MODE_REUSE;
	static constexpr CacheMode CACHE_MODE_REPLACE = ResourceLoaderConstants::CACHE_MODE_REPLACE;
	static constexpr CacheMode CACHE_MODE_IGNORE_DEEP = ResourceLoaderConstants::CACHE_MODE_IGNORE_DEEP;
	static constexpr CacheMode CACHE_MODE_REPLACE_DEEP = ResourceLoaderConstants::CACHE_MODE_REPLACE_DEEP;

	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE);
	virtual bool exists(const String &p_path) const;
	virtual void get_recognized_extensions(List<String> *p_extensions) const;
	virtual void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const;
	virtual bool recognize_path(const String &p_path, const String &p_for_type = String()) const;
	virtual bool handles_type(const String &p_type) const;
	virtual void get_classes_used(const String &p_path, HashSet<StringName> *r_classes);
	virtual String get_resource_type(const String &p_path) const;
	virtual String get_resource_script_class(const String &p_path) const;
	virtual ResourceUID::ID get_resource_uid(const String &p_path) const;
	virtual bool reports_own_uids() const;
	virtual void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	virtual Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map);
	virtual bool is_import_data_valid(const String &p_path) const { return true; }
	virtual bool is_import_remapped(const String &p_path) const { return false; }
	virtual int get_path_import_order(const String &p_path) const { return 0; }
	virtual String get_import_group_path(const String &p_path) const { return String(); }
};

class ResourceLoader {
public:
	using CacheMode = ResourceLoaderConstants::CacheMode;
	static constexpr CacheMode CACHE_MODE_IGNORE = ResourceLoaderConstants::CACHE_MODE_IGNORE;
	static constexpr CacheMode CACHE_MODE_REUSE = ResourceLoaderConstants::CACHE_MODE_REUSE;
	static constexpr CacheMode CACHE_MODE_REPLACE = ResourceLoaderConstants::CACHE_MODE_REPLACE;
	static constexpr CacheMode CACHE_MODE_IGNORE_DEEP = ResourceLoaderConstants::CACHE_MODE_IGNORE_DEEP;
	static constexpr CacheMode CACHE_MODE_REPLACE_DEEP = ResourceLoaderConstants::CACHE_MODE_REPLACE_DEEP;

	static constexpr int MAX_LOADERS = 64;

	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE,
		THREAD_LOAD_IN_PROGRESS,
		THREAD_LOAD_FAILED,
		THREAD_LOAD_LOADED,
	};

	enum TaskThreadMode {
		RUN_ON_CALLER,
		RUN_IN_POOL,
		RUN_IN_POOL_SUB_THREADS,
	};

	struct LoadTask;

	// Keeps one load task alive; clearing it (last reference, or a new start
	// that finds it dying) removes the task from the table.
	class LoadToken : public RefCounted {
		KXCLASS(LoadToken, RefCounted);

	public:
		String local_path;
		String user_path;
		int32_t user_count = 0;
		LoadTask *unregistered_task = nullptr;
		// Set when the end of a run dropped the last reference: the token
		// stays registered until a new start of the path or shutdown frees it.
		bool orphaned = false;

		void clear();
		~LoadToken() override;
	};

	struct LoadTask {
		int64_t pool_task_id = 0;
		uint64_t thread_id = 0;
		int32_t runner_index = -1;
		std::condition_variable *wait_cond = nullptr;
		uint32_t waiter_count = 0;
		LoadToken *load_token = nullptr;
		String local_path;
		String type_hint;
		// Written by the format loader while it works and read by pollers:
		// every access goes through std::atomic_ref.
		alignas(std::atomic_ref<float>::required_alignment) float progress = 0.0f;
		float max_reported_progress = 0.0f;
		uint64_t last_status_poll_frame = UINT64_MAX;
		ThreadLoadStatus status = THREAD_LOAD_IN_PROGRESS;
		CacheMode cache_mode = CACHE_MODE_REUSE;
		Error error = OK;
		Ref<Resource> resource;
		Vector<Ref<Resource>> connection_sources;
		LoadTask *parent_task = nullptr;
		HashSet<String> sub_tasks;
		bool awaited = false;
		bool need_wait = true;
		bool progress_busy = false;
		bool use_sub_threads = false;
		bool started = false;
		bool result_preset = false;
		bool connections_handed_up = false;
		// pool_task_id is the task's own pool task (not the one it was
		// started from), and whether shutdown has already waited for it.
		bool own_pool_task = false;
		bool pool_wait_done = false;
	};

private:
	// Registry: replaced whole under the lock, so a dispatch walks the copy
	// it took while scripts add or remove loaders.
	static Vector<Ref<ResourceFormatLoader>> loaders;
	static BinaryMutex loaders_mutex;
	static std::atomic<bool> abort_on_missing_resources;

	static thread_local int32_t load_nesting;
	static thread_local HashMap<int32_t, HashMap<String, Ref<Resource>>> *outer_load_overrides;

	// Translation remaps: resource path to "variant path:locale" entries.
	static HashMap<String, Vector<String>> translation_remaps;

	// Task state, guarded by task_lock.
	static HashMap<String, LoadTask *> thread_load_tasks;
	static HashMap<String, LoadToken *> user_tokens;
	static HashMap<int32_t, String> thread_waiting_paths;
	static Vector<int64_t> yielded_task_ids;
	static std::atomic<bool> tasks_shutting_down;
	static thread_local LoadTask *current_task;

	static void _run_load_task(void *p_userdata);
	static void _run_load_task_out_of_turn(LoadTask *p_task, int32_t p_idx);
	static void _run_load_task_body(LoadTask *p_task, int32_t p_idx, const String &p_saved_wait_path);
	static LoadTask *_find_task(const String &p_local_path);

	static String _localize(const String &p_path);

public:
	// The lock of the task state: re-entrant per thread through a count.
	static void task_lock();
	static void task_unlock();

	static Vector<Ref<ResourceFormatLoader>> get_loaders();

	// Registry ------------------------------------------------------------------
	static void add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front = false);
	static void remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader);
	static int get_loader_count();
	static bool add_custom_resource_format_loader(const String &p_script_path);
	static void add_script_loaders();
	static void remove_script_loaders();

	// Dispatch and queries ------------------------------------------------------
	static Ref<Resource> _load(const String &p_path, const String &p_original_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads, float *r_progress);
	static String to_local_path(const String &p_path);
	static Ref<Resource> ensure_resource_ref_override_for_outer_load(const String &p_path, const String &p_res_type);
	static Ref<Resource> get_outer_load_override(const String &p_path);
	static int32_t get_load_nesting() { return load_nesting; }
	static bool exists(const String &p_path, const String &p_type_hint = "");
	static void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions);
	static void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	static String get_resource_type(const String &p_path);
	static ResourceUID::ID get_resource_uid(const String &p_path);
	static String import_remap_path(const String &p_path);
	static bool has_cached(const String &p_path);
	static Ref<Resource> get_cached_ref(const String &p_path);
	static Vector<String> list_directory(const String &p_directory);
	static void set_abort_on_missing_resources(bool p_abort) { abort_on_missing_resources = p_abort; }
	static bool get_abort_on_missing_resources() { return abort_on_missing_resources; }

	// Remaps --------------------------------------------------------------------
	static String _path_remap(const String &p_path, bool *r_translation_remapped = nullptr);
	static String path_remap(const String &p_path) { return _path_remap(p_path); }
	static void read_translation_remaps();
	static void set_translation_remaps(const HashMap<String, Vector<String>> &p_remaps);
	static void drop_translation_remaps();
	static void reload_remapped_resources();

	// Load tasks ----------------------------------------------------------------
	static Ref<Resource> load(const String &p_path, const String &p_type_hint = "", CacheMode p_cache_mode = CACHE_MODE_REUSE, Error *r_error = nullptr);
	static Ref<LoadToken> _load_start(const String &p_path, const String &p_type_hint, TaskThreadMode p_thread_mode, CacheMode p_cache_mode, bool p_for_user = false);
	static Ref<Resource> _finish_load(const Ref<LoadToken> &p_load_token, Error *r_error);
	static Ref<Resource> _load_complete_inner(LoadToken &p_load_token, Error *r_error);
	static bool is_shutting_down();
	static void shutdown_load_tasks();
	// Status and progress of the task of a local path (tests and pollers).
	static ThreadLoadStatus get_task_status(const String &p_path, float *r_progress = nullptr);
};

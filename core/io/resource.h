#pragma once

// Resource: the shareable, saveable data object. A resource has a path (the
// file it was loaded from or saved to), a name and a scene-unique id naming
// it inside the file that holds it. The process-wide path cache ties each
// path to the one live resource loaded from it.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/templates/self_list.h"

class Node;

// Runs the attached script's implementation of a hook: false when the object
// has no script, the script lacks the method, or the call failed.
bool call_script_hook(const Object *p_object, const StringName &p_hook, const Variant **p_args, int p_argcount, Variant *r_ret);

class Resource : public RefCounted {
	KXCLASS(Resource, RefCounted);

public:
	enum DeepDuplicateMode {
		DEEP_DUPLICATE_NONE,
		DEEP_DUPLICATE_INTERNAL,
		DEEP_DUPLICATE_ALL,
	};
	// Past the last mode: "no mode given" (local-to-scene copies only).
	static constexpr int RESOURCE_DEEP_DUPLICATE_MAX = 3;

	// Each duplicated resource mapped to its one duplicate within one
	// duplication; both sides held.
	class DuplicationMap {
		struct Pair {
			Ref<Resource> source;
			Ref<Resource> copy;
		};
		HashMap<const Resource *, Pair> pairs;

	public:
		Ref<Resource> get(const Resource *p_source) const;
		void set(const Ref<Resource> &p_source, const Ref<Resource> &p_copy);
		int size() const { return pairs.size(); }
	};

	struct DuplicateParams {
		bool deep = false;
		int subres_mode = RESOURCE_DEEP_DUPLICATE_MAX;
		Node *local_scene = nullptr;
	};

private:
	friend class ResourcePathCache;

	String name;
	String path_cache;
	String scene_unique_id;
	uint32_t change_block_state = 0; // 0 unblocked, 1 blocked, 2 blocked with a change pending.
	bool local_to_scene = false;
	Node *local_scene = nullptr;
	SelfList<Resource> translation_remap_link;

	// Runs the script's implementation of a hook when it has one.
	bool _call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant *r_ret = nullptr);

	Ref<Resource> _duplicate_from_bind(bool p_deep) const { return duplicate(p_deep); }
	Object *_get_local_scene_bind() const;
	void _take_over_path(const String &p_path) { set_path(p_path, true); }
	void _set_path_bind(const String &p_path) { set_path(p_path); }
	Error _copy_from_bind(const Ref<Resource> &p_resource) { return copy_from(p_resource); }

protected:
	static void _bind_methods();
	String _to_string() override;

	// Duplicates one stored value as a request asks (containers, sub-resources).
	static Variant _duplicate_value(const Variant &p_value, const DuplicateParams &p_params, uint32_t p_usage, int p_depth);

public:
	virtual String get_default_extension() const { return "res"; }
	virtual void on_path_changed() {}
	virtual void undo_local_to_scene() {}
	// The duplication engine; classes with state outside their stored
	// properties replace it.
	virtual Ref<Resource> _duplicate(const DuplicateParams &p_params) const;
	virtual bool editor_can_reload_from_file() { return true; }
	virtual void reset_state();
	virtual Error copy_from(const Ref<Resource> &p_resource);
	virtual void reload_from_file();
	// Binds the path in the path cache. A path held by another live resource
	// is taken over only with p_take_over.
	virtual void set_path(const String &p_path, bool p_take_over = false);
	// Sets the path without touching the path cache.
	virtual void set_path_cache(const String &p_path);
	virtual void setup_local_to_scene();
	virtual RID get_rid() const;

	// The class name the resource is saved under.
	virtual String get_save_class() const { return get_class(); }

	String get_path() const { return path_cache; }
	void take_over_path(const String &p_path) { set_path(p_path, true); }
	bool is_built_in() const;

	void set_name(const String &p_name);
	String get_name() const { return name; }

	void set_local_to_scene(bool p_enable) { local_to_scene = p_enable; }
	bool is_local_to_scene() const { return local_to_scene; }
	Node *get_local_scene() const { return local_scene; }

	void set_id_for_path(const String &p_referrer_path, const String &p_id) {}
	String get_id_for_path(const String &p_referrer_path) const { return String(); }

	// Five characters from a-y and 0-8 drawn from the thread's generator.
	static String generate_scene_unique_id();
	// Seeds the calling thread's id generator; 0 means "seed from the clock".
	static void seed_scene_id_generator(uint32_t p_seed);
	void set_scene_unique_id(const String &p_id);
	String get_scene_unique_id() const { return scene_unique_id; }

	void emit_changed();
	void connect_changed(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect_changed(const Callable &p_callable);

	// Links into or out of the list of translation-remapped resources.
	void set_translation_remapped(bool p_remapped);

	Ref<Resource> duplicate(bool p_deep = false) const;
	Ref<Resource> duplicate_deep(int p_deep_subresources_mode = DEEP_DUPLICATE_INTERNAL) const;
	// The local-to-scene copy; p_map is shared by all resources of one scene instance.
	Ref<Resource> duplicate_into_scene(Node *p_for_scene, DuplicationMap &p_map) const;
	// Entry of Variant, Array and Dictionary deep copies that meet a resource.
	Ref<Resource> duplicate_within_variant_copy(bool p_deep, int p_mode, int p_recursion_count) const;
	// Called by the outermost container copy: frees the map the copy caused.
	static void end_variant_duplication();

	static void register_resource_extension();

	Resource();
	~Resource() override;
};

// The process-wide table from resource path to the one live resource loaded
// from it. Entries never keep their resource alive.
class ResourcePathCache {
	friend class Resource;

	static HashMap<String, Resource *> resources;

public:
	// Recursive: the loader holds it around its own cache decisions.
	static Mutex lock;
	// Resources loaded through a translation remap, reloaded when the locale changes.
	static SelfList<Resource>::List remapped_resources;

	static bool has_path(const String &p_path);
	// A new reference to the resource registered under the path, or null.
	static Ref<Resource> take_reference(const String &p_path);
	static int count();
	// At exit: reports the resources still cached (one line each with
	// verbose output), then empties the table.
	static void clear();
};

#include "core/io/resource.h"

#include "core/io/resource_loader.h"
#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/script_instance.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/hashfuncs.h"

HashMap<String, Resource *> ResourcePathCache::resources;
Mutex ResourcePathCache::lock;
SelfList<Resource>::List ResourcePathCache::remapped_resources;

// Scene-unique ids come from a per-thread generator; seed 0 means "not seeded".
static thread_local RandomPCG scene_id_generator(0);

// ---------------------------------------------------------------------------
// Path cache

bool ResourcePathCache::has_path(const String &p_path) {
	MutexLock guard(lock);
	Resource **entry = resources.getptr(p_path);
	if (entry == nullptr) {
		return false;
	}
	if ((*entry)->get_reference_count() == 0) {
		// Its destructor is about to run: forget it.
		(*entry)->path_cache = String();
		resources.erase(p_path);
		return false;
	}
	return true;
}

Ref<Resource> ResourcePathCache::take_reference(const String &p_path) {
	MutexLock guard(lock);
	Resource **entry = resources.getptr(p_path);
	if (entry == nullptr) {
		return Ref<Resource>();
	}
	Resource *resource = *entry;
	// Fails when the count already dropped to zero (the destructor is about to run).
	Ref<Resource> result(resource);
	if (result.is_null()) {
		resource->path_cache = String();
		resources.erase(p_path);
	}
	return result;
}

int ResourcePathCache::count() {
	MutexLock guard(lock);
	return resources.size();
}

void ResourcePathCache::clear() {
	MutexLock guard(lock);
	if (resources.is_empty()) {
		return;
	}
	if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
		ERR_PRINT(vformat("%d resources still in use at exit.", resources.size()));
		for (const KeyValue<String, Resource *> &entry : resources) {
			print_line(vformat("Resource still in use: %s (%s)", entry.key, entry.value->get_class()));
		}
	} else {
		ERR_PRINT(vformat("%d resources still in use at exit (run with --verbose for details).", resources.size()));
	}
	resources.clear();
}

// ---------------------------------------------------------------------------
// Resource

bool call_script_hook(const Object *p_object, const StringName &p_hook, const Variant **p_args, int p_argcount, Variant *r_ret) {
	ScriptInstance *instance = p_object->get_script_instance();
	if (instance == nullptr || !instance->has_method(p_hook)) {
		return false;
	}
	Callable::CallError error;
	Variant ret = instance->callp(p_hook, p_args, p_argcount, error);
	if (error.error != Callable::CallError::CALL_OK) {
		return false;
	}
	if (r_ret) {
		*r_ret = ret;
	}
	return true;
}

bool Resource::_call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant *r_ret) {
	return call_script_hook(this, p_hook, p_args, p_argcount, r_ret);
}

String Resource::_to_string() {
	return (name.is_empty() ? String() : name + " ") + "(" + path_cache + "):" + RefCounted::_to_string();
}

void Resource::set_path(const String &p_path, bool p_take_over) {
	if (path_cache == p_path) {
		return;
	}
	if (p_path.is_empty()) {
		p_take_over = false;
	}
	{
		MutexLock guard(ResourcePathCache::lock);
		if (!path_cache.is_empty()) {
			ResourcePathCache::resources.erase(path_cache);
		}
		path_cache = String();
		Ref<Resource> holder = ResourcePathCache::take_reference(p_path);
		if (holder.is_valid()) {
			if (p_take_over) {
				holder->path_cache = String();
				ResourcePathCache::resources.erase(p_path);
			} else {
				ERR_FAIL_MSG(vformat("Another resource is loaded from path '%s' (possible cyclic resource inclusion).", p_path));
			}
		}
		path_cache = p_path;
		if (!path_cache.is_empty()) {
			ResourcePathCache::resources[path_cache] = this;
		}
	}
	on_path_changed();
}

void Resource::set_path_cache(const String &p_path) {
	path_cache = p_path;
	const Variant arg = p_path;
	const Variant *args[1] = { &arg };
	_call_hook("_set_path_cache", args, 1);
}

bool Resource::is_built_in() const {
	return path_cache.is_empty() || path_cache.find("::") != -1 || path_cache.begins_with("local://");
}

void Resource::set_name(const String &p_name) {
	name = p_name;
	emit_changed();
}

Object *Resource::_get_local_scene_bind() const {
	return reinterpret_cast<Object *>(local_scene);
}

void Resource::setup_local_to_scene() {
	emit_signal("setup_local_to_scene_requested");
	_call_hook("_setup_local_to_scene", nullptr, 0);
}

RID Resource::get_rid() const {
	Variant ret;
	if (const_cast<Resource *>(this)->_call_hook("_get_rid", nullptr, 0, &ret) && ret.get_type() == Variant::RID) {
		return ret;
	}
	return RID();
}

void Resource::reset_state() {
	_call_hook("_reset_state", nullptr, 0);
}

Error Resource::copy_from(const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	if (get_class() != p_resource->get_class()) {
		return ERR_INVALID_PARAMETER;
	}
	if (change_block_state == 0) {
		change_block_state = 1;
	}
	reset_state();
	List<PropertyInfo> properties;
	p_resource->get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "resource_path") {
			continue;
		}
		set(property.name, p_resource->get(property.name));
	}
	const bool pending = change_block_state == 2;
	change_block_state = 0;
	if (pending) {
		emit_changed();
	}
	return OK;
}

void Resource::reload_from_file() {
	const String path = get_path();
	if (!path.is_resource_file()) {
		return;
	}
	Ref<Resource> fresh = ResourceLoader::load(path, get_class(), ResourceLoader::CACHE_MODE_IGNORE);
	if (fresh.is_null()) {
		return;
	}
	copy_from(fresh);
}

String Resource::generate_scene_unique_id() {
	RandomPCG &generator = scene_id_generator;
	if (generator.get_seed() == 0) {
		const OS *os = OS::get_singleton();
		uint32_t hash = hash_murmur3_one_32(os ? uint32_t(os->get_ticks_usec()) : 0);
		const OS::DateTime date = os ? os->get_datetime() : OS::DateTime();
		hash = hash_murmur3_one_32(uint32_t(date.year), hash);
		hash = hash_murmur3_one_32(uint32_t(date.month), hash);
		hash = hash_murmur3_one_32(uint32_t(date.day), hash);
		hash = hash_murmur3_one_32(uint32_t(date.hour), hash);
		hash = hash_murmur3_one_32(uint32_t(date.minute), hash);
		hash = hash_murmur3_one_32(uint32_t(date.second), hash);
		hash = hash_murmur3_one_32(Math::default_rand().rand(), hash);
		generator.seed(hash);
	}
	uint32_t r = generator.rand();
	static constexpr uint32_t char_count = ('z' - 'a');
	static constexpr uint32_t base = char_count + ('9' - '0');
	String id;
	for (int i = 0; i < 5; i++) {
		const uint32_t c = r % base;
		id += c < char_count ? char32_t('a' + c) : char32_t('0' + (c - char_count));
		r /= base;
	}
	return id;
}

void Resource::seed_scene_id_generator(uint32_t p_seed) {
	scene_id_generator.seed(p_seed);
}

void Resource::set_scene_unique_id(const String &p_id) {
	bool is_valid = true;
	for (int i = 0; i < p_id.length(); i++) {
		const char32_t c = p_id[i];
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
			is_valid = false;
			scene_unique_id = generate_scene_unique_id();
			break;
		}
	}
	ERR_FAIL_COND_MSG(!is_valid, "The scene unique ID must contain only letters, numbers, and underscores.");
	scene_unique_id = p_id;
}

void Resource::emit_changed() {
	if (change_block_state != 0) {
		change_block_state = 2;
		return;
	}
	// No resource loader runs loads on worker threads yet, so every thread
	// emits the signal directly.
	emit_signal("changed");
}

void Resource::connect_changed(const Callable &p_callable, uint32_t p_flags) {
	if (!is_connected("changed", p_callable) || (p_flags & CONNECT_REFERENCE_COUNTED)) {
		connect("changed", p_callable, p_flags);
	}
}

void Resource::disconnect_changed(const Callable &p_callable) {
	if (is_connected("changed", p_callable)) {
		disconnect("changed", p_callable);
	}
}

void Resource::set_translation_remapped(bool p_remapped) {
	MutexLock guard(ResourcePathCache::lock);
	if (p_remapped == translation_remap_link.in_list()) {
		return;
	}
	if (p_remapped) {
		ResourcePathCache::remapped_resources.add(&translation_remap_link);
	} else {
		ResourcePathCache::remapped_resources.remove(&translation_remap_link);
	}
}

void Resource::register_resource_extension() {
	ClassDB::add_resource_base_extension("res", get_class_static());
}

void Resource::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_path", "path"), &Resource::_set_path_bind);
	ClassDB::bind_method(D_METHOD("take_over_path", "path"), &Resource::_take_over_path);
	ClassDB::bind_method(D_METHOD("get_path"), &Resource::get_path);
	ClassDB::bind_method(D_METHOD("set_path_cache", "path"), &Resource::set_path_cache);
	ClassDB::bind_method(D_METHOD("set_name", "name"), &Resource::set_name);
	ClassDB::bind_method(D_METHOD("get_name"), &Resource::get_name);
	ClassDB::bind_method(D_METHOD("get_rid"), &Resource::get_rid);
	ClassDB::bind_method(D_METHOD("set_local_to_scene", "enable"), &Resource::set_local_to_scene);
	ClassDB::bind_method(D_METHOD("is_local_to_scene"), &Resource::is_local_to_scene);
	ClassDB::bind_method(D_METHOD("get_local_scene"), &Resource::_get_local_scene_bind);
	ClassDB::bind_method(D_METHOD("setup_local_to_scene"), &Resource::setup_local_to_scene);
	ClassDB::bind_method(D_METHOD("reset_state"), &Resource::reset_state);
	ClassDB::bind_method(D_METHOD("set_id_for_path", "path", "id"), &Resource::set_id_for_path);
	ClassDB::bind_method(D_METHOD("get_id_for_path", "path"), &Resource::get_id_for_path);
	ClassDB::bind_method(D_METHOD("is_built_in"), &Resource::is_built_in);
	ClassDB::bind_static_method(get_class_static(), D_METHOD("generate_scene_unique_id"), &Resource::generate_scene_unique_id);
	ClassDB::bind_method(D_METHOD("set_scene_unique_id", "id"), &Resource::set_scene_unique_id);
	ClassDB::bind_method(D_METHOD("get_scene_unique_id"), &Resource::get_scene_unique_id);
	ClassDB::bind_method(D_METHOD("emit_changed"), &Resource::emit_changed);
	ClassDB::bind_method(D_METHOD("duplicate", "deep"), &Resource::_duplicate_from_bind, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("duplicate_deep", "deep_subresources_mode"), &Resource::duplicate_deep, DEFVAL(int(DEEP_DUPLICATE_INTERNAL)));
	ClassDB::bind_method(D_METHOD("copy_from_resource", "resource"), &Resource::_copy_from_bind);

	ADD_SIGNAL(MethodInfo("changed"));
	ADD_SIGNAL(MethodInfo("setup_local_to_scene_requested"));

	ADD_GROUP("Resource", "resource_");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "resource_local_to_scene"), "set_local_to_scene", "is_local_to_scene");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "resource_path", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR), "set_path", "get_path");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "resource_name"), "set_name", "get_name");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "resource_scene_unique_id", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_scene_unique_id", "get_scene_unique_id");

	BIND_ENUM_CONSTANT(DeepDuplicateMode, DEEP_DUPLICATE_NONE);
	BIND_ENUM_CONSTANT(DeepDuplicateMode, DEEP_DUPLICATE_INTERNAL);
	BIND_ENUM_CONSTANT(DeepDuplicateMode, DEEP_DUPLICATE_ALL);

	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_setup_local_to_scene"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo(PropertyInfo(Variant::RID, ""), "_get_rid"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_reset_state"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_set_path_cache", PropertyInfo(Variant::STRING, "path")));
}

Resource::Resource() :
		translation_remap_link(this) {
	_add_object_flags(FLAG_RESOURCE);
}

Resource::~Resource() {
	MutexLock guard(ResourcePathCache::lock);
	if (!path_cache.is_empty()) {
		Resource **entry = ResourcePathCache::resources.getptr(path_cache);
		// A resource loaded with the cache bypassed carries the path without
		// being the registered one.
		if (entry && *entry == this) {
			ResourcePathCache::resources.erase(path_cache);
		}
	}
	if (translation_remap_link.in_list()) {
		ResourcePathCache::remapped_resources.remove(&translation_remap_link);
	}
}

#include "core/io/resource_loader.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_importer.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/string/print_string.h"
#include "core/templates/local_vector.h"
#include "core/templates/rb_set.h"

// ResourceFormatLoader ----------------------------------------------------------
// Each operation offers itself to the attached script's "_" hook first; the
// engine's default runs when no script implements it.

bool ResourceFormatLoader::_call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	return call_script_hook(this, p_hook, p_args, p_argcount, &r_ret);
}

Ref<Resource> ResourceFormatLoader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	const Variant path = p_path;
	const Variant original = p_original_path;
	const Variant sub_threads = p_use_sub_threads;
	const Variant cache_mode = int64_t(p_cache_mode);
	const Variant *args[4] = { &path, &original, &sub_threads, &cache_mode };
	Variant ret;
	if (!_call_hook("_load", args, 4, ret)) {
		static std::atomic<bool> reported{ false };
		if (!reported.exchange(true)) {
			ERR_PRINT("Required virtual method " + get_class() + "::_load must be overridden before calling.");
		}
		return Ref<Resource>();
	}
	if (ret.get_type() == Variant::INT) {
		if (r_error) {
			*r_error = Error(int64_t(ret));
		}
		return Ref<Resource>();
	}
	if (r_error) {
		*r_error = OK;
	}
	return Ref<Resource>(Object::cast_to<Resource>(ret.get_validated_object()));
}

bool ResourceFormatLoader::exists(const String &p_path) const {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_exists", args, 1, ret)) {
		return ret;
	}
	return FileAccess::exists(p_path);
}

void ResourceFormatLoader::get_recognized_extensions(List<String> *p_extensions) const {
	Variant ret;
	if (_call_hook("_get_recognized_extensions", nullptr, 0, ret)) {
		const PackedStringArray extensions = ret;
		for (int64_t i = 0; i < extensions.size(); i++) {
			p_extensions->push_back(extensions[i]);
		}
	}
}

void ResourceFormatLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty() || handles_type(p_type)) {
		get_recognized_extensions(p_extensions);
	}
}

bool ResourceFormatLoader::recognize_path(const String &p_path, const String &p_for_type) const {
	const Variant path = p_path;
	const Variant type = StringName(p_for_type);
	const Variant *args[2] = { &path, &type };
	Variant ret;
	if (_call_hook("_recognize_path", args, 2, ret)) {
		return ret;
	}
	List<String> extensions;
	if (p_for_type.is_empty()) {
		get_recognized_extensions(&extensions);
	} else {
		get_recognized_extensions_for_type(p_for_type, &extensions);
	}
	for (const String &extension : extensions) {
		const String ending = extension.begins_with(".") ? extension : "." + extension;
		const String tail = p_path.length() > ending.length() ? p_path.substr(p_path.length() - ending.length()) : p_path;
		if (tail.nocasecmp_to(ending) == 0) {
			return true;
		}
	}
	return false;
}

bool ResourceFormatLoader::handles_type(const String &p_type) const {
	const Variant type = StringName(p_type);
	const Variant *args[1] = { &type };
	Variant ret;
	if (_call_hook("_handles_type", args, 1, ret)) {
		return ret;
	}
	return false;
}

void ResourceFormatLoader::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_get_classes_used", args, 1, ret)) {
		const PackedStringArray classes = ret;
		for (int64_t i = 0; i < classes.size(); i++) {
			r_classes->insert(StringName(classes[i]));
		}
		return;
	}
	const String type = get_resource_type(p_path);
	if (!type.is_empty()) {
		r_classes->insert(StringName(type));
	}
}

String ResourceFormatLoader::get_resource_type(const String &p_path) const {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_get_resource_type", args, 1, ret)) {
		return ret;
	}
	return String();
}

String ResourceFormatLoader::get_resource_script_class(const String &p_path) const {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_get_resource_script_class", args, 1, ret)) {
		return ret;
	}
	return String();
}

bool ResourceFormatLoader::reports_own_uids() const {
	ScriptInstance *instance = get_script_instance();
	return instance && instance->has_method("_get_resource_uid");
}

ResourceUID::ID ResourceFormatLoader::get_resource_uid(const String &p_path) const {
	if (reports_own_uids()) {
		const Variant path = p_path;
		const Variant *args[1] = { &path };
		Variant ret;
		return _call_hook("_get_resource_uid", args, 1, ret) ? int64_t(ret) : ResourceUID::INVALID_ID;
	}
	Ref<FileAccess> file = FileAccess::open(p_path + ".uid", FileAccess::READ);
	if (file.is_null() || ResourceUID::get_singleton() == nullptr) {
		return ResourceUID::INVALID_ID;
	}
	return ResourceUID::get_singleton()->text_to_id(file->get_line());
}

void ResourceFormatLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	const Variant path = p_path;
	const Variant add_types = p_add_types;
	const Variant *args[2] = { &path, &add_types };
	Variant ret;
	if (_call_hook("_get_dependencies", args, 2, ret)) {
		const PackedStringArray dependencies = ret;
		for (int64_t i = 0; i < dependencies.size(); i++) {
			p_dependencies->push_back(dependencies[i]);
		}
	}
}

Error ResourceFormatLoader::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	Dictionary renames;
	for (const KeyValue<String, String> &E : p_map) {
		renames[E.key] = E.value;
	}
	const Variant path = p_path;
	const Variant map = renames;
	const Variant *args[2] = { &path, &map };
	Variant ret;
	if (_call_hook("_rename_dependencies", args, 2, ret)) {
		return Error(int64_t(ret));
	}
	return OK;
}

void ResourceFormatLoader::_bind_methods() {
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_IGNORE);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_REUSE);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_REPLACE);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_IGNORE_DEEP);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_REPLACE_DEEP);

	const StringName self = get_class_static();
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::PACKED_STRING_ARRAY, ""), "_get_recognized_extensions"));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::BOOL, ""), "_recognize_path", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::STRING_NAME, "type")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::BOOL, ""), "_handles_type", PropertyInfo(Variant::STRING_NAME, "type")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::STRING, ""), "_get_resource_type", PropertyInfo(Variant::STRING, "path")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::STRING, ""), "_get_resource_script_class", PropertyInfo(Variant::STRING, "path")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::INT, ""), "_get_resource_uid", PropertyInfo(Variant::STRING, "path")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::PACKED_STRING_ARRAY, ""), "_get_dependencies", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::BOOL, "add_types")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::INT, ""), "_rename_dependencies", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::DICTIONARY, "renames")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::BOOL, ""), "_exists", PropertyInfo(Variant::STRING, "path")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::PACKED_STRING_ARRAY, ""), "_get_classes_used", PropertyInfo(Variant::STRING, "path")));
	ClassDB::add_virtual_method(self, MethodInfo("_load", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::STRING, "original_path"), PropertyInfo(Variant::BOOL, "use_sub_threads"), PropertyInfo(Variant::INT, "cache_mode")));
}

// ResourceLoader: registry ------------------------------------------------------

Vector<Ref<ResourceFormatLoader>> ResourceLoader::loaders;
BinaryMutex ResourceLoader::loaders_mutex;
std::atomic<bool> ResourceLoader::abort_on_missing_resources{ true };
thread_local int32_t ResourceLoader::load_nesting = 0;
thread_local HashMap<int32_t, HashMap<String, Ref<Resource>>> *ResourceLoader::outer_load_overrides = nullptr;

Vector<Ref<ResourceFormatLoader>> ResourceLoader::get_loaders() {
	MutexLock guard(loaders_mutex);
	return loaders;
}

int ResourceLoader::get_loader_count() {
	MutexLock guard(loaders_mutex);
	return loaders.size();
}

void ResourceLoader::add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front) {
	ERR_FAIL_COND(p_format_loader.is_null());
	MutexLock guard(loaders_mutex);
	const int loader_count = loaders.size();
	ERR_FAIL_COND(loader_count >= MAX_LOADERS);
	if (p_at_front) {
		loaders.insert(0, p_format_loader);
	} else {
		loaders.push_back(p_format_loader);
	}
}

void ResourceLoader::remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader) {
	ERR_FAIL_COND(p_format_loader.is_null());
	Ref<ResourceFormatLoader> released; // Freed after the lock is let go.
	MutexLock guard(loaders_mutex);
	const int loader_count = loaders.size();
	int i = 0;
	while (i < loader_count && loaders[i] != p_format_loader) {
		i++;
	}
	ERR_FAIL_COND(i >= loader_count);
	released = loaders[i];
	loaders.remove_at(i);
}

bool ResourceLoader::add_custom_resource_format_loader(const String &p_script_path) {
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		ScriptInstance *instance = loader->get_script_instance();
		if (instance && instance->get_script().is_valid() && instance->get_script()->get_path() == p_script_path) {
			return false;
		}
	}
	Ref<Resource> res = load(p_script_path);
	ERR_FAIL_COND_V(res.is_null(), false);
	ERR_FAIL_COND_V(!res->is_class("Script"), false);
	Ref<Script> s = res;
	const StringName ibt = s->get_instance_base_type();
	const bool valid_type = ClassDB::is_parent_class(ibt, "ResourceFormatLoader");
	ERR_FAIL_COND_V_MSG(!valid_type, false, vformat("Failed to add a custom resource loader, script '%s' does not inherit 'ResourceFormatLoader'.", p_script_path));
	Object *obj = ClassDB::instantiate(ibt);
	ERR_FAIL_NULL_V_MSG(obj, false, vformat("Failed to add a custom resource loader, cannot instantiate '%s'.", String(ibt)));
	Ref<ResourceFormatLoader> loader = Object::cast_to<ResourceFormatLoader>(obj);
	loader->set_script(s);
	add_resource_format_loader(loader);
	return true;
}

void ResourceLoader::add_script_loaders() {
	LocalVector<StringName> classes;
	ScriptServer::get_global_class_list(classes);
	for (const StringName &class_name : classes) {
		if (ScriptServer::get_global_class_native_base(class_name) == "ResourceFormatLoader") {
			add_custom_resource_format_loader(ScriptServer::get_global_class_path(class_name));
		}
	}
}

void ResourceLoader::remove_script_loaders() {
	List<Ref<ResourceFormatLoader>> to_remove;
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		if (loader->get_script_instance()) {
			to_remove.push_back(loader);
		}
	}
	for (const Ref<ResourceFormatLoader> &loader : to_remove) {
		remove_resource_format_loader(loader);
	}
}

// ResourceLoader: dispatch and queries ---------------------------------------------

String ResourceLoader::_localize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->localize_path(p_path) : p_path.simplify_path();
}

String ResourceLoader::to_local_path(const String &p_path) {
	const ResourceUID *uids = ResourceUID::get_singleton();
	if (uids) {
		const ResourceUID::ID id = uids->text_to_id(p_path);
		if (id != ResourceUID::INVALID_ID) {
			return uids->get_id_path(id);
		}
	}
	if (p_path.is_absolute_path()) {
		return _localize(p_path);
	}
	return ("res://" + p_path).simplify_path();
}

Ref<Resource> ResourceLoader::_load(const String &p_path, const String &p_original_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads, float *r_progress) {
	const String original_path = p_original_path.is_empty() ? p_path : p_original_path;
	load_nesting++;
	if (kelvo_is_stdout_verbose()) {
		print_line(vformat("Loading resource: %s remapped: %s", p_path, _path_remap(p_path)));
	}
	bool found = false;
	Ref<Resource> res;
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		if (!loader->recognize_path(p_path, p_type_hint)) {
			continue;
		}
		found = true;
		res = loader->load(p_path, original_path, r_error, p_use_sub_threads, r_progress, p_cache_mode);
		if (res.is_valid()) {
			break;
		}
	}
	if (outer_load_overrides) {
		outer_load_overrides->erase(load_nesting);
		if (outer_load_overrides->is_empty()) {
			memdelete(outer_load_overrides);
			outer_load_overrides = nullptr;
		}
	}
	load_nesting--;
	if (res.is_valid()) {
		return res;
	}
	if (kelvo_is_stdout_verbose()) {
		print_line(vformat("Failed loading resource: %s", p_path));
	}
	ERR_FAIL_COND_V_MSG(found, Ref<Resource>(), vformat("Failed loading resource: %s.", p_path));
	if (r_error) {
		*r_error = ERR_FILE_UNRECOGNIZED;
	}
	ERR_FAIL_V_MSG(Ref<Resource>(), vformat("No loader found for resource: %s (expected type: %s)", p_path, p_type_hint.is_empty() ? String("unknown") : p_type_hint));
}

Ref<Resource> ResourceLoader::ensure_resource_ref_override_for_outer_load(const String &p_path, const String &p_res_type) {
	ERR_FAIL_COND_V(load_nesting == 0, Ref<Resource>());
	const String local = to_local_path(p_path);
	if (outer_load_overrides == nullptr) {
		outer_load_overrides = memnew((HashMap<int32_t, HashMap<String, Ref<Resource>>>));
	}
	HashMap<String, Ref<Resource>> &overrides = (*outer_load_overrides)[load_nesting - 1];
	if (const Ref<Resource> *existing = overrides.getptr(local)) {
		return *existing;
	}
	Object *obj = ClassDB::instantiate(p_res_type);
	ERR_FAIL_NULL_V(obj, Ref<Resource>());
	Resource *res = Object::cast_to<Resource>(obj);
	if (res == nullptr) {
		memdelete(obj);
		ERR_FAIL_V(Ref<Resource>());
	}
	overrides[local] = Ref<Resource>(res);
	return overrides[local];
}

Ref<Resource> ResourceLoader::get_outer_load_override(const String &p_path) {
	if (outer_load_overrides == nullptr) {
		return Ref<Resource>();
	}
	const HashMap<String, Ref<Resource>> *overrides = outer_load_overrides->getptr(load_nesting);
	if (overrides == nullptr) {
		return Ref<Resource>();
	}
	const Ref<Resource> *found = overrides->getptr(p_path);
	return found ? *found : Ref<Resource>();
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	const String local = to_local_path(p_path);
	if (ResourcePathCache::has_path(local)) {
		return true;
	}
	const String remapped = _path_remap(local);
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		if (loader->recognize_path(remapped, p_type_hint) && loader->exists(remapped)) {
			return true;
		}
	}
	return false;
}

void ResourceLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) {
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		loader->get_recognized_extensions_for_type(p_type, p_extensions);
	}
}

void ResourceLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	const String path = _path_remap(to_local_path(p_path));
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		if (loader->recognize_path(path)) {
			loader->get_dependencies(path, p_dependencies, p_add_types);
		}
	}
}

String ResourceLoader::get_resource_type(const String &p_path) {
	const String local = to_local_path(p_path);
	for (const Ref<ResourceFormatLoader> &loader : get_loaders()) {
		const String type = loader->get_resource_type(local);
		if (!type.is_empty()) {
			return type;
		}
	}
	return String();
}

ResourceUID::ID ResourceLoader::get_resource_uid(const String &p_path) {
	const ResourceUID *uids = ResourceUID::get_singleton();
	return uids ? uids->get_path_id(to_local_path(p_path)) : ResourceUID::INVALID_ID;
}

String ResourceLoader::import_remap_path(const String &p_path) {
	ResourceFormatImporter *importer = ResourceFormatImporter::get_singleton();
	if (importer && importer->recognize_path(p_path)) {
		return importer->get_internal_resource_path(p_path);
	}
	return p_path;
}

bool ResourceLoader::has_cached(const String &p_path) {
	return ResourcePathCache::has_path(to_local_path(p_path));
}

Ref<Resource> ResourceLoader::get_cached_ref(const String &p_path) {
	return ResourcePathCache::take_reference(to_local_path(p_path));
}

Vector<String> ResourceLoader::list_directory(const String &p_directory) {
	RBSet<String> names;
	Ref<DirAccess> dir = DirAccess::open(p_directory);
	if (dir.is_null() || dir->list_dir_begin() != OK) {
		return Vector<String>();
	}
	const Vector<Ref<ResourceFormatLoader>> current = get_loaders();
	for (String d = dir->get_next(); !d.is_empty(); d = dir->get_next()) {
		if (dir->current_is_dir()) {
			if (d != "." && d != "..") {
				names.insert(d + "/");
			}
			continue;
		}
		if (d.ends_with(".import") || d.ends_with(".remap") || d.ends_with(".uid")) {
			d = d.substr(0, d.rfind("."));
		}
		if (d.ends_with(".kxc")) {
			d = d.substr(0, d.rfind(".")) + ".kx";
		}
		const String full = p_directory.path_join(d);
		for (const Ref<ResourceFormatLoader> &loader : current) {
			if (loader->recognize_path(full)) {
				names.insert(d);
				break;
			}
		}
	}
	dir->list_dir_end();
	Vector<String> result;
	for (const RBSet<String>::Element *E = names.front(); E; E = E->next()) {
		result.push_back(E->get());
	}
	return result;
}

#include "core/io/resource_saver.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/templates/local_vector.h"

// ResourceFormatSaver -------------------------------------------------------------

bool ResourceFormatSaver::_call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	return call_script_hook(this, p_hook, p_args, p_argcount, &r_ret);
}

Error ResourceFormatSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	const Variant resource = p_resource;
	const Variant path = p_path;
	const Variant flags = int64_t(p_flags);
	const Variant *args[3] = { &resource, &path, &flags };
	Variant ret;
	return _call_hook("_save", args, 3, ret) ? Error(int64_t(ret)) : ERR_METHOD_NOT_FOUND;
}

Error ResourceFormatSaver::set_uid(const String &p_path, ResourceUID::ID p_uid) {
	const Variant path = p_path;
	const Variant uid = int64_t(p_uid);
	const Variant *args[2] = { &path, &uid };
	Variant ret;
	return _call_hook("_set_uid", args, 2, ret) ? Error(int64_t(ret)) : ERR_FILE_UNRECOGNIZED;
}

bool ResourceFormatSaver::recognize(const Ref<Resource> &p_resource) const {
	const Variant resource = p_resource;
	const Variant *args[1] = { &resource };
	Variant ret;
	return _call_hook("_recognize", args, 1, ret) ? bool(ret) : false;
}

void ResourceFormatSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	const Variant resource = p_resource;
	const Variant *args[1] = { &resource };
	Variant ret;
	if (_call_hook("_get_recognized_extensions", args, 1, ret)) {
		const PackedStringArray extensions = ret;
		for (int64_t i = 0; i < extensions.size(); i++) {
			p_extensions->push_back(extensions[i]);
		}
	}
}

bool ResourceFormatSaver::recognize_path(const Ref<Resource> &p_resource, const String &p_path) const {
	const Variant resource = p_resource;
	const Variant path = p_path;
	const Variant *args[2] = { &resource, &path };
	Variant ret;
	if (_call_hook("_recognize_path", args, 2, ret)) {
		return ret;
	}
	const String extension = p_path.get_extension();
	List<String> extensions;
	get_recognized_extensions(p_resource, &extensions);
	for (const String &e : extensions) {
		if (e.nocasecmp_to(extension) == 0) {
			return true;
		}
	}
	return false;
}

void ResourceFormatSaver::_bind_methods() {
	const StringName self = get_class_static();
	const PropertyInfo resource(Variant::OBJECT, "resource", PROPERTY_HINT_RESOURCE_TYPE, "Resource");
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::INT, ""), "_save", resource, PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::INT, "flags")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::INT, ""), "_set_uid", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::INT, "uid")));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::BOOL, ""), "_recognize", resource));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::PACKED_STRING_ARRAY, ""), "_get_recognized_extensions", resource));
	ClassDB::add_virtual_method(self, MethodInfo(PropertyInfo(Variant::BOOL, ""), "_recognize_path", resource, PropertyInfo(Variant::STRING, "path")));
}

// ResourceSaver -------------------------------------------------------------------

Vector<Ref<ResourceFormatSaver>> ResourceSaver::savers;
BinaryMutex ResourceSaver::savers_mutex;

Vector<Ref<ResourceFormatSaver>> ResourceSaver::get_savers() {
	MutexLock guard(savers_mutex);
	return savers;
}

int ResourceSaver::get_saver_count() {
	MutexLock guard(savers_mutex);
	return savers.size();
}

Error ResourceSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	if (p_resource.is_null()) {
		_KV_ERR("Required object \"p_resource\" is null.", vformat("Can't save empty resource to path '%s'.", p_path), false, ERROR_TYPE_ERROR);
		return ERR_INVALID_PARAMETER;
	}
	String path = p_path;
	if (path.is_empty()) {
		path = p_resource->get_path();
	}
	ERR_FAIL_COND_V_MSG(path.is_empty(), ERR_INVALID_PARAMETER, "Can't save resource to empty path. Provide non-empty path or a Resource with non-empty resource_path.");

	Error err = ERR_FILE_UNRECOGNIZED;
	for (const Ref<ResourceFormatSaver> &saver : get_savers()) {
		if (!saver->recognize(p_resource) || !saver->recognize_path(p_resource, path)) {
			continue;
		}
		const String old_path = p_resource->get_path();
		const ProjectSettings *settings = ProjectSettings::get_singleton();
		const String local_path = settings ? settings->localize_path(path) : path.simplify_path();
		if (p_flags & FLAG_CHANGE_PATH) {
			p_resource->set_path(local_path);
		}
		err = saver->save(p_resource, path, p_flags);
		// The old path comes back whether or not the save worked: a failed
		// save must not leave the resource cached under a file never written.
		if (p_flags & FLAG_CHANGE_PATH) {
			p_resource->set_path(old_path);
		}
		if (err == OK) {
			return OK;
		}
	}
	return err;
}

Error ResourceSaver::set_uid(const String &p_path, ResourceUID::ID p_uid) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Can't update UID to empty path. Provide non-empty path.");
	Error err = ERR_FILE_UNRECOGNIZED;
	for (const Ref<ResourceFormatSaver> &saver : get_savers()) {
		err = saver->set_uid(p_path, p_uid);
		if (err == OK) {
			break;
		}
	}
	return err;
}

void ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) {
	for (const Ref<ResourceFormatSaver> &saver : get_savers()) {
		saver->get_recognized_extensions(p_resource, p_extensions);
	}
}

void ResourceSaver::add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	MutexLock guard(savers_mutex);
	const int saver_count = savers.size();
	ERR_FAIL_COND(saver_count >= MAX_SAVERS);
	if (p_at_front) {
		savers.insert(0, p_format_saver);
	} else {
		savers.push_back(p_format_saver);
	}
}

void ResourceSaver::remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	Ref<ResourceFormatSaver> released; // Freed after the lock is let go.
	MutexLock guard(savers_mutex);
	const int saver_count = savers.size();
	int i = 0;
	while (i < saver_count && savers[i] != p_format_saver) {
		i++;
	}
	ERR_FAIL_COND(i >= saver_count);
	released = savers[i];
	savers.remove_at(i);
}

bool ResourceSaver::add_custom_resource_format_saver(const String &p_script_path) {
	for (const Ref<ResourceFormatSaver> &saver : get_savers()) {
		ScriptInstance *instance = saver->get_script_instance();
		if (instance && instance->get_script().is_valid() && instance->get_script()->get_path() == p_script_path) {
			return false;
		}
	}
	Ref<Resource> res = ResourceLoader::load(p_script_path);
	ERR_FAIL_COND_V(res.is_null(), false);
	ERR_FAIL_COND_V(!res->is_class("Script"), false);
	Ref<Script> s = res;
	const StringName ibt = s->get_instance_base_type();
	const bool valid_type = ClassDB::is_parent_class(ibt, "ResourceFormatSaver");
	ERR_FAIL_COND_V_MSG(!valid_type, false, vformat("Failed to add a custom resource saver, script '%s' does not inherit 'ResourceFormatSaver'.", p_script_path));
	Object *obj = ClassDB::instantiate(ibt);
	ERR_FAIL_NULL_V_MSG(obj, false, vformat("Failed to add a custom resource saver, cannot instantiate '%s'.", String(ibt)));
	Ref<ResourceFormatSaver> saver = Object::cast_to<ResourceFormatSaver>(obj);
	saver->set_script(s);
	add_resource_format_saver(saver);
	return true;
}

void ResourceSaver::add_script_savers() {
	LocalVector<StringName> classes;
	ScriptServer::get_global_class_list(classes);
	for (const StringName &class_name : classes) {
		if (ScriptServer::get_global_class_native_base(class_name) == "ResourceFormatSaver") {
			add_custom_resource_format_saver(ScriptServer::get_global_class_path(class_name));
		}
	}
}

void ResourceSaver::remove_script_savers() {
	List<Ref<ResourceFormatSaver>> to_remove;
	for (const Ref<ResourceFormatSaver> &saver : get_savers()) {
		if (saver->get_script_instance()) {
			to_remove.push_back(saver);
		}
	}
	for (const Ref<ResourceFormatSaver> &saver : to_remove) {
		remove_resource_format_saver(saver);
	}
}

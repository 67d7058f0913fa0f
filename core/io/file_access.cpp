// Creating and opening FileAccess objects: the creator table, the access type
// of a path, path resolution and the read path through the resource packs.
#include "core/io/file_access.h"

#include "core/io/resource_uid.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"

FileAccess::CreateFunc FileAccess::create_func[ACCESS_MAX] = {};
thread_local Error FileAccess::last_open_error = OK;

Ref<FileAccess> FileAccess::create(AccessType p_access) {
	ERR_FAIL_NULL_V(create_func[p_access], nullptr);
	Ref<FileAccess> ret = create_func[p_access]();
	ret->set_access_type(p_access);
	return ret;
}

FileAccess::AccessType FileAccess::get_access_type_for_path(const String &p_path) {
	if (p_path.begins_with("res://") || p_path.begins_with("uid://")) {
		return ACCESS_RESOURCES;
	}
	if (p_path.begins_with("user://")) {
		return ACCESS_USERDATA;
	}
	if (p_path.begins_with("pipe://")) {
		return ACCESS_PIPE;
	}
	return ACCESS_FILESYSTEM;
}

Ref<FileAccess> FileAccess::create_for_path(const String &p_path) {
	return create(get_access_type_for_path(p_path));
}

bool FileAccess::get_project_resource_path(String &r_path) {
	// The project settings own the folder behind "res://"; until they exist
	// resource paths are not mapped.
	r_path = String();
	return false;
}

String FileAccess::resolve_path(const String &p_path) const {
	String r_path = p_path.replace("\\", "/");
	switch (_access_type) {
		case ACCESS_RESOURCES: {
			String resource_path;
			if (!get_project_resource_path(resource_path)) {
				break;
			}
			if (r_path.begins_with("uid://")) {
				ResourceUID *uids = ResourceUID::get_singleton();
				const ResourceUID::ID uid = uids->text_to_id(r_path);
				r_path = uids->has_id(uid) ? uids->get_id_path(uid) : String();
			}
			if (r_path.begins_with("res://")) {
				if (!resource_path.is_empty()) {
					r_path = r_path.replace("res:/", resource_path);
				} else {
					r_path = r_path.replace("res://", "");
				}
			}
		} break;
		case ACCESS_USERDATA: {
			if (r_path.begins_with("user://")) {
				const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
				if (!data_dir.is_empty()) {
					r_path = r_path.replace("user:/", data_dir);
				} else {
					r_path = r_path.replace("user://", "");
				}
			}
		} break;
		default:
			break;
	}
	return r_path;
}

Ref<FileAccess> FileAccess::_open_from_packs(const String &p_path) {
	// No pack overlay is loaded yet: every path is read from its own kind.
	return Ref<FileAccess>();
}

Ref<FileAccess> FileAccess::open(const String &p_path, int p_mode_flags, Error *r_error) {
	// Only a plain read may come from a pack: READ_WRITE and WRITE_READ hold
	// the WRITE bit.
	if ((p_mode_flags & (WRITE | BYPASS_PACK)) == 0) {
		Ref<FileAccess> packed = _open_from_packs(p_path);
		if (packed.is_valid()) {
			if (r_error) {
				*r_error = OK;
			}
			return packed;
		}
	}

	Ref<FileAccess> ret = create_for_path(p_path);
	if (ret.is_null()) {
		// No kind registered for the path's access type (create reported it).
		if (r_error) {
			*r_error = ERR_FILE_CANT_OPEN;
		}
		return ret;
	}
	const Error err = ret->open_internal(p_path, p_mode_flags & ~BYPASS_PACK);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		ret.unref();
	}
	return ret;
}

Ref<FileAccess> FileAccess::_open(const String &p_path, int p_mode_flags) {
	Error err = OK;
	Ref<FileAccess> fa = open(p_path, p_mode_flags, &err);
	last_open_error = err;
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fa;
}

FileAccess::~FileAccess() {
}

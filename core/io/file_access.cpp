// Creating and opening FileAccess objects: the creator table, the access type
// of a path, path resolution, the read path through the resource packs and
// temporary files.
#include "core/io/file_access.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/packed_data.h"
#include "core/io/resource_uid.h"
#include "core/io/temp_name.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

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
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	r_path = settings ? settings->get_project_root() : String();
	return settings != nullptr;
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
	PackedData *packed = PackedData::get_singleton();
	if (packed == nullptr || packed->is_disabled()) {
		return Ref<FileAccess>();
	}
	return packed->open_file(p_path);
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

Ref<FileAccess> FileAccess::create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension, bool p_keep, Error *r_error) {
	const String ERROR_COMMON_PREFIX = "Error while creating temporary file";
	Error local_error = OK;
	Error &error = r_error ? *r_error : local_error;

	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		error = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat(R"(%s: "%s" is not a valid prefix.)", ERROR_COMMON_PREFIX, p_prefix));
	}
	if (!p_extension.is_empty() && !p_extension.is_valid_filename()) {
		error = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat(R"(%s: "%s" is not a valid extension.)", ERROR_COMMON_PREFIX, p_extension));
	}

	const String temp_dir = OS::get_singleton()->get_temp_dir();
	const String extension = p_extension.trim_prefix(".");

	// The temporary folder is shared: the name is taken by creating the file
	// exclusively, never following a link planted there, readable by its
	// owner only. A name taken in between makes the next attempt.
	String path;
	for (int attempt = 0;; attempt++) {
		String name = temp_name_stamp(attempt);
		if (!p_prefix.is_empty()) {
			name = p_prefix + "-" + name;
		}
		if (!extension.is_empty()) {
			name += "." + extension;
		}
		path = temp_dir.path_join(name);
		if (exists(path) || DirAccess::dir_exists_absolute(path)) {
			continue;
		}
		const int fd = ::open(path.utf8().get_data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
		if (fd >= 0) {
			::close(fd);
			break;
		}
		if (errno == EEXIST) {
			continue;
		}
		error = errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat(R"(%s: could not create "%s".)", ERROR_COMMON_PREFIX, path));
	}

	Ref<FileAccess> ret = FileAccess::open(path, p_mode_flags, &error);
	if (ret.is_null()) {
		DirAccess::remove_absolute(path);
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat(R"(%s: could not open "%s".)", ERROR_COMMON_PREFIX, path));
	}

	ret->temp_file = true;
	ret->temp_keep = p_keep;
	ret->temp_path = ret->get_path_absolute();
	error = OK;
	return ret;
}

Ref<FileAccess> FileAccess::_create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension, bool p_keep) {
	return create_temp(p_mode_flags, p_prefix, p_extension, p_keep, &last_open_error);
}

FileAccess::~FileAccess() {
	// The kind has closed the file by now.
	if (temp_file && !temp_keep && exists(temp_path)) {
		DirAccess::remove_absolute(temp_path);
	}
}

#include "core/io/dir_access.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/io/temp_name.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

DirAccess::CreateFunc DirAccess::create_func[ACCESS_MAX] = {};
thread_local Error DirAccess::last_open_error = OK;

String DirAccess::get_root_prefix() const {
	switch (_access_type) {
		case ACCESS_RESOURCES:
			return "res://";
		case ACCESS_USERDATA:
			return "user://";
		default:
			return String();
	}
}

String DirAccess::root_directory() const {
	switch (_access_type) {
		case ACCESS_RESOURCES: {
			String resource_path;
			FileAccess::get_project_resource_path(resource_path);
			return resource_path;
		}
		case ACCESS_USERDATA:
			return OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		default:
			return String();
	}
}

String DirAccess::resolve_path(const String &p_path) const {
	switch (_access_type) {
		case ACCESS_RESOURCES: {
			String resource_path;
			if (FileAccess::get_project_resource_path(resource_path) && p_path.begins_with("res://")) {
				if (!resource_path.is_empty()) {
					return p_path.replace_first("res:/", resource_path);
				}
				return p_path.replace_first("res://", "");
			}
		} break;
		case ACCESS_USERDATA: {
			if (p_path.begins_with("user://")) {
				const String data_dir = root_directory();
				if (!data_dir.is_empty()) {
					return p_path.replace_first("user:/", data_dir);
				}
				return p_path.replace_first("user://", "");
			}
		} break;
		default:
			break;
	}
	return p_path;
}

// Listing ----------------------------------------------------------------------

String DirAccess::get_next() {
	String next = read_next_entry();
	while (!next.is_empty() && ((!include_navigational && (next == "." || next == "..")) || (!include_hidden && current_entry_is_hidden()))) {
		next = read_next_entry();
	}
	return next;
}

Vector<String> DirAccess::_get_contents(bool p_directories) {
	Vector<String> ret;
	list_dir_begin();
	String s = get_next();
	while (!s.is_empty()) {
		if (current_is_dir() == p_directories) {
			ret.push_back(s);
		}
		s = get_next();
	}
	ret.sort();
	return ret;
}

Vector<String> DirAccess::get_files() {
	return _get_contents(false);
}

Vector<String> DirAccess::get_directories() {
	return _get_contents(true);
}

int DirAccess::get_current_drive() {
	const String path = get_current_dir().to_lower();
	for (int i = 0; i < count_drives(); i++) {
		if (path.begins_with(drive_name_at(i).to_lower())) {
			return i;
		}
	}
	return 0;
}

// Recursive operations -----------------------------------------------------------

Error DirAccess::make_dir_recursive(const String &p_dir) {
	if (p_dir.is_empty()) {
		return OK;
	}

	String full_dir;
	if (p_dir.is_relative_path()) {
		full_dir = get_current_dir().path_join(p_dir);
	} else {
		full_dir = p_dir;
	}
	full_dir = full_dir.replace("\\", "/");

	String base;
	if (full_dir.begins_with("res://")) {
		base = "res://";
	} else if (full_dir.begins_with("user://")) {
		base = "user://";
	} else if (full_dir.begins_with("//")) {
		// A network share: the server and share name are never created.
		int pos = full_dir.find("/", 2);
		ERR_FAIL_COND_V(pos < 0, ERR_INVALID_PARAMETER);
		pos = full_dir.find("/", pos + 1);
		ERR_FAIL_COND_V(pos < 0, ERR_INVALID_PARAMETER);
		base = full_dir.substr(0, pos + 1);
	} else if (full_dir.begins_with("/")) {
		base = "/";
	} else if (full_dir.find(":/") >= 0) {
		base = full_dir.substr(0, full_dir.find(":/") + 2);
	} else {
		ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}

	full_dir = full_dir.replace_first(base, "").simplify_path();
	const Vector<String> subdirs = full_dir.split("/");

	String curpath = base;
	for (const String &dir : subdirs) {
		curpath = curpath.path_join(dir);
		const Error err = make_dir(curpath);
		if (err != OK && err != ERR_ALREADY_EXISTS) {
			ERR_FAIL_V_MSG(err, vformat("Could not create directory: '%s'.", curpath));
		}
	}
	return OK;
}

Error DirAccess::erase_contents() {
	// Links are removed, never followed.
	Vector<String> dirs;
	Vector<String> files;
	list_dir_begin();
	String n = read_next_entry();
	while (!n.is_empty()) {
		if (n != "." && n != "..") {
			if (current_is_dir() && !is_link(n)) {
				dirs.push_back(n);
			} else {
				files.push_back(n);
			}
		}
		n = read_next_entry();
	}
	list_dir_end();

	for (const String &dir : dirs) {
		Error err = change_dir(dir);
		if (err) {
			return err;
		}
		err = erase_contents();
		if (err) {
			change_dir("..");
			return err;
		}
		err = change_dir("..");
		if (err) {
			return err;
		}
		err = remove(get_current_dir().path_join(dir));
		if (err) {
			return err;
		}
	}
	for (const String &file : files) {
		const Error err = remove(get_current_dir().path_join(file));
		if (err) {
			return err;
		}
	}
	return OK;
}

Error DirAccess::copy(const String &p_from, const String &p_to, int p_chmod_flags) {
	ERR_FAIL_COND_V_MSG(p_from == p_to, ERR_INVALID_PARAMETER, "Source and destination path are equal.");

	Error err;
	{
		Ref<FileAccess> fsrc = FileAccess::open(p_from, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to open '%s'.", p_from));

		Ref<FileAccess> fdst = FileAccess::open(p_to, FileAccess::WRITE, &err);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to open '%s'.", p_to));

		fsrc->seek_end(0);
		uint64_t size = fsrc->get_position();
		fsrc->seek(0);
		err = OK;
		const uint64_t buffer_size = size < 65536 ? size : 65536;
		Vector<uint8_t> buffer;
		buffer.resize(int64_t(buffer_size));
		while (size > 0) {
			if (fsrc->get_error() != OK) {
				err = fsrc->get_error();
				break;
			}
			if (fdst->get_error() != OK) {
				err = fdst->get_error();
				break;
			}
			const uint64_t want = size < buffer_size ? size : buffer_size;
			const int bytes_read = int(fsrc->get_buffer(buffer.ptrw(), want));
			if (bytes_read <= 0) {
				err = FAILED;
				break;
			}
			// A full disk must not pass for a complete copy.
			if (!fdst->store_buffer(buffer.ptr(), uint64_t(bytes_read))) {
				err = ERR_FILE_CANT_WRITE;
				break;
			}
			size -= uint64_t(bytes_read);
		}
	}

	if (err == OK && p_chmod_flags != -1) {
		err = FileAccess::set_unix_permissions(p_to, uint32_t(p_chmod_flags));
		// The file system may not know permissions: the copy still stands.
		if (err == ERR_UNAVAILABLE) {
			err = OK;
		}
	}
	return err;
}

// Creation ---------------------------------------------------------------------------

Ref<DirAccess> DirAccess::create(AccessType p_access) {
	if (!create_func[p_access]) {
		return Ref<DirAccess>();
	}
	Ref<DirAccess> da = create_func[p_access]();
	if (da.is_valid()) {
		da->_access_type = p_access;
		// Resource and user-data instances start at their root.
		if (p_access == ACCESS_RESOURCES) {
			da->change_dir("res://");
		} else if (p_access == ACCESS_USERDATA) {
			da->change_dir("user://");
		}
	}
	return da;
}

Ref<DirAccess> DirAccess::create_for_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	return create(ACCESS_FILESYSTEM);
}

Ref<DirAccess> DirAccess::open(const String &p_path, Error *r_error) {
	Ref<DirAccess> da = create_for_path(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), nullptr, vformat("Cannot create DirAccess for path '%s'.", p_path));
	const Error err = da->change_dir(p_path);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return nullptr;
	}
	return da;
}

Ref<DirAccess> DirAccess::_open(const String &p_path) {
	Error err = OK;
	Ref<DirAccess> da = open(p_path, &err);
	last_open_error = err;
	if (err != OK) {
		return Ref<DirAccess>();
	}
	return da;
}

bool DirAccess::can_enter(const String &p_path) {
	Ref<DirAccess> da = create_for_path(p_path);
	return da.is_valid() && da->change_dir(p_path) == OK;
}

Ref<DirAccess> DirAccess::create_temp(const String &p_prefix, bool p_keep) {
	const String ERROR_COMMON_PREFIX = "Error while creating temporary directory";
	Error *error = &last_open_error;

	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		*error = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<DirAccess>(), vformat(R"(%s: "%s" is not a valid prefix.)", ERROR_COMMON_PREFIX, p_prefix));
	}

	Ref<DirAccess> dir_access = DirAccess::open(OS::get_singleton()->get_temp_dir(), error);
	if (dir_access.is_null()) {
		if (*error == OK) {
			*error = ERR_CANT_OPEN;
		}
		return Ref<DirAccess>();
	}

	String path;
	for (int attempt = 0;; attempt++) {
		path = temp_name_stamp(attempt);
		if (!p_prefix.is_empty()) {
			path = p_prefix + "-" + path;
		}
		if (!path.is_valid_filename()) {
			*error = ERR_FILE_BAD_PATH;
			return Ref<DirAccess>();
		}
		// make_dir creates exclusively: a name taken in between is skipped.
		if (dir_access->dir_exists(path)) {
			continue;
		}
		const Error err = dir_access->make_dir(path);
		if (err == ERR_ALREADY_EXISTS) {
			continue;
		}
		if (err != OK) {
			*error = err;
			ERR_FAIL_V_MSG(Ref<DirAccess>(), vformat(R"(%s: "%s" couldn't create directory "%s".)", ERROR_COMMON_PREFIX, dir_access->get_current_dir(), path));
		}
		break;
	}

	const Error err = dir_access->change_dir(path);
	if (err != OK) {
		*error = err;
		return Ref<DirAccess>();
	}

	dir_access->temp_dir = true;
	dir_access->temp_keep = p_keep;
	dir_access->temp_path = dir_access->get_current_dir();
	*error = OK;
	return dir_access;
}

DirAccess::~DirAccess() {
	if (!temp_dir || temp_keep || !can_enter(temp_path)) {
		return;
	}
	Ref<DirAccess> dir = open(temp_path);
	if (dir.is_null() || dir->erase_contents() != OK) {
		return;
	}
	remove_absolute(temp_path);
}

// Static conveniences ----------------------------------------------------------------
//
// Before the platform has installed its directory kinds they answer a
// failure instead of using a missing object.

// The absolute file-system path of an engine path, as the project settings
// map it; "user://" through the user data directory.
static String _globalize_path(const String &p_path) {
	if (p_path.begins_with("user://")) {
		const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		const String rest = p_path.replace_first("user://", "");
		return rest.is_empty() ? data_dir : data_dir.path_join(rest);
	}
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->globalize_path(p_path) : p_path;
}

Error DirAccess::make_dir_absolute(const String &p_dir) {
	Ref<DirAccess> d = create_for_path(p_dir);
	if (d.is_null()) {
		return ERR_CANT_CREATE;
	}
	return d->make_dir(p_dir);
}

Error DirAccess::make_dir_recursive_absolute(const String &p_dir) {
	Ref<DirAccess> d = create_for_path(p_dir);
	if (d.is_null()) {
		return ERR_CANT_CREATE;
	}
	return d->make_dir_recursive(p_dir);
}

bool DirAccess::dir_exists_absolute(const String &p_dir) {
	Ref<DirAccess> d = create_for_path(p_dir);
	return d.is_valid() && d->dir_exists(p_dir);
}

Error DirAccess::remove_absolute(const String &p_path) {
	Ref<DirAccess> d = create_for_path(p_path);
	if (d.is_null()) {
		return ERR_CANT_CREATE;
	}
	return d->remove(p_path);
}

Error DirAccess::copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags) {
	Ref<DirAccess> d = create(ACCESS_FILESYSTEM);
	if (d.is_null()) {
		return ERR_CANT_CREATE;
	}
	return d->copy(_globalize_path(p_from), _globalize_path(p_to), p_chmod_flags);
}

Error DirAccess::rename_absolute(const String &p_from, const String &p_to) {
	Ref<DirAccess> d = create(ACCESS_FILESYSTEM);
	if (d.is_null()) {
		return ERR_CANT_CREATE;
	}
	return d->rename(_globalize_path(p_from), _globalize_path(p_to));
}

int DirAccess::get_drive_count() {
	Ref<DirAccess> d = create(ACCESS_FILESYSTEM);
	if (d.is_null()) {
		return 0;
	}
	return d->count_drives();
}

String DirAccess::get_drive_name(int p_idx) {
	Ref<DirAccess> d = create(ACCESS_FILESYSTEM);
	if (d.is_null()) {
		return String();
	}
	return d->drive_name_at(p_idx);
}

String DirAccess::get_drive_label(int p_idx) {
	Ref<DirAccess> d = create(ACCESS_FILESYSTEM);
	if (d.is_null()) {
		return String();
	}
	return d->drive_label_at(p_idx);
}

Vector<String> DirAccess::get_files_at(const String &p_path) {
	Ref<DirAccess> da = open(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), PackedStringArray(), vformat("Couldn't open directory at path \"%s\".", p_path));
	return da->get_files();
}

Vector<String> DirAccess::get_directories_at(const String &p_path) {
	Ref<DirAccess> da = open(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), PackedStringArray(), vformat("Couldn't open directory at path \"%s\".", p_path));
	return da->get_directories();
}

// What scripts see of DirAccess: its methods in registration order, the two
// listing options as properties.
#include "core/io/dir_access.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/property_info.h"

void DirAccess::_bind_methods() {
	ClassDB::bind_static_method("DirAccess", D_METHOD("open"), &DirAccess::_open);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_open_error"), &DirAccess::get_open_error);
	ClassDB::bind_static_method("DirAccess", D_METHOD("create_temp"), &DirAccess::create_temp, DEFVAL(""), DEFVAL(false));

	ClassDB::bind_method(D_METHOD("list_dir_begin"), &DirAccess::list_dir_begin);
	ClassDB::bind_method(D_METHOD("get_next"), &DirAccess::get_next);
	ClassDB::bind_method(D_METHOD("current_is_dir"), &DirAccess::current_is_dir);
	ClassDB::bind_method(D_METHOD("list_dir_end"), &DirAccess::list_dir_end);
	ClassDB::bind_method(D_METHOD("get_files"), &DirAccess::get_files);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_files_at"), &DirAccess::get_files_at);
	ClassDB::bind_method(D_METHOD("get_directories"), &DirAccess::get_directories);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_directories_at"), &DirAccess::get_directories_at);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_drive_count"), &DirAccess::get_drive_count);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_drive_name"), &DirAccess::get_drive_name);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_drive_label"), &DirAccess::get_drive_label);
	ClassDB::bind_method(D_METHOD("get_current_drive"), &DirAccess::get_current_drive);
	ClassDB::bind_method(D_METHOD("change_dir"), &DirAccess::change_dir);
	ClassDB::bind_method(D_METHOD("get_current_dir"), &DirAccess::get_current_dir, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("make_dir"), &DirAccess::make_dir);
	ClassDB::bind_static_method("DirAccess", D_METHOD("make_dir_absolute"), &DirAccess::make_dir_absolute);
	ClassDB::bind_method(D_METHOD("make_dir_recursive"), &DirAccess::make_dir_recursive);
	ClassDB::bind_static_method("DirAccess", D_METHOD("make_dir_recursive_absolute"), &DirAccess::make_dir_recursive_absolute);
	ClassDB::bind_method(D_METHOD("file_exists"), &DirAccess::file_exists);
	ClassDB::bind_method(D_METHOD("dir_exists"), &DirAccess::dir_exists);
	ClassDB::bind_static_method("DirAccess", D_METHOD("dir_exists_absolute"), &DirAccess::dir_exists_absolute);
	ClassDB::bind_method(D_METHOD("get_space_left"), &DirAccess::get_space_left);
	ClassDB::bind_method(D_METHOD("copy"), &DirAccess::copy, DEFVAL(-1));
	ClassDB::bind_static_method("DirAccess", D_METHOD("copy_absolute"), &DirAccess::copy_absolute, DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("rename"), &DirAccess::rename);
	ClassDB::bind_static_method("DirAccess", D_METHOD("rename_absolute"), &DirAccess::rename_absolute);
	ClassDB::bind_method(D_METHOD("remove"), &DirAccess::remove);
	ClassDB::bind_static_method("DirAccess", D_METHOD("remove_absolute"), &DirAccess::remove_absolute);
	ClassDB::bind_method(D_METHOD("is_link"), &DirAccess::is_link);
	ClassDB::bind_method(D_METHOD("read_link"), &DirAccess::read_link);
	ClassDB::bind_method(D_METHOD("create_link"), &DirAccess::create_link);
	ClassDB::bind_method(D_METHOD("is_bundle"), &DirAccess::is_bundle);
	ClassDB::bind_method(D_METHOD("set_include_navigational"), &DirAccess::set_include_navigational);
	ClassDB::bind_method(D_METHOD("get_include_navigational"), &DirAccess::get_include_navigational);
	ClassDB::bind_method(D_METHOD("set_include_hidden"), &DirAccess::set_include_hidden);
	ClassDB::bind_method(D_METHOD("get_include_hidden"), &DirAccess::get_include_hidden);
	ClassDB::bind_method(D_METHOD("get_filesystem_type"), &DirAccess::get_filesystem_type);
	ClassDB::bind_method(D_METHOD("is_case_sensitive"), &DirAccess::is_case_sensitive);
	ClassDB::bind_method(D_METHOD("is_equivalent"), &DirAccess::is_equivalent);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "include_navigational"), "set_include_navigational", "get_include_navigational");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "include_hidden"), "set_include_hidden", "get_include_hidden");
}

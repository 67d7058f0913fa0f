#include "core/io/dir_access.h"
#include "core/io/file_access_pack.h"
#include "core/reporting/error_macros.h"

bool PackedSourceDirectory::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	ERR_FAIL_COND_V_MSG(p_offset != 0, false, "Invalid PCK data. Note that loading files with a non-zero offset isn't supported with directories.");
	if (p_path != "res://") {
		return false;
	}
	scan_directory("res://", p_replace_files);
	return true;
}

Ref<FileAccess> PackedSourceDirectory::get_file(const String &p_path, PackEntry *p_file) {
	Ref<FileAccess> ret = FileAccess::create_for_path(p_path);
	if (ret.is_valid()) {
		ret->reopen(p_path, FileAccess::READ);
	}
	return ret;
}

void PackedSourceDirectory::scan_directory(const String &p_dir, bool p_replace_files) {
	Ref<DirAccess> da = DirAccess::open(p_dir);
	if (da.is_null()) {
		return;
	}
	da->set_include_hidden(true);
	const Vector<String> files = da->get_files();
	const uint8_t md5[16] = {};
	for (int i = 0; i < files.size(); i++) {
		PackedData::get_singleton()->register_file(p_dir, p_dir.path_join(files[i]), 0, 0, md5, this, p_replace_files);
	}
	const Vector<String> dirs = da->get_directories();
	for (int i = 0; i < dirs.size(); i++) {
		scan_directory(p_dir.path_join(dirs[i]), p_replace_files);
	}
}

#include "core/io/dir_access_pack.h"

#include "core/reporting/error_macros.h"

DirAccessPack::DirAccessPack() {
	ERR_FAIL_NULL(PackedData::get_singleton());
	current = PackedData::get_singleton()->get_root();
}

PackedData::PackDirectory *DirAccessPack::_find_dir(const String &p_dir) const {
	PackedData *packed = PackedData::get_singleton();
	if (packed == nullptr) {
		return nullptr;
	}
	packed->read_lock();
	PackedData::PackDirectory *found = packed->find_directory(current, p_dir);
	packed->read_unlock();
	return found;
}

Error DirAccessPack::list_dir_begin() {
	list_dir_end();
	PackedData *packed = PackedData::get_singleton();
	ERR_FAIL_COND_V(packed == nullptr || current == nullptr, ERR_UNCONFIGURED);
	packed->read_lock();
	for (const KeyValue<String, PackedData::PackDirectory *> &e : current->subdirectories) {
		pending_directories.push_back(e.key);
	}
	for (const String &name : current->files) {
		pending_files.push_back(name);
	}
	packed->read_unlock();
	return OK;
}

String DirAccessPack::read_next_entry() {
	if (next_directory < pending_directories.size()) {
		current_entry_is_directory = true;
		return pending_directories[next_directory++];
	}
	if (next_file < pending_files.size()) {
		current_entry_is_directory = false;
		return pending_files[next_file++];
	}
	return String();
}

void DirAccessPack::list_dir_end() {
	pending_directories.clear();
	pending_files.clear();
	next_directory = 0;
	next_file = 0;
}

Error DirAccessPack::change_dir(String p_dir) {
	PackedData::PackDirectory *pd = _find_dir(p_dir);
	if (pd == nullptr) {
		return ERR_INVALID_PARAMETER;
	}
	current = pd;
	return OK;
}

String DirAccessPack::get_current_dir(bool p_include_drive) const {
	// Directories are never removed from the tree, so the walk up is safe.
	Vector<String> names;
	for (const PackedData::PackDirectory *pd = current; pd && pd->parent; pd = pd->parent) {
		names.push_back(pd->name);
	}
	String p = "res://";
	for (int i = names.size() - 1; i >= 0; i--) {
		p = p.path_join(names[i]);
	}
	return p;
}

bool DirAccessPack::file_exists(String p_file) {
	PackedData *packed = PackedData::get_singleton();
	if (packed == nullptr) {
		return false;
	}
	packed->read_lock();
	PackedData::PackDirectory *pd = packed->find_directory(current, p_file.get_base_dir());
	const bool found = pd && pd->files.has(p_file.get_file());
	packed->read_unlock();
	return found;
}

bool DirAccessPack::dir_exists(String p_dir) {
	return _find_dir(p_dir) != nullptr;
}

Ref<DirAccess> PackedData::open_dir(const String &p_path) {
	Ref<DirAccessPack> da;
	da.instantiate();
	if (da->change_dir(p_path) != OK) {
		return Ref<DirAccess>();
	}
	return da;
}

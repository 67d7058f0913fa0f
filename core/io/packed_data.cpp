#include "core/io/packed_data.h"

#include "core/io/file_access_pack.h"
#include "core/io/resource_uid.h"
#include "core/reporting/error_macros.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant.h"

#include <cstring>

PackedData *PackedData::singleton = nullptr;

uint32_t PackedData::PathKey::hash(const PathKey &p_key) {
	uint32_t h = hash_murmur3_one_32(uint32_t(p_key.a), HASH_MURMUR3_SEED);
	h = hash_murmur3_one_32(uint32_t(p_key.b), h);
	return hash_fmix32(h);
}

bool PackedData::is_confined_path(const String &p_path) {
	// A scheme or a drive ("user://", "C:/") and an absolute or upward path
	// all name something outside the resource tree.
	if (p_path.begins_with("/") || p_path == ".." || p_path.begins_with("../")) {
		return false;
	}
	return p_path.find(":/") == -1 && p_path.find(":\\") == -1;
}

bool PackedData::get_short_path(const String &p_path, String &r_short) {
	r_short = p_path.simplify_path().trim_prefix("res://");
	if (!is_confined_path(r_short)) {
		r_short = String();
		return false;
	}
	return true;
}

PackedData::PathKey PackedData::get_path_key(const String &p_short_path) {
	const Vector<uint8_t> digest = p_short_path.md5_buffer();
	PathKey key;
	if (digest.size() != 16) {
		return key;
	}
	for (int i = 7; i >= 0; i--) {
		key.a = (key.a << 8) | digest[i];
		key.b = (key.b << 8) | digest[i + 8];
	}
	return key;
}

void PackedData::add_pack_source(PackSource *p_source) {
	ERR_FAIL_NULL(p_source);
	lock.write_lock();
	sources.push_back(p_source);
	lock.write_unlock();
}

Error PackedData::load_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	// Sources are only ever appended; they open files themselves, so no lock
	// is held while they run.
	lock.read_lock();
	const Vector<PackSource *> tried = sources;
	lock.read_unlock();
	for (int i = 0; i < tried.size(); i++) {
		if (tried[i]->try_open_pack(p_path, p_replace_files, p_offset)) {
			return OK;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

PackedData::PackDirectory *PackedData::_walk_directories(const String &p_short_path, bool p_create) {
	PackDirectory *cd = root;
	if (p_short_path.find("/") == -1) {
		return cd;
	}
	const Vector<String> parts = p_short_path.get_base_dir().split("/");
	for (int i = 0; i < parts.size(); i++) {
		PackDirectory **found = cd->subdirectories.getptr(parts[i]);
		if (found) {
			cd = *found;
			continue;
		}
		if (!p_create) {
			return nullptr;
		}
		PackDirectory *pd = memnew(PackDirectory);
		pd->name = parts[i];
		pd->parent = cd;
		cd->subdirectories[pd->name] = pd;
		cd = pd;
	}
	return cd;
}

void PackedData::_register_file(const String &p_pack_path, const String &p_path, uint64_t p_offset, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted, bool p_bundle, bool p_delta, const String &p_salt) {
	String short_path;
	ERR_FAIL_COND_MSG(!get_short_path(p_path, short_path), vformat("Pack entry \"%s\" from \"%s\" lies outside the resource tree; it was not registered.", p_path, p_pack_path));
	const PathKey key = get_path_key(short_path);
	const bool exists = entries.has(key);

	PackEntry entry;
	entry.pack = p_pack_path;
	entry.offset = p_offset;
	entry.size = p_size;
	if (p_md5) {
		memcpy(entry.md5, p_md5, 16);
	}
	entry.source = p_src;
	entry.encrypted = p_encrypted;
	entry.bundle = p_bundle;
	entry.delta = p_delta;
	entry.name_salt = p_salt;

	if (p_delta) {
		patch_entries[key].push_back(entry);
	} else if (!exists || p_replace_files) {
		// Replacing keeps the element's place in the map's order.
		entries[key] = entry;
	}

	if (exists) {
		return;
	}
	// New path: enter it in the directory tree.
	PackDirectory *cd = _walk_directories(short_path, true);
	const String filename = short_path.get_file();
	if (!filename.is_empty()) {
		cd->files.insert(filename);
	}
}

void PackedData::_unregister_file(const String &p_path) {
	String short_path;
	if (!get_short_path(p_path, short_path)) {
		return;
	}
	const PathKey key = get_path_key(short_path);
	if (!entries.has(key)) {
		return;
	}
	PackDirectory *cd = _walk_directories(short_path, false);
	if (cd == nullptr) {
		// The chain is broken: change nothing at all.
		return;
	}
	cd->files.erase(short_path.get_file());
	entries.erase(key);
}

void PackedData::register_file(const String &p_pack_path, const String &p_path, uint64_t p_offset, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted, bool p_bundle, bool p_delta, const String &p_salt) {
	lock.write_lock();
	_register_file(p_pack_path, p_path, p_offset, p_size, p_md5, p_src, p_replace_files, p_encrypted, p_bundle, p_delta, p_salt);
	lock.write_unlock();
}

void PackedData::unregister_file(const String &p_path) {
	lock.write_lock();
	_unregister_file(p_path);
	lock.write_unlock();
}

void PackedData::register_files(const String &p_pack_path, const Vector<PendingFile> &p_files, PackSource *p_src, bool p_replace_files, const String &p_salt) {
	lock.write_lock();
	for (int i = 0; i < p_files.size(); i++) {
		const PendingFile &f = p_files[i];
		if (f.removal) {
			_unregister_file(f.path);
		} else {
			_register_file(p_pack_path, f.path, f.offset, f.size, f.md5, p_src, p_replace_files, f.encrypted, f.bundle, f.delta, p_salt);
		}
	}
	lock.write_unlock();
}

String PackedData::resolve_uid_path(const String &p_path) {
	if (!p_path.begins_with("uid://")) {
		return p_path;
	}
	ResourceUID *uids = ResourceUID::get_singleton();
	if (uids == nullptr) {
		return String();
	}
	return uids->get_id_path(uids->text_to_id(p_path));
}

Ref<FileAccess> PackedData::open_file(const String &p_path) {
	// The source opens files itself (which may come back here), so it gets a
	// copy of the entry and runs without the lock.
	PackEntry entry;
	if (!get_file_entry(p_path, entry)) {
		return Ref<FileAccess>();
	}
	return entry.source->get_file(p_path, &entry);
}

bool PackedData::has_file(const String &p_path) {
	String short_path;
	if (!get_short_path(resolve_uid_path(p_path), short_path)) {
		return false;
	}
	const PathKey key = get_path_key(short_path);
	lock.read_lock();
	const bool found = entries.has(key);
	lock.read_unlock();
	return found;
}

bool PackedData::get_file_entry(const String &p_path, PackEntry &r_entry) {
	String short_path;
	if (!get_short_path(resolve_uid_path(p_path), short_path)) {
		return false;
	}
	const PathKey key = get_path_key(short_path);
	lock.read_lock();
	const PackEntry *found = entries.getptr(key);
	if (found) {
		r_entry = *found;
	}
	lock.read_unlock();
	return found != nullptr;
}

Vector<PackEntry> PackedData::get_patches(const String &p_path) const {
	String short_path;
	if (!get_short_path(p_path, short_path)) {
		return Vector<PackEntry>();
	}
	const PathKey key = get_path_key(short_path);
	lock.read_lock();
	const Vector<PackEntry> *list = patch_entries.getptr(key);
	Vector<PackEntry> patches;
	if (list) {
		patches = *list;
	}
	lock.read_unlock();
	return patches;
}

PackedData::PackDirectory *PackedData::find_directory(PackDirectory *p_current, const String &p_dir) const {
	if (p_dir == "..") {
		return p_current ? p_current->parent : nullptr;
	}
	String p = p_dir.replace("\\", "/");
	bool absolute = false;
	if (p.begins_with("res://")) {
		p = p.trim_prefix("res://");
		absolute = true;
	}
	p = p.simplify_path();
	if (p.is_empty()) {
		p = ".";
	}
	if (p.begins_with("/")) {
		p = p.substr(1);
		absolute = true;
	}
	PackDirectory *pd = absolute ? root : p_current;
	if (pd == nullptr) {
		return nullptr;
	}
	const Vector<String> parts = p.split("/");
	for (int i = 0; i < parts.size(); i++) {
		const String &part = parts[i];
		if (part == ".") {
			continue;
		}
		if (part == "..") {
			if (pd->parent) {
				pd = pd->parent;
			}
			continue;
		}
		PackDirectory **found = pd->subdirectories.getptr(part);
		if (found == nullptr) {
			return nullptr;
		}
		pd = *found;
	}
	return pd;
}

bool PackedData::has_dir(const String &p_path) {
	lock.read_lock();
	const bool found = find_directory(root, p_path) != nullptr;
	lock.read_unlock();
	return found;
}

void PackedData::_free_directory(PackDirectory *p_dir) {
	for (const KeyValue<String, PackDirectory *> &e : p_dir->subdirectories) {
		_free_directory(e.value);
	}
	memdelete(p_dir);
}

PackedData::PackedData() {
	root = memnew(PackDirectory);
	if (singleton == nullptr) {
		singleton = this;
	}
}

PackedData::~PackedData() {
	if (singleton == this) {
		singleton = nullptr;
	}
	for (int i = 0; i < sources.size(); i++) {
		memdelete(sources[i]);
	}
	_free_directory(root);
}

void initialize_packed_data() {
	if (PackedData::get_singleton() != nullptr) {
		return;
	}
	PackedData *packed_data = memnew(PackedData);
	packed_data->add_pack_source(memnew(PackedSourcePCK));
}

void finalize_packed_data() {
	PackedData *packed_data = PackedData::get_singleton();
	if (packed_data != nullptr) {
		memdelete(packed_data);
	}
}

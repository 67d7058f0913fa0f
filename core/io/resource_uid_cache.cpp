// ResourceUID: the ids that depend on files: reproducible ids from a file's
// content, and reading the project's id table "uid_cache.bin".

#include "core/io/resource_uid.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/math/random_pcg.h"

// 64-bit djb2 over the code points.
static uint64_t hash64_djb2(const String &p_text) {
	uint64_t hash = 5381;
	for (int i = 0; i < p_text.length(); i++) {
		hash = hash * 33 + uint64_t(p_text[i]);
	}
	return hash;
}

ResourceUID::ID ResourceUID::create_id_for_path(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const String project_name = settings ? String(settings->get_setting_with_override("application/config/name")) : String();
	const uint64_t seed = hash64_djb2(project_name) * hash64_djb2(p_path.to_lower()) * hash64_djb2(FileAccess::get_md5(p_path));
	RandomPCG generator(seed);
	while (true) {
		const uint64_t low = generator.rand();
		const uint64_t high = generator.rand();
		const ID id = ID((low | (high << 32)) & 0x7FFFFFFFFFFFFFFFULL);
		MutexLock lock(table_lock);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

Error ResourceUID::load_from_cache(bool p_reset) {
	Ref<FileAccess> file = FileAccess::open(get_cache_file(), FileAccess::READ);
	if (file.is_null()) {
		return ERR_CANT_OPEN;
	}
	return load_from_file(file, p_reset);
}

Error ResourceUID::load_from_file(const Ref<FileAccess> &p_file, bool p_reset) {
	MutexLock lock(table_lock);
	if (p_reset) {
		if (reverse_enabled) {
			path_to_id.clear();
		}
		unique_ids.clear();
	}
	const uint64_t file_length = p_file->get_length();
	const uint32_t entry_count = p_file->get_32();
	for (uint32_t i = 0; i < entry_count; i++) {
		// Every entry takes at least 12 bytes: a count beyond the file stops
		// here instead of registering zeros.
		const bool entry_fits = p_file->get_position() + 12 <= file_length;
		ERR_FAIL_COND_V(!entry_fits, ERR_FILE_CORRUPT);
		const ID id = ID(p_file->get_64());
		const uint32_t len = p_file->get_32();
		// Nothing larger than what is left of the file is allocated.
		const uint64_t left = file_length - p_file->get_position();
		const uint32_t room = uint64_t(len) > left ? uint32_t(left) : len;
		UidEntry entry;
		entry.cs.resize(int(room) + 1);
		ERR_FAIL_COND_V(entry.cs.size() != int(room) + 1, ERR_FILE_CORRUPT);
		entry.cs.ptrw()[room] = 0;
		const uint64_t rl = p_file->get_buffer(reinterpret_cast<uint8_t *>(entry.cs.ptrw()), room);
		ERR_FAIL_COND_V(rl != len, ERR_FILE_CORRUPT);
		entry.in_cache_file = true;
		if (reverse_enabled) {
			path_to_id[String::from_utf8(entry.cs.ptr(), int(len))] = id;
		}
		unique_ids[id] = entry;
	}
	cache_entry_count = entry_count;
	changed = false;
	populated = true;
	return OK;
}


// Reading one binary resource file: the header, the string, external and
// internal tables, then every stored resource in table order. Table counts
// are checked against the bytes left before anything is sized by them.

#include "core/config/project_settings.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"

#include <atomic>
#include <cstring>

using BRF = BinaryResourceFormat;

void BinaryResourceReader::open(Ref<FileAccess> p_file, bool p_header_only, bool p_keep_stored_paths) {
	error = OK;
	file = p_file;
	error = _open_header(p_header_only);
	if (error == OK && !p_header_only) {
		error = _read_tables(p_keep_stored_paths);
	}
	if (error != OK) {
		file.unref();
	}
}

Error BinaryResourceReader::_open_header(bool p_header_only) {
	char magic[5] = {};
	file->get_buffer(reinterpret_cast<uint8_t *>(magic), 4);
	if (strcmp(magic, "RSCC") == 0) {
		Ref<FileAccessCompressed> compressed;
		compressed.instantiate();
		const Error err = compressed->open_after_magic(file);
		if (err != OK) {
			ERR_FAIL_V_MSG(err, vformat("Failed to open binary resource file: '%s'.", local_path));
		}
		file = compressed;
	} else if (strcmp(magic, "RSRC") != 0) {
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("Unrecognized binary resource file: '%s'.", local_path));
	}

	// The two first words are always little-endian.
	const bool big_endian = file->get_32() != 0;
	file->get_32(); // Real width, not used.
	file->set_big_endian(big_endian);
	const uint32_t major = file->get_32();
	const uint32_t minor = file->get_32();
	format_version = file->get_32();
	if (format_version > BRF::FORMAT_VERSION || major > BRF::ENGINE_MAJOR) {
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) which are not supported by your engine version (%s).", local_path, format_version, major, minor, BRF::ENGINE_VERSION_TEXT));
	}

	Error err = read_string(type);
	import_metadata_offset = file->get_64();
	const uint32_t flags = file->get_32();
	named_ids = flags & BRF::HDR_NAMED_SCENE_IDS;
	has_uids = flags & BRF::HDR_UIDS;
	file->set_reals_are_double(flags & BRF::HDR_REAL_IS_DOUBLE);
	const uint64_t header_uid = file->get_64();
	uid = has_uids ? ResourceUID::ID(header_uid) : ResourceUID::INVALID_ID;
	if (err == OK && (flags & BRF::HDR_SCRIPT_CLASS)) {
		err = read_string(script_class);
	}
	for (int i = 0; i < BRF::RESERVED_FIELDS; i++) {
		file->get_32();
	}
	if (err != OK || (!p_header_only && file->eof_reached())) {
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", local_path));
	}
	return OK;
}

Error BinaryResourceReader::_read_tables(bool p_keep_stored_paths) {
	const String premature = vformat("Premature end of file (EOF): '%s'.", local_path);

	// Every string holds at least its count.
	const uint32_t string_count = file->get_32();
	ERR_FAIL_COND_V_MSG(!_fits(string_count, 4), ERR_FILE_CORRUPT, premature);
	if (string_table.resize(string_count) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	for (uint32_t i = 0; i < string_count; i++) {
		String text;
		if (read_string(text) != OK) {
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, premature);
		}
		string_table.write[i] = StringName(text);
	}

	// Type and path counts, and the UID when the file has them.
	const uint32_t external_count = file->get_32();
	ERR_FAIL_COND_V_MSG(!_fits(external_count, has_uids ? 16 : 8), ERR_FILE_CORRUPT, premature);
	const ResourceUID *uids = ResourceUID::get_singleton();
	for (uint32_t i = 0; i < external_count; i++) {
		ExternalEntry entry;
		if (read_string(entry.type) != OK || read_string(entry.path) != OK) {
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, premature);
		}
		if (has_uids) {
			entry.uid = ResourceUID::ID(file->get_64());
			if (!p_keep_stored_paths && entry.uid != ResourceUID::INVALID_ID) {
				if (uids->has_id(entry.uid)) {
					entry.path = uids->get_id_path(entry.uid);
				} else {
					WARN_PRINT(vformat("'%s': In external resource #%d, invalid UID: '%s' - using text path instead: '%s'.", local_path, i, uids->id_to_text(entry.uid), entry.path));
				}
			}
		}
		external.push_back(entry);
	}

	// A path count and the offset.
	const uint32_t internal_count = file->get_32();
	ERR_FAIL_COND_V_MSG(!_fits(internal_count, 12), ERR_FILE_CORRUPT, premature);
	for (uint32_t i = 0; i < internal_count; i++) {
		InternalEntry entry;
		if (read_string(entry.path) != OK) {
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, premature);
		}
		entry.offset = file->get_64();
		internal.push_back(entry);
	}

	if (file->eof_reached()) {
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, premature);
	}
	return OK;
}

Error BinaryResourceReader::load() {
	if (error != OK) {
		return error;
	}

	for (int i = 0; i < external.size(); i++) {
		ExternalEntry &entry = external.write[i];
		String path = entry.path;
		if (const String *remapped = remaps.getptr(path)) {
			path = *remapped;
		}
		path = _resolve_relative(path);
		entry.path = path;
		if (!start_dependency_loads) {
			continue;
		}
		entry.load_token = ResourceLoader::_load_start(path, entry.type, sub_threads ? ResourceLoader::RUN_IN_POOL_SUB_THREADS : ResourceLoader::RUN_ON_CALLER, dependency_cache_mode);
		if (entry.load_token.is_null() && ResourceLoader::get_abort_on_missing_resources()) {
			error = ERR_FILE_MISSING_DEPENDENCIES;
			ERR_FAIL_V_MSG(error, vformat("Can't load dependency: '%s'.", path));
		}
	}

	if (internal.is_empty()) {
		error = ERR_FILE_EOF;
		return error;
	}
	for (int i = 0; i < internal.size(); i++) {
		error = _load_resource(i);
		if (error != OK || resource.is_valid()) {
			return error;
		}
	}
	return error;
}

Error BinaryResourceReader::_load_resource(int p_index) {
	const bool main = p_index == internal.size() - 1;
	String path;
	String id;
	if (!main) {
		path = internal[p_index].path;
		if (path.begins_with("local://")) {
			id = path.trim_prefix("local://");
			path = base_path + "::" + id;
			internal.write[p_index].path = path;
		}
		if (own_cache_mode == ResourceLoaderConstants::CACHE_MODE_REUSE && ResourcePathCache::has_path(path)) {
			Ref<Resource> cached = ResourcePathCache::take_reference(path);
			if (cached.is_valid()) {
				internal_cache[path] = cached;
				return OK;
			}
		}
	} else if (own_cache_mode != ResourceLoaderConstants::CACHE_MODE_IGNORE && !ResourcePathCache::has_path(base_path)) {
		path = base_path;
	}

	file->seek(internal[p_index].offset);
	String class_name;
	if (read_string(class_name) != OK) {
		return ERR_FILE_CORRUPT;
	}

	Ref<Resource> res;
	bool reused = false;
	if (main) {
		res = ResourceLoader::get_outer_load_override(local_path);
	}
	if (res.is_null() && own_cache_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE && ResourcePathCache::has_path(path)) {
		Ref<Resource> cached = ResourcePathCache::take_reference(path);
		if (cached.is_valid() && cached->get_class() == class_name) {
			cached->reset_state();
			res = cached;
			reused = true;
		}
	}
	if (res.is_null()) {
		Object *obj = ClassDB::class_exists(class_name) ? ClassDB::instantiate(class_name) : nullptr;
		if (!obj) {
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("'%s': Resource of unrecognized type in file: '%s'.", local_path, class_name));
		}
		Resource *r = Object::cast_to<Resource>(obj);
		if (!r) {
			const String obj_class = obj->get_class();
			memdelete(obj);
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("'%s': Resource type in resource field not a resource, type is: %s.", local_path, obj_class));
		}
		res = Ref<Resource>(r);
	}
	if (!reused) {
		if (!path.is_empty()) {
			if (own_cache_mode == ResourceLoaderConstants::CACHE_MODE_IGNORE) {
				res->set_path_cache(path);
			} else {
				res->set_path(path, own_cache_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE);
			}
		}
		res->set_scene_unique_id(id);
	}
	if (!main) {
		internal_cache[path] = res;
	}

	ERR_FAIL_COND_V_MSG(!_fits(1, 4), ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", local_path));
	const uint32_t property_count = file->get_32();
	for (uint32_t j = 0; j < property_count; j++) {
		StringName name;
		Error err = read_name(name);
		if (err != OK) {
			return err;
		}
		if (name == StringName()) {
			ERR_FAIL_V(ERR_FILE_CORRUPT);
		}
		Variant value;
		err = parse_variant(value);
		if (err != OK) {
			return err;
		}
		// Typed containers take their typing from the receiving property.
		if (value.get_type() == Variant::ARRAY) {
			bool valid = false;
			const Variant current = res->get(name, &valid);
			if (valid && current.get_type() == Variant::ARRAY) {
				const Array current_array = current;
				const Array loaded_array = value;
				if (!current_array.is_same_typed(loaded_array)) {
					const ContainerTypeValidate &typing = current_array.get_typing();
					value = Array(loaded_array, typing.type, typing.class_name, typing.script);
				}
			}
		} else if (value.get_type() == Variant::DICTIONARY) {
			bool valid = false;
			const Variant current = res->get(name, &valid);
			if (valid && current.get_type() == Variant::DICTIONARY) {
				const Dictionary current_dict = current;
				const Dictionary loaded_dict = value;
				if (!current_dict.is_same_typed(loaded_dict)) {
					const ContainerTypeValidate &key = current_dict.get_key_typing();
					const ContainerTypeValidate &val = current_dict.get_value_typing();
					Dictionary typed;
					typed.set_typed(key.type, key.class_name, key.script, val.type, val.class_name, val.script);
					typed.assign(loaded_dict);
					value = typed;
				}
			}
		}
		res->set(name, value);
	}

	if (progress) {
		std::atomic_ref<float>(*progress).store(float(p_index + 1) / float(internal.size()), std::memory_order_relaxed);
	}
	loaded.push_back(res);
	if (main) {
		file.unref();
		resource = res;
		resource->set_translation_remapped(remapped_by_translation);
	}
	return OK;
}

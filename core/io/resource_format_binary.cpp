// The binary format loader: loads through a BinaryResourceReader per call
// and answers the questions asked about a file without loading it.

#include "core/io/resource_format_binary.h"

#include "core/config/project_settings.h"
#include "core/io/file_access_compressed.h"
#include "core/object/class_db.h"

#include <cstring>

using BRF = BinaryResourceFormat;

namespace {

String localize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->localize_path(p_path) : p_path.simplify_path();
}

// A string read without any report; false when it does not fit the file.
bool read_string_quietly(const Ref<FileAccess> &p_file, String &r_string) {
	const uint32_t length = p_file->get_32();
	const uint64_t position = p_file->get_position();
	const uint64_t length_of_file = p_file->get_length();
	if (length > length_of_file || position > length_of_file - length) {
		return false;
	}
	Vector<char> bytes;
	bytes.resize(int64_t(length) + 1);
	p_file->get_buffer(reinterpret_cast<uint8_t *>(bytes.ptrw()), length);
	bytes.write[length] = 0;
	r_string = String::from_utf8(bytes.ptr(), int(strnlen(bytes.ptr(), length)));
	return true;
}

// The header walk of the type queries: magic, byte order, versions and the
// type string, then (with r_script_class) the rest of the header. Refused
// files give false and print nothing.
bool read_header_quietly(const String &p_path, String &r_type, String *r_script_class) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return false;
	}
	char magic[5] = {};
	f->get_buffer(reinterpret_cast<uint8_t *>(magic), 4);
	if (strcmp(magic, "RSCC") == 0) {
		Ref<FileAccessCompressed> compressed;
		compressed.instantiate();
		if (compressed->open_after_magic(f) != OK) {
			return false;
		}
		f = compressed;
	} else if (strcmp(magic, "RSRC") != 0) {
		return false;
	}
	const bool big_endian = f->get_32() != 0;
	f->get_32();
	f->set_big_endian(big_endian);
	const uint32_t major = f->get_32();
	f->get_32();
	const uint32_t format_version = f->get_32();
	if (format_version > BRF::FORMAT_VERSION || major > BRF::ENGINE_MAJOR) {
		return false;
	}
	if (!read_string_quietly(f, r_type)) {
		return false;
	}
	if (r_script_class) {
		f->get_64();
		const uint32_t flags = f->get_32();
		f->get_64();
		if ((flags & BRF::HDR_SCRIPT_CLASS) && !read_string_quietly(f, *r_script_class)) {
			return false;
		}
	}
	return true;
}

// The resource extensions of the class registry, sorted and lower-cased;
// with p_type only those whose class is the type, one of its ancestors, or
// one of its heirs.
void list_extensions(const String &p_type, List<String> *p_extensions) {
	List<String> registered;
	ClassDB::get_resource_base_extensions(&registered);
	Vector<String> chosen;
	for (const String &extension : registered) {
		if (!p_type.is_empty()) {
			const StringName owner = ClassDB::get_resource_base_extension_class(extension);
			if (String(owner) != p_type && !ClassDB::is_parent_class(p_type, owner) && !ClassDB::is_parent_class(owner, p_type)) {
				continue;
			}
		}
		chosen.push_back(extension.to_lower());
	}
	chosen.sort();
	for (const String &extension : chosen) {
		p_extensions->push_back(extension);
	}
}

// Opens p_file's tables with their stored paths, for the queries that list
// what a file holds; false when the file cannot be read.
bool open_stored_tables(const Ref<FileAccess> &p_file, const String &p_path, BinaryResourceReader &r_reader) {
	r_reader.local_path = localize(p_path);
	r_reader.base_path = r_reader.local_path;
	r_reader.open(p_file, false, true);
	return r_reader.error == OK;
}

} // namespace

Ref<Resource> ResourceFormatLoaderBinary::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (r_error) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Resource>(), vformat("Cannot open file '%s'.", p_path));

	BinaryResourceReader reader;
	switch (p_cache_mode) {
		case CACHE_MODE_IGNORE_DEEP:
			reader.own_cache_mode = CACHE_MODE_IGNORE;
			reader.dependency_cache_mode = CACHE_MODE_IGNORE_DEEP;
			break;
		case CACHE_MODE_REPLACE_DEEP:
			reader.own_cache_mode = CACHE_MODE_REPLACE;
			reader.dependency_cache_mode = CACHE_MODE_REPLACE_DEEP;
			break;
		default:
			reader.own_cache_mode = p_cache_mode;
			reader.dependency_cache_mode = CACHE_MODE_REUSE;
			break;
	}
	reader.sub_threads = p_use_sub_threads;
	reader.progress = r_progress;
	reader.local_path = localize(p_original_path.is_empty() ? p_path : p_original_path);
	reader.base_path = reader.local_path;
	reader.open(f);
	err = reader.load();
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? reader.resource : Ref<Resource>();
}

void ResourceFormatLoaderBinary::get_recognized_extensions(List<String> *p_extensions) const {
	list_extensions(String(), p_extensions);
}

void ResourceFormatLoaderBinary::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type == "KXExtension") {
		return;
	}
	list_extensions(p_type, p_extensions);
}

void ResourceFormatLoaderBinary::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(f.is_null(), vformat("Cannot open file '%s'.", p_path));
	BinaryResourceReader reader;
	if (!open_stored_tables(f, p_path, reader)) {
		return;
	}
	const Ref<FileAccess> file = reader.get_file();
	for (const BinaryResourceReader::InternalEntry &entry : reader.internal) {
		file->seek(entry.offset);
		String class_name;
		if (reader.read_string(class_name) == OK && file->get_error() == OK && !class_name.is_empty() && ClassDB::class_exists(class_name)) {
			r_classes->insert(class_name);
		}
	}
}

String ResourceFormatLoaderBinary::get_resource_type(const String &p_path) const {
	String type;
	if (!read_header_quietly(p_path, type, nullptr)) {
		return String();
	}
	return ClassDB::get_compatibility_remapped_class(type);
}

String ResourceFormatLoaderBinary::get_resource_script_class(const String &p_path) const {
	String type;
	String script_class;
	if (!read_header_quietly(p_path, type, &script_class)) {
		return String();
	}
	return script_class;
}

ResourceUID::ID ResourceFormatLoaderBinary::get_resource_uid(const String &p_path) const {
	if (ClassDB::get_resource_base_extension_class(p_path.get_extension().to_lower()) == StringName()) {
		return ResourceUID::INVALID_ID;
	}
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return ResourceUID::INVALID_ID;
	}
	BinaryResourceReader reader;
	reader.local_path = localize(p_path);
	reader.base_path = reader.local_path;
	reader.open(f, true, false);
	return reader.error == OK ? reader.uid : ResourceUID::INVALID_ID;
}

void ResourceFormatLoaderBinary::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(f.is_null(), vformat("Cannot open file '%s'.", p_path));
	BinaryResourceReader reader;
	if (!open_stored_tables(f, p_path, reader)) {
		return;
	}
	const ResourceUID *uids = ResourceUID::get_singleton();
	for (const BinaryResourceReader::ExternalEntry &entry : reader.external) {
		String text = entry.path;
		String fallback;
		if (entry.uid != ResourceUID::INVALID_ID) {
			text = uids->id_to_text(entry.uid);
			fallback = entry.path;
		}
		if (p_add_types && !entry.type.is_empty()) {
			text += "::" + entry.type;
		}
		if (entry.uid != ResourceUID::INVALID_ID) {
			if (!p_add_types) {
				text += "::";
			}
			text += "::" + fallback;
		}
		p_dependencies->push_back(text);
	}
}

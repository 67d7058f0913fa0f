#include "core/io/resource_importer.h"

#include "core/io/config_file.h"
#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/variant_parser.h"

namespace {

ResourceUID::ID uid_from_text(const String &p_text) {
	const ResourceUID *uids = ResourceUID::get_singleton();
	return uids ? uids->text_to_id(p_text) : ResourceUID::INVALID_ID;
}

// Whether the decompressor of a texture compression family is installed.
bool has_decompressor(const String &p_family) {
	if (p_family == "astc") {
		return Image::_image_decompress_astc_func != nullptr;
	}
	if (p_family == "bptc") {
		return Image::_image_decompress_bptc_func != nullptr;
	}
	if (p_family == "etc2") {
		return Image::_image_decompress_etc2_func != nullptr;
	}
	if (p_family == "s3tc") {
		return Image::_image_decompress_bc_func != nullptr;
	}
	return false;
}

} // namespace

// ResourceImporter ---------------------------------------------------------------

void ResourceImporter::_bind_methods() {
	BIND_ENUM_CONSTANT(ImportOrder, IMPORT_ORDER_DEFAULT);
	BIND_ENUM_CONSTANT(ImportOrder, IMPORT_ORDER_SCENE);
}

// ResourceFormatImporter ------------------------------------------------------------

ResourceFormatImporter *ResourceFormatImporter::singleton = nullptr;

ResourceFormatImporter::ResourceFormatImporter() {
	singleton = this;
}

ResourceFormatImporter::~ResourceFormatImporter() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

Error ResourceFormatImporter::_get_path_and_type(const String &p_path, PathAndType &r_path_and_type, bool p_load, bool *r_valid) const {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path + ".import", FileAccess::READ, &err);
	if (f.is_null()) {
		if (r_valid) {
			*r_valid = false;
		}
		return err;
	}
	if (r_valid) {
		*r_valid = true;
	}

	VariantParser::StreamFile stream;
	stream.f = f;
	String assign;
	Variant value;
	VariantParser::Tag next_tag;
	int lines = 0;
	String error_text;
	bool path_found = false;
	bool fallback_found = false;
	String fallback_path;

	auto take_fallback = [&]() {
		if (p_load && fallback_found && !path_found) {
			r_path_and_type.path = fallback_path;
			if (kelvo_is_stdout_verbose()) {
				print_line(vformat("No natively supported texture format found for %s, using decompressable format %s.", p_path, fallback_path));
			}
			return true;
		}
		return false;
	};

	while (true) {
		assign = String();
		value = Variant();
		next_tag.fields.clear();
		next_tag.name = String();
		err = VariantParser::parse_tag_assign_eof(&stream, lines, error_text, next_tag, assign, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			take_fallback();
			return OK;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ResourceFormatImporter::load - %s.import:%d error: %s.", p_path, lines, error_text));
			return err;
		}
		if (!assign.is_empty()) {
			if (!path_found && assign.begins_with("path.")) {
				const String feature = assign.get_slicec('.', 1);
				const OS *os = OS::get_singleton();
				if (os && const_cast<OS *>(os)->has_feature(feature)) {
					r_path_and_type.path = value;
					path_found = true;
				} else if (p_load && !fallback_found && (feature == "astc" || feature == "bptc" || feature == "etc2" || feature == "s3tc") && has_decompressor(feature)) {
					fallback_path = value;
					fallback_found = true;
				}
			} else if (!path_found && assign == "path") {
				r_path_and_type.path = value;
				path_found = true;
			} else if (assign == "type") {
				r_path_and_type.type = ClassDB::get_compatibility_remapped_class(value);
			} else if (assign == "importer") {
				r_path_and_type.importer = value;
			} else if (assign == "uid") {
				r_path_and_type.uid = uid_from_text(value);
			} else if (assign == "group_file") {
				r_path_and_type.group_file = value;
			} else if (assign == "metadata") {
				r_path_and_type.metadata = value;
			} else if (assign == "valid") {
				if (r_valid) {
					*r_valid = !value.is_zero();
				}
			}
		} else if (next_tag.name != "remap") {
			break;
		}
	}

	if (take_fallback()) {
		return OK;
	}
	if (r_path_and_type.type.is_empty()) {
		return ERR_FILE_CORRUPT;
	}
	if (r_path_and_type.path.is_empty()) {
		// Only an importer that writes no file may leave the path out.
		Ref<ResourceImporter> importer = get_importer_by_name(r_path_and_type.importer);
		if (r_path_and_type.importer.is_empty() || importer.is_null() || !importer->get_save_extension().is_empty()) {
			return ERR_FILE_CORRUPT;
		}
	}
	return OK;
}

String ResourceFormatImporter::get_internal_resource_path(const String &p_path) const {
	PathAndType pat;
	return _get_path_and_type(p_path, pat, false) == OK ? pat.path : String();
}

Ref<Resource> ResourceFormatImporter::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	PathAndType pat;
	Error err = _get_path_and_type(p_path, pat, true);
	// A chosen file that is itself described by an import description would
	// send the load back here, without end.
	if (err == OK && FileAccess::exists(pat.path + ".import")) {
		err = ERR_FILE_CORRUPT;
	}
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	return ResourceLoader::_load(pat.path, p_path, pat.type, p_cache_mode, r_error, p_use_sub_threads, r_progress);
}

bool ResourceFormatImporter::exists(const String &p_path) const {
	return FileAccess::exists(p_path + ".import");
}

bool ResourceFormatImporter::recognize_path(const String &p_path, const String &p_for_type) const {
	return FileAccess::exists(p_path + ".import");
}

void ResourceFormatImporter::get_recognized_extensions(List<String> *p_extensions) const {
	HashSet<String> seen;
	for (const Ref<ResourceImporter> &importer : importers) {
		List<String> local;
		importer->get_recognized_extensions(&local);
		for (const String &e : local) {
			if (!seen.has(e)) {
				seen.insert(e);
				p_extensions->push_back(e);
			}
		}
	}
}

void ResourceFormatImporter::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty()) {
		get_recognized_extensions(p_extensions);
		return;
	}
	HashSet<String> seen;
	for (const Ref<ResourceImporter> &importer : importers) {
		const String type = importer->get_resource_type();
		if (type.is_empty() || !(type == p_type || ClassDB::is_parent_class(type, p_type))) {
			continue;
		}
		List<String> local;
		importer->get_recognized_extensions(&local);
		for (const String &e : local) {
			if (!seen.has(e)) {
				seen.insert(e);
				p_extensions->push_back(e);
			}
		}
	}
}

bool ResourceFormatImporter::handles_type(const String &p_type) const {
	for (const Ref<ResourceImporter> &importer : importers) {
		const String type = importer->get_resource_type();
		if (!type.is_empty() && (type == p_type || ClassDB::is_parent_class(type, p_type))) {
			return true;
		}
	}
	return false;
}

void ResourceFormatImporter::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	PathAndType pat;
	if (_get_path_and_type(p_path, pat, false) != OK) {
		return;
	}
	const String local = ResourceLoader::to_local_path(pat.path);
	for (const Ref<ResourceFormatLoader> &loader : ResourceLoader::get_loaders()) {
		if (loader->recognize_path(local)) {
			loader->get_classes_used(local, r_classes);
			return;
		}
	}
}

String ResourceFormatImporter::get_resource_type(const String &p_path) const {
	PathAndType pat;
	return _get_path_and_type(p_path, pat, false) == OK ? pat.type : String();
}

String ResourceFormatImporter::get_resource_script_class(const String &p_path) const {
	PathAndType pat;
	if (_get_path_and_type(p_path, pat, false) != OK) {
		return String();
	}
	const String local = ResourceLoader::to_local_path(pat.path);
	for (const Ref<ResourceFormatLoader> &loader : ResourceLoader::get_loaders()) {
		const String script_class = loader->get_resource_script_class(local);
		if (!script_class.is_empty()) {
			return script_class;
		}
	}
	return String();
}

ResourceUID::ID ResourceFormatImporter::get_resource_uid(const String &p_path) const {
	PathAndType pat;
	return _get_path_and_type(p_path, pat, false) == OK ? pat.uid : ResourceUID::INVALID_ID;
}

Variant ResourceFormatImporter::get_resource_metadata(const String &p_path) const {
	PathAndType pat;
	return _get_path_and_type(p_path, pat, false) == OK ? pat.metadata : Variant();
}

void ResourceFormatImporter::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	PathAndType pat;
	if (_get_path_and_type(p_path, pat, false) != OK) {
		return;
	}
	ResourceLoader::get_dependencies(pat.path, p_dependencies, p_add_types);
}

bool ResourceFormatImporter::is_import_data_valid(const String &p_path) const {
	bool valid = true;
	PathAndType pat;
	_get_path_and_type(p_path, pat, false, &valid);
	return valid;
}

String ResourceFormatImporter::get_import_group_path(const String &p_path) const {
	bool valid = true;
	PathAndType pat;
	_get_path_and_type(p_path, pat, false, &valid);
	return valid ? pat.group_file : String();
}

Ref<ResourceImporter> ResourceFormatImporter::get_importer_by_name(const String &p_name) const {
	for (const Ref<ResourceImporter> &importer : importers) {
		if (importer->get_importer_name() == p_name) {
			return importer;
		}
	}
	return Ref<ResourceImporter>();
}

Ref<ResourceImporter> ResourceFormatImporter::get_importer_for_file(const String &p_path) const {
	Ref<ResourceImporter> best;
	float priority = 0.0f;
	for (const Ref<ResourceImporter> &importer : importers) {
		List<String> local;
		importer->get_recognized_extensions(&local);
		for (const String &e : local) {
			const String tail = p_path.length() > e.length() ? p_path.substr(p_path.length() - e.length()) : p_path;
			if (tail.nocasecmp_to(e) == 0 && importer->get_priority() > priority) {
				best = importer;
				priority = importer->get_priority();
			}
		}
	}
	return best;
}

int ResourceFormatImporter::get_path_import_order(const String &p_path) const {
	Ref<ResourceImporter> importer;
	if (FileAccess::exists(p_path + ".import")) {
		PathAndType pat;
		if (_get_path_and_type(p_path, pat, false) == OK) {
			importer = get_importer_by_name(pat.importer);
		}
	} else {
		importer = get_importer_for_file(p_path);
	}
	return importer.is_valid() ? importer->get_import_order() : 0;
}

// ResourceFormatImporterSaver --------------------------------------------------------

Error ResourceFormatImporterSaver::set_uid(const String &p_path, ResourceUID::ID p_uid) {
	Ref<ConfigFile> cf;
	cf.instantiate();
	const Error err = cf->load(p_path + ".import");
	if (err != OK) {
		return err;
	}
	const ResourceUID *uids = ResourceUID::get_singleton();
	cf->set_value("remap", "uid", uids ? uids->id_to_text(p_uid) : String());
	// The save's own result: a description that could not be written has
	// not taken the new UID.
	return cf->save(p_path + ".import");
}

#include "core/io/json_resource_format.h"

#include "core/io/file_access.h"
#include "core/io/json.h"

Ref<Resource> ResourceFormatLoaderJSON::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (r_error) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	if (!FileAccess::exists(p_path)) {
		if (r_error) {
			*r_error = ERR_FILE_NOT_FOUND;
		}
		return Ref<Resource>();
	}
	Ref<JSON> json;
	json.instantiate();
	const Error err = json->parse(FileAccess::get_file_as_string(p_path));
	if (err != OK) {
		ERR_PRINT("Error parsing JSON file at '" + p_path + "', on line " + String::num_int64(json->get_error_line()) + ": " + json->get_error_message());
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	if (r_error) {
		*r_error = OK;
	}
	return json;
}

void ResourceFormatLoaderJSON::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("json");
}

bool ResourceFormatLoaderJSON::handles_type(const String &p_type) const {
	return p_type == "JSON";
}

String ResourceFormatLoaderJSON::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "json" ? String("JSON") : String();
}

ResourceUID::ID ResourceFormatLoaderJSON::get_resource_uid(const String &p_path) const {
	return ResourceUID::INVALID_ID;
}

bool ResourceFormatLoaderJSON::reports_own_uids() const {
	return true;
}

Error ResourceFormatSaverJSON::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	const Ref<JSON> json = p_resource;
	ERR_FAIL_COND_V(json.is_null(), ERR_INVALID_PARAMETER);
	// The text the value was parsed from when it was kept, else the value
	// written with tabs, in its stored key order, at full precision.
	String text = json->get_parsed_text();
	if (text.is_empty()) {
		text = JSON::stringify(json->get_data(), "\t", false, true);
	}
	Error err;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err, err, vformat("Cannot save json '%s'.", p_path));
	file->store_string(text);
	if (file->get_error() != OK && file->get_error() != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}
	return OK;
}

bool ResourceFormatSaverJSON::recognize(const Ref<Resource> &p_resource) const {
	return p_resource.is_valid() && p_resource->get_class_name() == "JSON";
}

void ResourceFormatSaverJSON::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	if (Ref<JSON>(p_resource).is_valid()) {
		p_extensions->push_back("json");
	}
}

#include "modules/kxscript/kxscript_resource_format.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"

#include "core/io/file_access.h"
#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

Ref<Resource> ResourceFormatLoaderKXScript::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	Error err = OK;
	const bool from_disk = p_cache_mode == CACHE_MODE_IGNORE || p_cache_mode == CACHE_MODE_IGNORE_DEEP;
	Ref<KXScript> script = KXScriptCache::get_compiled_script(p_original_path, err, String(), from_disk);
	if (err != OK && script.is_valid()) {
		ERR_PRINT(vformat(R"(Failed to load script "%s" with error "%s".)", p_original_path, error_names[err]));
	}
	if (r_error != nullptr) {
		*r_error = script.is_valid() ? OK : err;
	}
	return script;
}

void ResourceFormatLoaderKXScript::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("kx");
	p_extensions->push_back("kxc");
}

bool ResourceFormatLoaderKXScript::handles_type(const String &p_type) const {
	return p_type == "Script" || p_type == "KXScript";
}

String ResourceFormatLoaderKXScript::get_resource_type(const String &p_path) const {
	const String extension = p_path.get_extension().to_lower();
	if (extension == "kx" || extension == "kxc") {
		return "KXScript";
	}
	return String();
}

void ResourceFormatLoaderKXScript::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(file.is_null(), "Cannot open file '" + p_path + "'.");
}

Error ResourceFormatSaverKXScript::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	Ref<KXScript> sqscr = p_resource;
	ERR_FAIL_COND_V(sqscr.is_null(), ERR_INVALID_PARAMETER);

	const String source = sqscr->get_source_code();
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err, err, "Cannot save KXScript file '" + p_path + "'.");

	file->store_string(source);
	if (file->get_error() != OK && file->get_error() != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}
	return OK;
}

bool ResourceFormatSaverKXScript::recognize(const Ref<Resource> &p_resource) const {
	return Object::cast_to<KXScript>(p_resource.ptr()) != nullptr;
}

void ResourceFormatSaverKXScript::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	if (Object::cast_to<KXScript>(p_resource.ptr()) != nullptr) {
		p_extensions->push_back("kx");
	}
}

// Placeholders for the parts of the store that need the file layer and the
// pack service, until both exist: reads and saves fail with ERR_UNAVAILABLE,
// paths are only simplified, no pack mounts.

#include "core/config/project_settings.h"

#include "core/io/compression.h"
#include "core/io/config_file.h"
#include "core/io/resource_uid.h"
#include "core/object/script_language.h"

Error ProjectSettings::_load_settings_binary(const String &p_path) {
	return ERR_UNAVAILABLE;
}

Error ProjectSettings::_load_settings_text(const String &p_path) {
	return ERR_UNAVAILABLE;
}

Error ProjectSettings::_load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path) {
	return ERR_UNAVAILABLE;
}

void ProjectSettings::_convert_to_last_version(int p_from_version) {}

Error ProjectSettings::save() {
	return ERR_UNAVAILABLE;
}

Error ProjectSettings::save_custom(const String &p_path, const HashMap<String, Variant> &p_custom, const Vector<String> &p_custom_features) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Project settings save path cannot be empty.");
	return ERR_UNAVAILABLE;
}

Error ProjectSettings::_save_settings_text(const String &p_path, const SaveLayout &p_layout) {
	return ERR_UNAVAILABLE;
}

Error ProjectSettings::_save_settings_binary(const String &p_path, const SaveLayout &p_layout) {
	return ERR_UNAVAILABLE;
}

String ProjectSettings::localize_path(const String &p_path) const {
	return p_path.simplify_path();
}

String ProjectSettings::globalize_path(const String &p_path) const {
	if (p_path.begins_with("res://")) {
		return project_root.is_empty() ? p_path.replace("res://", "") : p_path.replace("res:/", project_root);
	}
	return p_path;
}

Array ProjectSettings::get_global_class_list() {
	global_classes_loaded = true;
	return cached_global_classes;
}

void ProjectSettings::reload_global_classes() {}

bool ProjectSettings::overrides_allowed() const {
	return !bool(get_setting_with_override("application/config/disable_project_settings_override"));
}

bool ProjectSettings::mount_pack(const String &p_path, bool p_replace_files, int p_offset, bool p_main_pack) {
	return false;
}

Error ProjectSettings::_setup(const String &p_path, const String &p_main_pack) {
	return finish_setup(ERR_UNAVAILABLE);
}

Error ProjectSettings::finish_setup(Error p_result) {
	data_dir_name = bool(get_setting_with_override("application/config/use_hidden_project_data_directory")) ? ".kelvo" : "kelvo";
	Compression::zstd_long_distance_matching = bool(get_setting_with_override("compression/formats/zstd/long_distance_matching"));
	Compression::zstd_compression_level = int(get_setting_with_override("compression/formats/zstd/compression_level"));
	Compression::zstd_window_log_size = int(get_setting_with_override("compression/formats/zstd/window_log_size"));
	Compression::zlib_compression_level = int(get_setting_with_override("compression/formats/zlib/compression_level"));
	Compression::gzip_compression_level = int(get_setting_with_override("compression/formats/gzip/compression_level"));
	project_ready = p_result == OK;
	return p_result;
}

Error ConfigFile::load(const String &p_path) {
	return ERR_UNAVAILABLE;
}

Error ConfigFile::save(const String &p_path) {
	return ERR_UNAVAILABLE;
}

Error ConfigFile::load_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	return ERR_UNAVAILABLE;
}

Error ConfigFile::load_encrypted_pass(const String &p_path, const String &p_pass) {
	return ERR_UNAVAILABLE;
}

Error ConfigFile::save_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	return ERR_UNAVAILABLE;
}

Error ConfigFile::save_encrypted_pass(const String &p_path, const String &p_pass) {
	return ERR_UNAVAILABLE;
}

Error ConfigFile::_internal_save(const Ref<FileAccess> &p_file) {
	return ERR_UNAVAILABLE;
}

ResourceUID::ID ResourceUID::create_id_for_path(const String &p_path) {
	return create_id();
}

Error ResourceUID::load_from_cache(bool p_reset) {
	return ERR_UNAVAILABLE;
}

Error ResourceUID::load_from_file(const Ref<FileAccess> &p_file, bool p_reset) {
	return ERR_UNAVAILABLE;
}

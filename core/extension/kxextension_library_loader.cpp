#include "core/extension/kxextension_library_loader.h"

#include "core/config/project_settings.h"
#include "core/extension/kxextension.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/os/os.h"

#include <climits>

namespace {

// A path from the configuration file: relative ones are taken from the
// configuration file's folder; absolute ones and those with a scheme stay.
String resolve_path(const String &p_config_path, const String &p_path) {
	if (p_path.is_absolute_path()) {
		return p_path;
	}
	return p_config_path.get_base_dir().path_join(p_path);
}

// Whether every piece is a feature; stops at the first that is not.
bool pieces_match(const Vector<String> &p_pieces, KXExtensionLibraryLoader::FeaturePredicate p_has_feature) {
	for (const String &piece : p_pieces) {
		if (!p_has_feature(piece)) {
			return false;
		}
	}
	return true;
}

// An include or exclude entry: empty pieces dropped, nothing trimmed.
bool tag_entry_matches(const String &p_entry, KXExtensionLibraryLoader::FeaturePredicate p_has_feature) {
	return pieces_match(p_entry.split(".", false), p_has_feature);
}

// A "libraries" or "dependencies" key: empty pieces kept, each trimmed.
Vector<String> key_pieces(const String &p_key) {
	return p_key.split(".", true);
}

bool key_matches(const Vector<String> &p_pieces, KXExtensionLibraryLoader::FeaturePredicate p_has_feature) {
	for (const String &piece : p_pieces) {
		if (!p_has_feature(piece.strip_edges())) {
			return false;
		}
	}
	return true;
}

// One piece of a version text, read as the number it begins with (after
// anything that is not a sign or digit); empty gives 0. Saturates instead of
// overflowing.
int64_t version_piece(const String &p_piece) {
	const char32_t *c = p_piece.get_data();
	const int length = p_piece.length();
	int i = 0;
	while (i < length && c[i] != '-' && c[i] != '+' && (c[i] < '0' || c[i] > '9')) {
		i++;
	}
	bool negative = false;
	if (i < length && (c[i] == '-' || c[i] == '+')) {
		negative = c[i] == '-';
		i++;
	}
	int64_t value = 0;
	for (; i < length && c[i] >= '0' && c[i] <= '9'; i++) {
		value = value * 10 + (c[i] - '0');
		if (value > INT_MAX) {
			value = INT_MAX;
		}
	}
	return negative ? -value : value;
}

Vector<int64_t> version_pieces(const String &p_text) {
	Vector<int64_t> pieces;
	for (const String &piece : p_text.split(".", true)) {
		pieces.push_back(version_piece(piece));
	}
	return pieces;
}

// Negative when a is earlier than b, 0 when equal, positive when later.
int compare_versions(const int64_t p_a[3], const int64_t p_b[3]) {
	for (int i = 0; i < 3; i++) {
		if (p_a[i] != p_b[i]) {
			return p_a[i] < p_b[i] ? -1 : 1;
		}
	}
	return 0;
}

} // namespace

bool KXExtensionLibraryLoader::_os_has_feature(const String &p_feature) {
	return OS::get_singleton() && OS::get_singleton()->has_feature(p_feature);
}

Error KXExtensionLibraryLoader::parse_kxextension_file(const String &p_path, FeaturePredicate p_has_feature) {
	if (!p_has_feature) {
		p_has_feature = &KXExtensionLibraryLoader::_os_has_feature;
	}
	resource_path = p_path;

	Ref<ConfigFile> config;
	config.instantiate();
	Error err = config->load(p_path);
	if (err != OK) {
		ERR_PRINT(vformat("Error loading KXExtension configuration file: '%s'.", p_path));
		return err;
	}

	const PackedStringArray include_tags = config->get_value("configuration", "include_tags", PackedStringArray());
	const PackedStringArray exclude_tags = config->get_value("configuration", "exclude_tags", PackedStringArray());
	if (!include_tags.is_empty()) {
		bool any = false;
		for (const String &entry : include_tags) {
			if (tag_entry_matches(entry, p_has_feature)) {
				any = true;
				break;
			}
		}
		if (!any) {
			return ERR_SKIP;
		}
	}
	for (const String &entry : exclude_tags) {
		if (tag_entry_matches(entry, p_has_feature)) {
			return ERR_SKIP;
		}
	}

	if (!config->has_section_key("configuration", "entry_symbol")) {
		ERR_PRINT(vformat("KXExtension configuration file must contain a \"configuration/entry_symbol\" key: '%s'.", p_path));
		return ERR_INVALID_DATA;
	}
	entry_symbol = config->get_value("configuration", "entry_symbol").stringify();

	if (!config->has_section_key("configuration", "compatibility_minimum")) {
		ERR_PRINT(vformat("KXExtension configuration file must contain a \"configuration/compatibility_minimum\" key: '%s'.", p_path));
		return ERR_INVALID_DATA;
	}
	const int64_t engine_version[3] = { VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH };
	int64_t minimum[3] = { 0, 0, 0 };
	{
		const Vector<int64_t> pieces = version_pieces(config->get_value("configuration", "compatibility_minimum").stringify());
		for (int i = 0; i < 3 && i < pieces.size(); i++) {
			if (pieces[i] >= 0) {
				minimum[i] = pieces[i];
			}
		}
	}
	if (minimum[0] < 4 || (minimum[0] == 4 && minimum[1] == 0)) {
		ERR_PRINT(vformat("KXExtension's compatibility_minimum (%d.%d.%d) must be at least 4.1.0: %s", minimum[0], minimum[1], minimum[2], p_path));
		return ERR_INVALID_DATA;
	}
	if (compare_versions(minimum, engine_version) > 0) {
		ERR_PRINT(vformat("KXExtension only compatible with Kelvo version %d.%d.%d or later: %s, but your Kelvo version is %d.%d.%d", minimum[0], minimum[1], minimum[2], p_path, VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH));
		return ERR_INVALID_DATA;
	}

	if (config->has_section_key("configuration", "compatibility_maximum")) {
		const String text = config->get_value("configuration", "compatibility_maximum").stringify();
		const Vector<int64_t> pieces = version_pieces(text);
		int64_t maximum[3];
		for (int i = 0; i < 3; i++) {
			maximum[i] = (i < pieces.size() && pieces[i] >= 0) ? pieces[i] : 9999;
		}
		if (compare_versions(engine_version, maximum) > 0) {
			ERR_PRINT(vformat("KXExtension only compatible with Kelvo version %s or earlier: %s, but your Kelvo version is %d.%d.%d", text, p_path, VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH));
			return ERR_INVALID_DATA;
		}
	}

	library_path = find_extension_library(p_path, config, p_has_feature);
	if (library_path.is_empty()) {
		const String os_name = OS::get_singleton() ? OS::get_singleton()->get_name().to_lower() : String();
		ERR_PRINT(vformat("No KXExtension library found for current OS and architecture (%s) in configuration file: %s", os_name + ".x86_64", p_path));
		return ERR_FILE_NOT_FOUND;
	}

	library_dependencies = find_extension_dependencies(p_path, config, p_has_feature);

	if (config->has_section("icons")) {
		List<String> keys;
		config->get_section_keys("icons", &keys);
		for (const String &key : keys) {
			class_icon_paths[key] = resolve_path(p_path, config->get_value("icons", key).stringify());
		}
	}
	return OK;
}

String KXExtensionLibraryLoader::find_extension_library(const String &p_path, const Ref<ConfigFile> &p_config, FeaturePredicate p_has_feature) {
	if (p_config->has_section("libraries")) {
		String best_path;
		int best_count = 0;
		List<String> keys;
		p_config->get_section_keys("libraries", &keys);
		for (const String &key : keys) {
			const Vector<String> pieces = key_pieces(key);
			if (key_matches(pieces, p_has_feature) && pieces.size() > best_count) {
				best_path = p_config->get_value("libraries", key).stringify();
				best_count = pieces.size();
			}
		}
		if (!best_path.is_empty()) {
			return resolve_path(p_path, best_path);
		}
	}

	const String prefix_text = p_config->get_value("configuration", "autodetect_library_prefix", String()).stringify();
	if (prefix_text.is_empty()) {
		return String();
	}
	const String prefix_path = resolve_path(p_path, prefix_text);
	String folder;
	String file_prefix;
	if (DirAccess::dir_exists_absolute(prefix_path)) {
		folder = prefix_path;
	} else if (DirAccess::dir_exists_absolute(prefix_path.get_base_dir())) {
		folder = prefix_path.get_base_dir();
		file_prefix = prefix_path.get_file();
	} else {
		ERR_FAIL_V_MSG(String(), vformat("Error in extension: %s. Could not find folder for automatic detection of libraries files. autodetect_library_prefix=\"%s\"", p_path, prefix_text));
	}

	Ref<DirAccess> dir = DirAccess::open(folder);
	ERR_FAIL_COND_V_MSG(dir.is_null(), String(), vformat("Error in extension: %s. Could not open folder for automatic detection of libraries files. autodetect_library_prefix=\"%s\"", p_path, prefix_text));

	String best_file;
	int best_count = 0;
	dir->list_dir_begin();
	for (String name = dir->get_next(); !name.is_empty(); name = dir->get_next()) {
		if (dir->current_is_dir() || !name.begins_with(file_prefix)) {
			continue;
		}
		String rest = name.substr(file_prefix.length());
		const int dot = rest.rfind(".");
		if (dot >= 0) {
			rest = rest.substr(0, dot + 1);
		}
		Vector<String> pieces = rest.split(".", false);
		bool all = !pieces.is_empty();
		for (const String &piece : pieces) {
			if (!p_has_feature(piece.strip_edges())) {
				all = false;
				break;
			}
		}
		if (all && pieces.size() > best_count) {
			best_file = name;
			best_count = pieces.size();
		}
	}
	dir->list_dir_end();
	return best_file.is_empty() ? String() : folder.path_join(best_file);
}

Vector<KXExtensionLibraryLoader::SharedObject> KXExtensionLibraryLoader::find_extension_dependencies(const String &p_path, const Ref<ConfigFile> &p_config, FeaturePredicate p_has_feature) {
	Vector<SharedObject> dependencies;
	if (!p_config->has_section("dependencies")) {
		return dependencies;
	}
	List<String> keys;
	p_config->get_section_keys("dependencies", &keys);
	for (const String &key : keys) {
		const Vector<String> pieces = key_pieces(key);
		if (!key_matches(pieces, p_has_feature)) {
			continue;
		}
		const Dictionary entries = p_config->get_value("dependencies", key);
		const Array dependency_paths = entries.keys();
		for (int i = 0; i < dependency_paths.size(); i++) {
			const Variant &dependency = dependency_paths[i];
			SharedObject shared;
			shared.path = resolve_path(p_path, dependency.stringify());
			shared.tags = pieces;
			shared.target = entries[dependency].stringify();
			dependencies.push_back(shared);
		}
		break;
	}
	return dependencies;
}

Error KXExtensionLibraryLoader::open_library(const String &p_path) {
	Error err = parse_kxextension_file(p_path);
	if (err != OK) {
		return err;
	}

	String absolute_path = library_path;
	Vector<String> absolute_dependencies;
	if (ProjectSettings::get_singleton()) {
		absolute_path = ProjectSettings::get_singleton()->globalize_path(library_path);
		for (const SharedObject &dependency : library_dependencies) {
			absolute_dependencies.push_back(ProjectSettings::get_singleton()->globalize_path(dependency.path));
		}
	} else {
		for (const SharedObject &dependency : library_dependencies) {
			absolute_dependencies.push_back(dependency.path);
		}
	}

	ERR_FAIL_NULL_V(OS::get_singleton(), ERR_UNAVAILABLE);
	OS::LibraryOpenData data;
	data.resolved_path = &library_path;
	return OS::get_singleton()->open_dynamic_library(absolute_path, library, &data);
}

Error KXExtensionLibraryLoader::initialize(KXExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<KXExtension> &p_extension, KXExtensionInitialization *r_initialization) {
	for (const KeyValue<String, String> &icon : class_icon_paths) {
		p_extension->class_icon_paths[icon.key] = icon.value;
	}

	void *entry_funcptr = nullptr;
	Error err = OS::get_singleton()->get_dynamic_library_symbol_handle(library, entry_symbol, entry_funcptr, false);
	if (err != OK) {
		ERR_PRINT(vformat("KXExtension entry point '%s' not found in library %s.", entry_symbol, library_path));
		return err;
	}

	KXExtensionInitializationFunction entry = reinterpret_cast<KXExtensionInitializationFunction>(entry_funcptr);
	if (entry(p_get_proc_address, p_extension.ptr(), r_initialization)) {
		return OK;
	}
	ERR_PRINT(vformat("KXExtension initialization function '%s' returned an error.", entry_symbol));
	return FAILED;
}

void KXExtensionLibraryLoader::close_library() {
	if (library && OS::get_singleton()) {
		OS::get_singleton()->close_dynamic_library(library);
	}
	library = nullptr;
}

bool KXExtensionLibraryLoader::library_exists() const {
	return FileAccess::exists(resource_path);
}

// Project paths: "res://" and "user://" paths to and from file-system paths,
// and the cache of global script classes in the project data folder.

#include "core/config/project_settings.h"

#include "core/io/config_file.h"
#include "core/io/dir_access.h"
#include "core/io/resource_uid.h"
#include "core/object/script_language.h"
#include "core/os/os.h"

String ProjectSettings::localize_path(const String &p_path) const {
	const String path = p_path.simplify_path();
	if (project_root.is_empty() || (path.is_absolute_path() && !path.begins_with(project_root))) {
		return path;
	}
	// A path with a scheme ("res", "user", "uid", ...) stays as it is.
	const int scheme_end = path.find("://");
	if (scheme_end > 0) {
		bool scheme = true;
		for (int i = 0; i < scheme_end; i++) {
			const char32_t c = path[i];
			if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
				scheme = false;
				break;
			}
		}
		if (scheme) {
			return path;
		}
	}

	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	if (dir.is_valid() && dir->change_dir(path) == OK) {
		// Both end in "/", so a sibling folder whose name merely begins with
		// the project folder's name is not taken for a folder inside it.
		const String current = dir->get_current_dir().replace("\\", "/").path_join("");
		const String root = project_root.path_join("");
		if (current.begins_with(root)) {
			return current.replace_first(root, "res://");
		}
		return path;
	}
	// A file, or nothing: localize the folder part and keep the rest.
	const int sep = path.rfind("/");
	if (sep == -1) {
		return "res://" + path;
	}
	const String parent = localize_path(path.substr(0, sep));
	if (parent.is_empty()) {
		return String();
	}
	const int plus = parent.ends_with("/") ? 1 : 0;
	return parent + path.substr(sep + plus);
}

String ProjectSettings::globalize_path(const String &p_path) const {
	if (p_path.begins_with("res://")) {
		if (!project_root.is_empty()) {
			return p_path.replace("res:/", project_root);
		}
		return p_path.replace("res://", "");
	}
	if (p_path.begins_with("uid://")) {
		ResourceUID *uids = ResourceUID::get_singleton();
		const String path = uids->get_id_path(uids->text_to_id(p_path));
		if (!project_root.is_empty()) {
			return path.replace("res:/", project_root);
		}
		return path.replace("res://", "");
	}
	if (p_path.begins_with("user://")) {
		const OS *os = OS::get_singleton();
		const String data_dir = os ? os->get_user_data_dir() : String();
		if (!data_dir.is_empty()) {
			return p_path.replace("user:/", data_dir);
		}
		return p_path.replace("user://", "");
	}
	return p_path;
}

Array ProjectSettings::get_global_class_list() {
	if (!global_classes_loaded) {
		Ref<ConfigFile> cache;
		cache.instantiate();
		if (cache->load(project_data_path().path_join("global_script_class_cache.cfg")) == OK) {
			cached_global_classes = cache->get_value("", "list", Array());
		} else {
			ERR_PRINT("Could not load global script cache.");
		}
		// Also after a failure: a missing file is reported once.
		global_classes_loaded = true;
	}
	Array typed;
	typed.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (int i = 0; i < cached_global_classes.size(); i++) {
		typed.push_back(cached_global_classes[i]);
	}
	return typed;
}

void ProjectSettings::reload_global_classes() {
	global_classes_loaded = false;
	const Array classes = get_global_class_list();
	for (int i = 0; i < classes.size(); i++) {
		const Dictionary entry = classes[i];
		if (!entry.has("class") || !entry.has("language") || !entry.has("path") || !entry.has("base") || !entry.has("is_abstract") || !entry.has("is_tool")) {
			continue;
		}
		ScriptServer::add_global_class(entry["class"], entry["base"], entry["language"], entry["path"], entry["is_abstract"], entry["is_tool"]);
	}
}

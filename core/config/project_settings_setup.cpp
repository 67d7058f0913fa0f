// Project loading: where start-up finds the project (a main pack, a pack
// beside the executable, or a folder), which settings and override files are
// read, the finishing steps every start-up runs, and mounting further packs.

#include "core/config/project_settings.h"

#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/dir_access_pack.h"
#include "core/io/file_access_pack.h"
#include "core/io/packed_data.h"
#include "core/io/resource_uid.h"
#include "core/os/os.h"

bool ProjectSettings::overrides_allowed() const {
	return !bool(get_setting_with_override("application/config/disable_project_settings_override"));
}

Ref<DirAccess> ProjectSettings::make_pack_dir_access() {
	return memnew(DirAccessPack);
}

bool ProjectSettings::mount_pack(const String &p_path, bool p_replace_files, int p_offset, bool p_main_pack) {
	PackedData *packs = PackedData::get_singleton();
	if (!packs || packs->is_disabled()) {
		return false;
	}
	// The project folder itself is mounted only below, ahead of the first
	// extra pack.
	if (p_path == "res://") {
		return false;
	}
	if (!p_main_pack && !packs_active && !project_root.is_empty()) {
		// A project run from a folder keeps its own files reachable once
		// resource access goes through the packs.
		packs->add_pack_source(memnew(PackedSourceDirectory));
		packs->load_pack("res://", false, 0);
		DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, make_pack_dir_access);
		packs_active = true;
	}
	if (packs->load_pack(p_path, p_replace_files, uint64_t(p_offset)) != OK) {
		return false;
	}
	if (project_ready) {
		// Classes and ids the new pack defines become known at once.
		reload_global_classes();
		if (ResourceUID::get_singleton()) {
			ResourceUID::get_singleton()->load_from_cache(false);
		}
	}
	if (!packs_active) {
		DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, make_pack_dir_access);
		packs_active = true;
	}
	return true;
}

Error ProjectSettings::_setup(const String &p_path, const String &p_main_pack) {
	if (!project_root.is_empty()) {
		project_root = project_root.replace("\\", "/");
		if (project_root.ends_with("/")) {
			project_root = project_root.substr(0, project_root.length() - 1);
		}
	}

	if (!p_main_pack.is_empty()) {
		const bool ok = mount_pack(p_main_pack, false, 0, true);
		if (!ok) {
			ERR_PRINT(vformat("Cannot open resource pack '%s'.", p_main_pack));
			return finish_setup(ERR_CANT_OPEN);
		}
		const Error err = _load_settings_text_or_binary("res://project.kelvo", "res://project.binary");
		if (err == OK && overrides_allowed()) {
			// Only next to the main pack, not inside it.
			_load_settings_text(p_main_pack.get_base_dir().path_join("override.cfg"));
		}
		return finish_setup(err);
	}

	const OS *os = OS::get_singleton();
	const String exec_path = os ? os->get_executable_path() : String();
	if (!exec_path.is_empty()) {
		const String exec_dir = exec_path.get_base_dir();
		const String exec_filename = exec_path.get_file();
		const String exec_basename = exec_filename.get_basename();
		const String bundle_path = os->get_bundle_resources_path();

		Vector<String> candidates;
		candidates.push_back(exec_path); // A pack appended to the executable.
		if (!bundle_path.is_empty()) {
			candidates.push_back(bundle_path.path_join(exec_basename + ".pck"));
			candidates.push_back(bundle_path.path_join(exec_filename + ".pck"));
		}
		candidates.push_back(exec_dir.path_join(exec_basename + ".pck"));
		candidates.push_back(exec_dir.path_join(exec_filename + ".pck"));
		candidates.push_back(exec_basename + ".pck");
		candidates.push_back(exec_filename + ".pck");
		for (const String &candidate : candidates) {
			if (!mount_pack(candidate, false, 0, true)) {
				continue;
			}
			const Error err = _load_settings_text_or_binary("res://project.kelvo", "res://project.binary");
			if (err == OK && overrides_allowed()) {
				_load_settings_text("res://override.cfg");
				_load_settings_text(exec_dir.path_join("override.cfg"));
			}
			return finish_setup(err);
		}
	}

	if (!project_root.is_empty()) {
		const Error err = _load_settings_text_or_binary("res://project.kelvo", "res://project.binary");
		if (err == OK && overrides_allowed()) {
			_load_settings_text("res://override.cfg");
		}
		return finish_setup(err);
	}

	// Bundle resources as the project folder; platforms without bundles skip it.
	const String bundle_path = os ? os->get_bundle_resources_path() : String();
	if (!bundle_path.is_empty()) {
		project_root = bundle_path;
		if (project_root.ends_with("/")) {
			project_root = project_root.substr(0, project_root.length() - 1);
		}
		Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
		if (d.is_null()) {
			ERR_PRINT(vformat("Cannot create DirAccess for path '%s'.", project_root));
			return finish_setup(ERR_CANT_CREATE);
		}
		d->change_dir(project_root);
		const Error err = _load_settings_text_or_binary(project_root.path_join("project.kelvo"), project_root.path_join("project.binary"));
		if (err == OK) {
			if (overrides_allowed()) {
				_load_settings_text(project_root.path_join("override.cfg"));
			}
			return finish_setup(OK);
		}
	}

	Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	if (d.is_null()) {
		ERR_PRINT(vformat("Cannot create DirAccess for path '%s'.", p_path));
		return finish_setup(ERR_CANT_CREATE);
	}
	d->change_dir(p_path);
	const String current_dir = d->get_current_dir();
	project_root = current_dir.replace("\\", "/");
	const Error err = _load_settings_text_or_binary(current_dir.path_join("project.kelvo"), current_dir.path_join("project.binary"));
	if (err == OK) {
		if (overrides_allowed()) {
			_load_settings_text(current_dir.path_join("override.cfg"));
		}
		if (project_root.ends_with("/")) {
			project_root = project_root.substr(0, project_root.length() - 1);
		}
	}
	return finish_setup(err);
}

Error ProjectSettings::finish_setup(Error p_result) {
	if (p_result == OK && overrides_allowed()) {
		const String custom_override = get_setting_with_override("application/config/project_settings_override");
		if (!custom_override.is_empty()) {
			_load_settings_text(custom_override);
		}
	}
	data_dir_name = bool(get_setting_with_override("application/config/use_hidden_project_data_directory")) ? ".kelvo" : "kelvo";

	Compression::zstd_long_distance_matching = bool(get_setting_with_override("compression/formats/zstd/long_distance_matching"));
	Compression::zstd_compression_level = int(get_setting_with_override("compression/formats/zstd/compression_level"));
	Compression::zstd_window_log_size = int(get_setting_with_override("compression/formats/zstd/window_log_size"));
	Compression::zlib_compression_level = int(get_setting_with_override("compression/formats/zlib/compression_level"));
	Compression::gzip_compression_level = int(get_setting_with_override("compression/formats/gzip/compression_level"));

	project_ready = p_result == OK;
	return p_result;
}

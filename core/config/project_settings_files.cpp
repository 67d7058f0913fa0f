// The project settings files: the binary "project.binary" ("ECFG"), the text
// project file "project.kelvo" and the override files, how they are read into
// the store and how the store writes them back.

#include "core/config/project_settings.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/templates/rb_map.h"
#include "core/variant/variant_parser.h"

namespace {

// Files are written beside their target and renamed over it on success, so
// a failed save leaves the existing file untouched.
String sibling_path(const String &p_path) {
	return p_path + ".tmp";
}

Error replace_with_sibling(const String &p_sibling, const String &p_path) {
	Ref<DirAccess> dir = DirAccess::create_for_path(p_path);
	ERR_FAIL_COND_V(dir.is_null(), ERR_CANT_CREATE);
	if (dir->file_exists(p_path)) {
		dir->remove(p_path);
	}
	return dir->rename(p_sibling, p_path);
}

void discard_sibling(const String &p_sibling) {
	Ref<DirAccess> dir = DirAccess::create_for_path(p_sibling);
	if (dir.is_valid()) {
		dir->remove(p_sibling);
	}
}

// Closes a written sibling file and puts it in place of the target, or drops
// it when any write failed.
Error finish_sibling(Ref<FileAccess> &r_file, bool p_written, const String &p_sibling, const String &p_path) {
	r_file->flush();
	p_written &= r_file->get_error() == OK;
	r_file.unref();
	if (!p_written) {
		discard_sibling(p_sibling);
		ERR_FAIL_V_MSG(ERR_FILE_CANT_WRITE, vformat("Couldn't write project settings to '%s'.", p_path));
	}
	return replace_with_sibling(p_sibling, p_path);
}

} // namespace

struct ProjectSettings::SaveLayout {
	RBMap<String, List<String>> categories;
	const HashMap<String, Variant> *custom = nullptr;
	String features;
};

Error ProjectSettings::_load_settings_binary(const String &p_path) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err != OK) {
		return err;
	}
	return _load_settings_binary_from(f);
}

Error ProjectSettings::_load_settings_binary_from(const Ref<FileAccess> &f) {
	Error err = OK;
	uint8_t hdr[4] = {};
	f->get_buffer(hdr, 4);
	ERR_FAIL_COND_V_MSG((hdr[0] != 'E' || hdr[1] != 'C' || hdr[2] != 'F' || hdr[3] != 'G'), ERR_FILE_CORRUPT, "Corrupted header in binary project.binary (not ECFG).");

	const uint64_t length = f->get_length();
	// Every length read from the file must fit in what is left of it.
	const auto bytes_left = [&f, length]() { return length - f->get_position(); };
	ERR_FAIL_COND_V_MSG(bytes_left() < 4, ERR_FILE_CORRUPT, "Truncated binary project.binary.");
	const uint32_t count = f->get_32();
	for (uint32_t i = 0; i < count; i++) {
		ERR_FAIL_COND_V_MSG(bytes_left() < 4, ERR_FILE_CORRUPT, "Truncated binary project.binary.");
		const uint32_t key_length = f->get_32();
		ERR_FAIL_COND_V_MSG(key_length > bytes_left(), ERR_FILE_CORRUPT, "Truncated binary project.binary.");
		CharString key_bytes;
		key_bytes.resize(int(key_length) + 1);
		f->get_buffer(reinterpret_cast<uint8_t *>(key_bytes.ptrw()), key_length);
		key_bytes.ptrw()[key_length] = 0;
		const String key = String::from_utf8(key_bytes.ptr(), int(key_length));

		ERR_FAIL_COND_V_MSG(bytes_left() < 4, ERR_FILE_CORRUPT, "Truncated binary project.binary.");
		const uint32_t value_length = f->get_32();
		ERR_FAIL_COND_V_MSG(value_length > bytes_left(), ERR_FILE_CORRUPT, "Truncated binary project.binary.");
		Vector<uint8_t> value_bytes;
		value_bytes.resize(value_length);
		f->get_buffer(value_bytes.ptrw(), value_length);

		Variant value;
		err = decode_variant(value, value_bytes.ptr(), int(value_length), nullptr, true);
		ERR_CONTINUE_MSG(err != OK, vformat("Error decoding property: '%s'.", key));
		set(key, value);
	}
	return OK;
}

Error ProjectSettings::_load_settings_text(const String &p_path) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return ERR_FILE_NOT_FOUND;
	}
	VariantParser::StreamFile stream;
	stream.f = f;

	String section;
	int config_version = 0;
	int lines = 0;
	while (true) {
		String assign;
		Variant value;
		VariantParser::Tag next_tag;
		String error_text;
		err = VariantParser::parse_tag_assign_eof(&stream, lines, error_text, next_tag, assign, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			_convert_to_last_version(config_version);
			return OK;
		}
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Error parsing '%s' at line %d: %s File might be corrupted.", p_path, lines, error_text));
		if (!assign.is_empty()) {
			if (section.is_empty() && assign == "config_version") {
				config_version = value;
				ERR_FAIL_COND_V_MSG(config_version > CONFIG_VERSION, ERR_FILE_CANT_OPEN, vformat("Can't open project at '%s', its `config_version` (%d) is from a more recent and incompatible version of the engine. Expected config version: %d.", p_path, config_version, CONFIG_VERSION));
			} else if (section.is_empty()) {
				set(assign, value);
			} else {
				set(section + "/" + assign, value);
			}
		} else if (!next_tag.name.is_empty()) {
			section = next_tag.name;
		}
	}
}

void ProjectSettings::_convert_to_last_version(int p_from_version) {
	if (p_from_version <= 3) {
		// Input actions were plain event lists; they become {deadzone, events}.
		MutexLock lock(settings_lock);
		for (KeyValue<StringName, SettingEntry> &kv : props) {
			if (!String(kv.key).begins_with("input/") || kv.value.value.get_type() != Variant::ARRAY) {
				continue;
			}
			Dictionary action;
			action["deadzone"] = 0.5;
			action["events"] = kv.value.value;
			kv.value.value = action;
		}
	} else if (has_setting("application/boot_splash/fullsize")) {
		const bool fullsize = get_setting("application/boot_splash/fullsize");
		set("application/boot_splash/stretch_mode", fullsize ? 1 : 0);
		set("application/boot_splash/fullsize", Variant());
	}
	if (has_setting("editor/script/search_in_file_extensions")) {
		set(String("editor_overrides/") + "text_editor/behavior/general/find_in_file_extensions", get_setting("editor/script/search_in_file_extensions"));
		set("editor/script/search_in_file_extensions", Variant());
	}
}

Error ProjectSettings::_load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path) {
	Error err = _load_settings_binary(p_bin_path);
	if (err == OK) {
		return OK;
	}
	if (err != ERR_FILE_NOT_FOUND) {
		ERR_PRINT(vformat("Couldn't load file '%s', error code %d.", p_bin_path, int(err)));
	}
	err = _load_settings_text(p_text_path);
	if (err != OK) {
		if (err != ERR_FILE_NOT_FOUND) {
			ERR_PRINT(vformat("Couldn't load file '%s', error code %d.", p_text_path, int(err)));
		}
		return err;
	}
	// Projects made with engine version 4.5 or older parent mesh instances to
	// their skeletons by default.
	const PackedStringArray features = get_setting("application/config/features");
	for (const String &feature : features) {
		if (feature.find(".") == -1) {
			continue;
		}
		const Vector<String> version = feature.split(".");
		if (version.size() == 2) {
			if (version[0].to_int() == 4 && version[1].to_int() <= 5) {
				set("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d", true);
			}
			break;
		}
	}
	return OK;
}

Error ProjectSettings::save() {
	return save_custom(project_root.path_join("project.kelvo"));
}

Error ProjectSettings::save_custom(const String &p_path, const HashMap<String, Variant> &p_custom, const Vector<String> &p_custom_features) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Project settings save path cannot be empty.");

	RBSet<ListingEntry> entries;
	{
		MutexLock lock(settings_lock);
		for (const KeyValue<StringName, SettingEntry> &kv : props) {
			const String name = kv.key;
			if (p_custom.has(name) || kv.value.value.deep_equal(kv.value.initial, 0, true)) {
				continue;
			}
			entries.insert(ListingEntry{ name, kv.value.value.get_type(), kv.value.order, PROPERTY_USAGE_DEFAULT });
		}
		for (const KeyValue<String, Variant> &kv : p_custom) {
			const SettingEntry *existing = props.getptr(kv.key);
			entries.insert(ListingEntry{ kv.key, kv.value.get_type(), existing ? existing->order : CUSTOM_VALUE_ORDER, PROPERTY_USAGE_STORAGE });
		}
	}

	SaveLayout layout;
	layout.custom = &p_custom;
	RBMap<String, List<String>> &categories = layout.categories;
	for (const RBSet<ListingEntry>::Element *E = entries.front(); E; E = E->next()) {
		const String &key = E->get().name;
		const int slash = key.find("/");
		if (slash == -1) {
			categories[String()].push_back(key);
		} else {
			categories[key.substr(0, slash)].push_back(key.substr(slash + 1));
		}
	}

	for (int i = 0; i < p_custom_features.size(); i++) {
		if (i > 0) {
			layout.features += ",";
		}
		layout.features += p_custom_features[i].strip_edges().replace("\"", "");
	}

	if (p_path.ends_with(".kelvo") || p_path.ends_with("override.cfg")) {
		return _save_settings_text(p_path, layout);
	}
	if (p_path.ends_with(".binary")) {
		return _save_settings_binary(p_path, layout);
	}
	ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("Unknown config file format: '%s'.", p_path));
}

// The value saved for a key: the custom value, else the stored one.
static Variant saved_value(ProjectSettings *p_settings, const String &p_key, const HashMap<String, Variant> &p_custom) {
	const Variant *custom = p_custom.getptr(p_key);
	return custom ? *custom : p_settings->get(p_key);
}

Error ProjectSettings::_save_settings_text(const String &p_path, const SaveLayout &p_layout) {
	const String sibling = sibling_path(p_path);
	Error err;
	Ref<FileAccess> file = FileAccess::open(sibling, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't save project.kelvo - %s.", p_path));

	bool written = true;
	written &= file->store_line("; Engine configuration file.");
	written &= file->store_line("; It's best edited using the editor UI and not directly,");
	written &= file->store_line("; since the parameters that go here are not all obvious.");
	written &= file->store_line(";");
	written &= file->store_line("; Format:");
	written &= file->store_line(";   [section] ; section goes between []");
	written &= file->store_line(";   param=value ; assign values to parameters");
	written &= file->store_line("");
	written &= file->store_string("config_version=" + String::num_int64(CONFIG_VERSION) + "\n");
	if (!p_layout.features.is_empty()) {
		written &= file->store_string("custom_features=\"" + p_layout.features + "\"\n");
	}
	written &= file->store_string("\n");

	bool first = true;
	for (const RBMap<String, List<String>>::Element *category = p_layout.categories.front(); category; category = category->next()) {
		if (!first) {
			written &= file->store_string("\n");
		}
		first = false;
		if (!category->key().is_empty()) {
			written &= file->store_string("[" + category->key() + "]\n\n");
		}
		for (const String &name : category->value()) {
			const String key = category->key().is_empty() ? name : category->key() + "/" + name;
			String value_text;
			VariantWriter::write_to_string(saved_value(this, key, *p_layout.custom), value_text, true, nullptr, nullptr, true);
			written &= file->store_string(quote_config_key(name) + "=" + value_text + "\n");
		}
	}
	return finish_sibling(file, written, sibling, p_path);
}

Error ProjectSettings::_save_settings_binary(const String &p_path, const SaveLayout &p_layout) {
	const String sibling = sibling_path(p_path);
	Error err;
	Ref<FileAccess> file = FileAccess::open(sibling, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't save project.binary at '%s'.", p_path));

	bool written = file->store_buffer(reinterpret_cast<const uint8_t *>("ECFG"), 4);
	uint32_t count = 0;
	for (const RBMap<String, List<String>>::Element *category = p_layout.categories.front(); category; category = category->next()) {
		count += uint32_t(category->value().size());
	}
	// Encodes a value and writes its length and bytes.
	const auto store_value = [&file, &written](const Variant &p_value, bool p_full_objects) -> Error {
		int len = 0;
		Error encode_err = encode_variant(p_value, nullptr, len, p_full_objects);
		if (encode_err != OK) {
			return encode_err;
		}
		Vector<uint8_t> buffer;
		buffer.resize(len);
		encode_err = encode_variant(p_value, buffer.ptrw(), len, p_full_objects);
		if (encode_err != OK) {
			return encode_err;
		}
		written &= file->store_32(uint32_t(len));
		written &= file->store_buffer(buffer.ptr(), uint64_t(len));
		return OK;
	};

	if (!p_layout.features.is_empty()) {
		written &= file->store_32(count + 1);
		written &= file->store_pascal_string("_custom_features");
		err = store_value(p_layout.features, false);
		if (err != OK) {
			file.unref();
			discard_sibling(sibling);
		}
		ERR_FAIL_COND_V(err != OK, err);
	} else {
		written &= file->store_32(count);
	}

	for (const RBMap<String, List<String>>::Element *category = p_layout.categories.front(); category; category = category->next()) {
		for (const String &name : category->value()) {
			const String key = category->key().is_empty() ? name : category->key() + "/" + name;
			written &= file->store_pascal_string(key);
			err = store_value(saved_value(this, key, *p_layout.custom), true);
			if (err != OK) {
				file.unref();
				discard_sibling(sibling);
			}
			ERR_FAIL_COND_V_MSG(err != OK, ERR_INVALID_DATA, "Error when trying to encode Variant.");
		}
	}
	return finish_sibling(file, written, sibling, p_path);
}

#include "core/io/config_file.h"

#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/string/string_builder.h"

void ConfigFile::set_value(const String &p_section, const String &p_key, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		HashMap<String, Variant> *section = values.getptr(p_section);
		if (section == nullptr) {
			return;
		}
		section->erase(p_key);
		if (section->is_empty()) {
			values.erase(p_section);
		}
		return;
	}
	if (!values.has(p_section)) {
		// The top-level section always comes first.
		values.insert(p_section, HashMap<String, Variant>(), p_section.is_empty());
	}
	values[p_section][p_key] = p_value;
}

Variant ConfigFile::get_value(const String &p_section, const String &p_key, const Variant &p_default) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	const Variant *value = section ? section->getptr(p_key) : nullptr;
	if (value == nullptr) {
		ERR_FAIL_COND_V_MSG(p_default.get_type() == Variant::NIL, Variant(), vformat("Couldn't find the given section \"%s\" and key \"%s\", and no default was given.", p_section, p_key));
		return p_default;
	}
	return *value;
}

bool ConfigFile::has_section_key(const String &p_section, const String &p_key) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	return section && section->has(p_key);
}

void ConfigFile::get_sections(List<String> *r_sections) const {
	for (const KeyValue<String, HashMap<String, Variant>> &section : values) {
		r_sections->push_back(section.key);
	}
}

void ConfigFile::get_section_keys(const String &p_section, List<String> *r_keys) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	ERR_FAIL_COND_MSG(section == nullptr, vformat("Cannot get keys from nonexistent section \"%s\".", p_section));
	for (const KeyValue<String, Variant> &key : *section) {
		r_keys->push_back(key.key);
	}
}

PackedStringArray ConfigFile::_get_sections() const {
	PackedStringArray names;
	for (const KeyValue<String, HashMap<String, Variant>> &section : values) {
		names.push_back(section.key);
	}
	return names;
}

PackedStringArray ConfigFile::_get_section_keys(const String &p_section) const {
	PackedStringArray keys;
	const HashMap<String, Variant> *section = values.getptr(p_section);
	ERR_FAIL_COND_V_MSG(section == nullptr, keys, vformat("Cannot get keys from nonexistent section \"%s\".", p_section));
	for (const KeyValue<String, Variant> &key : *section) {
		keys.push_back(key.key);
	}
	return keys;
}

void ConfigFile::erase_section(const String &p_section) {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot erase nonexistent section \"%s\".", p_section));
	values.erase(p_section);
}

void ConfigFile::erase_section_key(const String &p_section, const String &p_key) {
	HashMap<String, Variant> *section = values.getptr(p_section);
	ERR_FAIL_COND_MSG(section == nullptr, vformat("Cannot erase key \"%s\" from nonexistent section \"%s\".", p_key, p_section));
	ERR_FAIL_COND_MSG(!section->has(p_key), vformat("Cannot erase nonexistent key \"%s\" from section \"%s\".", p_key, p_section));
	section->erase(p_key);
	if (section->is_empty()) {
		values.erase(p_section);
	}
}

String ConfigFile::encode_to_text() const {
	StringBuilder text;
	bool first = true;
	for (const KeyValue<String, HashMap<String, Variant>> &section : values) {
		if (!first) {
			text.append_c_string("\n");
		}
		first = false;
		if (!section.key.is_empty()) {
			text.append_string("[" + section.key.replace("]", "\\]") + "]\n\n");
		}
		for (const KeyValue<String, Variant> &entry : section.value) {
			String value_text;
			VariantWriter::write_to_string(entry.value, value_text, true);
			text.append_string(quote_config_key(entry.key) + "=" + value_text + "\n");
		}
	}
	return text.as_string();
}

Error ConfigFile::_parse(const String &p_path, VariantParser::Stream *p_stream) {
	String section;
	int line = 0;
	while (true) {
		String assign;
		Variant value;
		VariantParser::Tag tag;
		String error_text;
		const Error err = VariantParser::parse_tag_assign_eof(p_stream, line, error_text, tag, assign, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			return OK;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ConfigFile parse error at %s:%d: %s.", p_path, line, error_text));
			return err;
		}
		if (!assign.is_empty()) {
			set_value(section, assign, value);
		} else if (!tag.name.is_empty()) {
			section = tag.name.replace("\\]", "]");
		}
	}
}

Error ConfigFile::parse(const String &p_data) {
	VariantParser::StreamString stream;
	stream.s = p_data;
	return _parse("<string>", &stream);
}

Error ConfigFile::_internal_load(const String &p_path, const Ref<FileAccess> &p_file) {
	VariantParser::StreamFile stream;
	stream.f = p_file;
	return _parse(p_path, &stream);
}

void ConfigFile::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_value", "section", "key", "value"), &ConfigFile::set_value);
	ClassDB::bind_method(D_METHOD("get_value", "section", "key", "default"), &ConfigFile::get_value, DEFVAL(Variant()));
	ClassDB::bind_method(D_METHOD("has_section", "section"), &ConfigFile::has_section);
	ClassDB::bind_method(D_METHOD("has_section_key", "section", "key"), &ConfigFile::has_section_key);
	ClassDB::bind_method(D_METHOD("get_sections"), &ConfigFile::_get_sections);
	ClassDB::bind_method(D_METHOD("get_section_keys", "section"), &ConfigFile::_get_section_keys);
	ClassDB::bind_method(D_METHOD("erase_section", "section"), &ConfigFile::erase_section);
	ClassDB::bind_method(D_METHOD("erase_section_key", "section", "key"), &ConfigFile::erase_section_key);
	ClassDB::bind_method(D_METHOD("load", "path"), &ConfigFile::load);
	ClassDB::bind_method(D_METHOD("parse", "data"), &ConfigFile::parse);
	ClassDB::bind_method(D_METHOD("save", "path"), &ConfigFile::save);
	ClassDB::bind_method(D_METHOD("encode_to_text"), &ConfigFile::encode_to_text);
	ClassDB::bind_method(D_METHOD("load_encrypted", "path", "key"), &ConfigFile::load_encrypted);
	ClassDB::bind_method(D_METHOD("load_encrypted_pass", "path", "password"), &ConfigFile::load_encrypted_pass);
	ClassDB::bind_method(D_METHOD("save_encrypted", "path", "key"), &ConfigFile::save_encrypted);
	ClassDB::bind_method(D_METHOD("save_encrypted_pass", "path", "password"), &ConfigFile::save_encrypted_pass);
	ClassDB::bind_method(D_METHOD("clear"), &ConfigFile::clear);
}

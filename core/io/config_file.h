#pragma once

// ConfigFile: named sections of keys with Variant values, in insertion order,
// read from and written to the configuration text format: "[section]"
// headers and key=value lines with values in the Variant text form. The
// section with the empty name holds the keys before any header and always
// comes first. No section is stored empty and no value is stored as Nil.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant_parser.h"

class FileAccess;

class ConfigFile : public RefCounted {
	KXCLASS(ConfigFile, RefCounted);

	HashMap<String, HashMap<String, Variant>> values;

	PackedStringArray _get_sections() const;
	PackedStringArray _get_section_keys(const String &p_section) const;
	Error _parse(const String &p_path, VariantParser::Stream *p_stream);
	Error _internal_load(const String &p_path, const Ref<FileAccess> &p_file);
	Error _internal_save(const Ref<FileAccess> &p_file);
	// Saves to a sibling file, encrypted with the key or the password when
	// one is given, and renames it over p_path once every write succeeded.
	Error _save_to_sibling(const String &p_path, const Vector<uint8_t> *p_key, const String *p_pass);
	Error _load_encrypted(const String &p_path, const Vector<uint8_t> *p_key, const String *p_pass);

protected:
	static void _bind_methods();

public:
	// A Nil value erases the key (and an emptied section).
	void set_value(const String &p_section, const String &p_key, const Variant &p_value);
	Variant get_value(const String &p_section, const String &p_key, const Variant &p_default = Variant()) const;
	bool has_section(const String &p_section) const { return values.has(p_section); }
	bool has_section_key(const String &p_section, const String &p_key) const;
	void get_sections(List<String> *r_sections) const;
	void get_section_keys(const String &p_section, List<String> *r_keys) const;
	void erase_section(const String &p_section);
	void erase_section_key(const String &p_section, const String &p_key);

	// The whole configuration in the text format.
	String encode_to_text() const;

	// Reading merges into the sections already held.
	Error load(const String &p_path);
	Error parse(const String &p_data);
	// Reads an open file through the Variant text parser.
	Error load_from_file(const String &p_path, const Ref<FileAccess> &p_file) { return _internal_load(p_path, p_file); }
	Error save(const String &p_path);
	Error load_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error load_encrypted_pass(const String &p_path, const String &p_pass);
	Error save_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error save_encrypted_pass(const String &p_path, const String &p_pass);

	void clear() { values.clear(); }
};

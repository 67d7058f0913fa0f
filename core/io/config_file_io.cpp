// ConfigFile: reading from and writing to files. Saving writes a sibling
// file and renames it over the target once every write succeeded.

#include "core/io/config_file.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"

Error ConfigFile::load(const String &p_path) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return err;
	}
	return _internal_load(p_path, f);
}

Error ConfigFile::_internal_save(const Ref<FileAccess> &p_file) {
	bool written = true;
	bool first = true;
	for (const KeyValue<String, HashMap<String, Variant>> &section : values) {
		if (!first) {
			written &= p_file->store_string("\n");
		}
		first = false;
		if (!section.key.is_empty()) {
			written &= p_file->store_string("[" + section.key.replace("]", "\\]") + "]\n\n");
		}
		for (const KeyValue<String, Variant> &entry : section.value) {
			String value_text;
			VariantWriter::write_to_string(entry.value, value_text, true);
			written &= p_file->store_string(quote_config_key(entry.key) + "=" + value_text + "\n");
		}
	}
	p_file->flush();
	return written && p_file->get_error() == OK ? OK : ERR_FILE_CANT_WRITE;
}

Error ConfigFile::save(const String &p_path) {
	// A failed write must not leave a cut-down file in place of the old one.
	const String sibling = p_path + ".tmp";
	Error err;
	Ref<FileAccess> f = FileAccess::open(sibling, FileAccess::WRITE, &err);
	if (f.is_null()) {
		return err;
	}
	err = _internal_save(f);
	f.unref();
	Ref<DirAccess> dir = DirAccess::create_for_path(p_path);
	ERR_FAIL_COND_V(dir.is_null(), ERR_CANT_CREATE);
	if (err != OK) {
		dir->remove(sibling);
		ERR_FAIL_V_MSG(err, vformat("Couldn't write configuration file '%s'.", p_path));
	}
	if (dir->file_exists(p_path)) {
		dir->remove(p_path);
	}
	return dir->rename(sibling, p_path);
}

// The encrypted forms need the encrypted file wrapper of the pack service.
Error ConfigFile::load_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Encrypted configuration files are not available.");
}

Error ConfigFile::load_encrypted_pass(const String &p_path, const String &p_pass) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Encrypted configuration files are not available.");
}

Error ConfigFile::save_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Encrypted configuration files are not available.");
}

Error ConfigFile::save_encrypted_pass(const String &p_path, const String &p_pass) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Encrypted configuration files are not available.");
}

// ConfigFile: reading from and writing to files, plain or through the
// encrypted file wrapper. Saving writes a sibling file and renames it over
// the target once every write succeeded.

#include "core/io/config_file.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/file_access_encrypted.h"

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
	return _save_to_sibling(p_path, nullptr, nullptr);
}

Error ConfigFile::_save_to_sibling(const String &p_path, const Vector<uint8_t> *p_key, const String *p_pass) {
	// A failed write must not leave a cut-down file in place of the old one.
	const String sibling = p_path + ".tmp";
	Error err;
	Ref<FileAccess> f = FileAccess::open(sibling, FileAccess::WRITE, &err);
	if (f.is_null()) {
		return err;
	}
	if (p_key || p_pass) {
		Ref<FileAccessEncrypted> encrypted;
		encrypted.instantiate();
		err = p_key ? encrypted->open_and_parse(f, *p_key, FileAccessEncrypted::MODE_WRITE, true) : encrypted->open_and_parse_password(f, *p_pass, FileAccessEncrypted::MODE_WRITE);
		if (err == OK) {
			err = _internal_save(encrypted);
			// The encrypted block is written out when the wrapper closes.
			encrypted->close();
			f->flush();
			if (err == OK && f->get_error() != OK) {
				err = ERR_FILE_CANT_WRITE;
			}
		}
	} else {
		err = _internal_save(f);
	}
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

Error ConfigFile::_load_encrypted(const String &p_path, const Vector<uint8_t> *p_key, const String *p_pass) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return err;
	}
	Ref<FileAccessEncrypted> encrypted;
	encrypted.instantiate();
	err = p_key ? encrypted->open_and_parse(f, *p_key, FileAccessEncrypted::MODE_READ, true) : encrypted->open_and_parse_password(f, *p_pass, FileAccessEncrypted::MODE_READ);
	if (err != OK) {
		return err;
	}
	return _internal_load(p_path, encrypted);
}

Error ConfigFile::load_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	return _load_encrypted(p_path, &p_key, nullptr);
}

Error ConfigFile::load_encrypted_pass(const String &p_path, const String &p_pass) {
	return _load_encrypted(p_path, nullptr, &p_pass);
}

Error ConfigFile::save_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	return _save_to_sibling(p_path, &p_key, nullptr);
}

Error ConfigFile::save_encrypted_pass(const String &p_path, const String &p_pass) {
	return _save_to_sibling(p_path, nullptr, &p_pass);
}

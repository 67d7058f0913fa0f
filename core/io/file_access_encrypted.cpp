#include "core/io/file_access_encrypted.h"

#include "core/crypto/crypto_core.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#include <cstring>

Error FileAccessEncrypted::open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, Mode p_mode, bool p_with_magic, const Vector<uint8_t> &p_iv) {
	ERR_FAIL_COND_V_MSG(file.is_valid(), ERR_ALREADY_IN_USE, vformat("Can't open file while another file from path '%s' is open.", file->get_path_absolute()));
	ERR_FAIL_COND_V(p_key.size() != 32, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);

	pos = 0;
	eof_hit = false;
	with_magic = p_with_magic;

	if (p_mode == MODE_WRITE) {
		if (p_iv.is_empty()) {
			Vector<uint8_t> fresh;
			fresh.resize(16);
			const Error err = CryptoCore::generate_random(fresh.ptrw(), 16);
			ERR_FAIL_COND_V(err != OK, err);
			iv = fresh;
		} else {
			ERR_FAIL_COND_V(p_iv.size() != 16, ERR_INVALID_PARAMETER);
			iv = p_iv;
		}
		data.clear();
		writing = true;
		key = p_key;
		file = p_base;
		return OK;
	}

	writing = false;
	key = p_key;
	if (with_magic) {
		const uint32_t magic = p_base->get_32();
		ERR_FAIL_COND_V(magic != 0x4345584B, ERR_FILE_UNRECOGNIZED);
	}

	uint8_t md5d[16] = {};
	p_base->get_buffer(md5d, 16);
	length = p_base->get_64();
	Vector<uint8_t> read_iv;
	read_iv.resize_zeroed(16);
	p_base->get_buffer(read_iv.ptrw(), 16);
	iv = read_iv;
	base = p_base->get_position();

	// The length comes from the file: it is compared with the bytes left in
	// 64 bits, so neither the sum nor the rounding below can wrap.
	const uint64_t file_length = p_base->get_length();
	if (base > file_length || length > file_length - base) {
		print_error_full(__FUNCTION__, __FILE__, __LINE__, "Condition \"p_base->get_length() < base + length\" is true. Returning: ERR_FILE_CORRUPT", "");
		return ERR_FILE_CORRUPT;
	}
	const uint64_t ds = length % 16 ? length + 16 - length % 16 : length;
	ERR_FAIL_COND_V(data.resize((int64_t)ds) != OK, ERR_OUT_OF_MEMORY);
	const uint64_t blen = ds ? p_base->get_buffer(data.ptrw(), ds) : 0;
	if (blen != ds) {
		data.clear();
	}
	ERR_FAIL_COND_V(blen != ds, ERR_FILE_CORRUPT);

	if (ds > 0) {
		// A cipher failure has printed its own report; the digest decides.
		CryptoCore::decrypt_cfb(data.ptr(), data.ptrw(), ds, key.ptr(), 32, iv.ptr());
	}
	data.resize((int64_t)length);

	unsigned char hash[16];
	ERR_FAIL_COND_V(CryptoCore::md5(data.ptr(), data.size(), hash) != OK, ERR_BUG);
	if (memcmp(hash, md5d, 16) != 0) {
		data.clear();
		print_error_full(__FUNCTION__, __FILE__, __LINE__, "Condition \"String::md5(hash) != String::md5(md5d)\" is true. Returning: ERR_FILE_CORRUPT", "The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, or that the provided decryption key is invalid.");
		return ERR_FILE_CORRUPT;
	}

	file = p_base;
	return OK;
}

Error FileAccessEncrypted::open_and_parse_password(Ref<FileAccess> p_base, const String &p_key, Mode p_mode) {
	const String cs = p_key.md5_text();
	ERR_FAIL_COND_V(cs.length() != 32, ERR_INVALID_PARAMETER);
	Vector<uint8_t> key_md5;
	key_md5.resize(32);
	for (int i = 0; i < 32; i++) {
		key_md5.write[i] = (uint8_t)cs[i];
	}
	return open_and_parse(p_base, key_md5, p_mode);
}

void FileAccessEncrypted::_close() {
	if (file.is_null()) {
		return;
	}
	if (writing) {
		unsigned char hash[16];
		ERR_FAIL_COND(CryptoCore::md5(data.ptr(), data.size(), hash) != OK);

		const uint64_t len = data.size();
		const uint64_t padded = len % 16 ? len + 16 - len % 16 : len;
		Vector<uint8_t> compressed;
		ERR_FAIL_COND(compressed.resize_zeroed((int64_t)padded) != OK);
		if (len > 0) {
			memcpy(compressed.ptrw(), data.ptr(), len);
		}
		if (padded > 0) {
			const Error err = CryptoCore::encrypt_cfb(compressed.ptr(), compressed.ptrw(), padded, key.ptr(), 32, iv.ptr());
			ERR_FAIL_COND_MSG(err, "Error encrypting file data: " + String::num_int64(err));
		}

		if (with_magic) {
			file->store_32(ENCRYPTED_HEADER_MAGIC);
		}
		file->store_buffer(hash, 16);
		file->store_64(len);
		file->store_buffer(iv.ptr(), 16);
		if (padded > 0) {
			file->store_buffer(compressed.ptr(), padded);
		}
		data.clear();
	}
	file.unref();
}

String FileAccessEncrypted::get_path() const {
	return file.is_valid() ? file->get_path() : String();
}

String FileAccessEncrypted::get_path_absolute() const {
	return file.is_valid() ? file->get_path_absolute() : String();
}

void FileAccessEncrypted::seek(uint64_t p_position) {
	pos = p_position > (uint64_t)data.size() ? (uint64_t)data.size() : p_position;
	eof_hit = false;
}

void FileAccessEncrypted::seek_end(int64_t p_position) {
	seek(data.size() + p_position);
}

uint64_t FileAccessEncrypted::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(writing, -1, "File has not been opened in read mode.");
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, -1);
	const uint64_t left = (uint64_t)data.size() - pos;
	const uint64_t to_copy = p_length < left ? p_length : left;
	if (to_copy > 0) {
		memcpy(p_dst, data.ptr() + pos, to_copy);
	}
	pos += to_copy;
	if (to_copy < p_length) {
		eof_hit = true;
	}
	return to_copy;
}

bool FileAccessEncrypted::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	if (p_length == 0) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);
	// A length that would carry the end past what a vector can hold cannot be
	// stored (and must not wrap into a small size).
	if (p_length > (uint64_t)INT64_MAX - pos) {
		return false;
	}
	if (pos + p_length >= (uint64_t)data.size()) {
		ERR_FAIL_COND_V(data.resize(pos + p_length) != OK, false);
	}
	memcpy(data.ptrw() + pos, p_src, p_length);
	pos += p_length;
	return true;
}

void FileAccessEncrypted::flush() {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
	// Everything goes out on close.
}

bool FileAccessEncrypted::file_exists(const String &p_name) {
	Error err = OK;
	Ref<FileAccess> fa = FileAccess::open(p_name, FileAccess::READ, &err);
	return err == OK && fa.is_valid();
}

uint64_t FileAccessEncrypted::_get_modified_time(const String &p_file) {
	return file.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessEncrypted::_get_access_time(const String &p_file) {
	return file.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessEncrypted::_get_size(const String &p_file) {
	return file.is_valid() ? FileAccess::get_size(p_file) : -1;
}

uint32_t FileAccessEncrypted::_get_unix_permissions(const String &p_file) {
	return file.is_valid() ? FileAccess::get_unix_permissions(p_file) : 0;
}

Error FileAccessEncrypted::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return file.is_valid() ? FileAccess::set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessEncrypted::_get_hidden_attribute(const String &p_file) {
	return file.is_valid() ? FileAccess::get_hidden_attribute(p_file) : false;
}

Error FileAccessEncrypted::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return file.is_valid() ? FileAccess::set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessEncrypted::_get_read_only_attribute(const String &p_file) {
	return file.is_valid() ? FileAccess::get_read_only_attribute(p_file) : false;
}

Error FileAccessEncrypted::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return file.is_valid() ? FileAccess::set_read_only_attribute(p_file, p_ro) : FAILED;
}

Ref<FileAccess> FileAccess::open_encrypted(const String &p_path, int p_mode_flags, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv) {
	Ref<FileAccess> f = _open(p_path, p_mode_flags);
	if (f.is_null()) {
		return f;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	const Error err = fae->open_and_parse(f, p_key, p_mode_flags == WRITE ? FileAccessEncrypted::MODE_WRITE : FileAccessEncrypted::MODE_READ, true, p_iv);
	last_open_error = err;
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fae;
}

Ref<FileAccess> FileAccess::open_encrypted_with_pass(const String &p_path, int p_mode_flags, const String &p_pass) {
	Ref<FileAccess> f = _open(p_path, p_mode_flags);
	if (f.is_null()) {
		return f;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	const Error err = fae->open_and_parse_password(f, p_pass, p_mode_flags == WRITE ? FileAccessEncrypted::MODE_WRITE : FileAccessEncrypted::MODE_READ);
	last_open_error = err;
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fae;
}

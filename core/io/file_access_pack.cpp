#include "core/io/file_access_pack.h"

#include "core/io/file_access_encrypted.h"
#include "core/io/pack_key.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

FileAccessPack::FileAccessPack(const String &p_path, const PackEntry &p_file) :
		pf(p_file), path(p_path) {
	Error err = OK;
	if (pf.bundle) {
		// A sparse member lives in its own file under the real resource
		// folder, named by its path (hashed with the salt when there is one).
		const String simplified_path = p_path.simplify_path();
		const String member = pf.name_salt.is_empty() ? simplified_path : "res://" + (simplified_path + pf.name_salt).sha256_text();
		f = FileAccess::open(member, FileAccess::READ | FileAccess::BYPASS_PACK, &err);
		ERR_FAIL_COND_MSG(err != OK, vformat("Can't open pack-referenced file \"%s\" from sparse pack \"%s\" due to error \"%s\".", simplified_path, pf.pack, error_names[err]));
		off = 0;
	} else {
		f = FileAccess::open(pf.pack, FileAccess::READ, &err);
		ERR_FAIL_COND_MSG(err != OK, vformat("Can't open pack-referenced file \"%s\" from pack \"%s\" due to error \"%s\".", p_path, pf.pack, error_names[err]));
		f->seek(pf.offset);
		off = pf.offset;
	}

	if (pf.encrypted) {
		Ref<FileAccessEncrypted> fae;
		fae.instantiate();
		if (fae.is_null()) {
			f.unref();
		}
		ERR_FAIL_COND_MSG(fae.is_null(), vformat("Can't open encrypted pack-referenced file \"%s\" from pack \"%s\".", p_path, pf.pack));
		err = fae->open_and_parse(f, get_pack_key(), FileAccessEncrypted::MODE_READ, false);
		if (err != OK) {
			f.unref();
		}
		ERR_FAIL_COND_MSG(err != OK, vformat("Can't open encrypted pack-referenced file \"%s\" from pack \"%s\" due to error \"%s\".", p_path, pf.pack, error_names[err]));
		f = fae;
		off = 0;
	}
	pos = 0;
	eof = false;
}

Error FileAccessPack::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Can't open pack-referenced file.");
}

bool FileAccessPack::is_open() const {
	return f.is_valid() && f->is_open();
}

void FileAccessPack::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	eof = pf.size < p_position;
	f->seek(off + p_position);
	pos = p_position;
}

void FileAccessPack::seek_end(int64_t p_position) {
	seek(pf.size + p_position);
}

uint64_t FileAccessPack::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), -1, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	if (eof) {
		return 0;
	}
	uint64_t to_read = p_length;
	const uint64_t left = pos < pf.size ? pf.size - pos : 0;
	if (to_read > left) {
		eof = true;
		to_read = left;
	}
	if (to_read == 0) {
		return 0;
	}
	// The window may promise more than the pack holds (a pack cut short):
	// only what was really read counts.
	uint64_t got = f->get_buffer(p_dst, to_read);
	if (got > to_read) {
		got = 0;
	}
	if (got < to_read) {
		eof = true;
	}
	pos += got;
	return got;
}

void FileAccessPack::set_big_endian(bool p_big_endian) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	FileAccess::set_big_endian(p_big_endian);
	f->set_big_endian(p_big_endian);
}

void FileAccessPack::flush() {
	ERR_FAIL();
}

bool FileAccessPack::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_V(false);
}

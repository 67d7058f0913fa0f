// The resource pack reader: recognises a pack (alone or appended to a file),
// checks its header and its whole directory, then registers the files.
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_pack.h"
#include "core/io/file_access_patched.h"
#include "core/io/pack_key.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

namespace packed_source_pck_internal {

// Path length, offset, size, digest and flags: the least one entry takes.
constexpr uint64_t ENTRY_FIXED_SIZE = 4 + 8 + 8 + 16 + 4;

static uint64_t bytes_left(const Ref<FileAccess> &p_file) {
	const uint64_t length = p_file->get_length();
	const uint64_t position = p_file->get_position();
	return position < length ? length - position : 0;
}

// Finds the magic at p_offset, else at the embedded pack section, else at
// the end of the file (a pack appended to an executable). Moves the file just
// past the magic; false when there is none.
static bool find_pack_start(const Ref<FileAccess> &p_file, uint64_t p_offset) {
	const uint32_t magic = PackedSourcePCK::PACK_HEADER_MAGIC;
	p_file->seek(p_offset);
	if (p_file->get_32() == magic) {
		return true;
	}
	if (p_offset != 0) {
		ERR_FAIL_V_MSG(false, "Loading self-contained executable with offset not supported.");
	}

	const uint64_t embedded = OS::get_singleton() ? OS::get_singleton()->get_embedded_pack_offset() : 0;
	if (embedded != 0) {
		for (uint64_t at = embedded; at < embedded + 8; at++) {
			p_file->seek(at);
			if (p_file->get_32() == magic) {
				return true;
			}
		}
	}

	const uint64_t length = p_file->get_length();
	if (length < 12) {
		return false;
	}
	p_file->seek(length - 4);
	if (p_file->get_32() != magic) {
		return false;
	}
	p_file->seek(length - 12);
	const uint64_t pack_size = p_file->get_64();
	if (pack_size > length - 12) {
		return false;
	}
	p_file->seek(length - 12 - pack_size);
	return p_file->get_32() == magic;
}

} // namespace packed_source_pck_internal

bool PackedSourcePCK::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	using namespace packed_source_pck_internal;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return false;
	}
	if (!find_pack_start(f, p_offset)) {
		return false;
	}
	const uint64_t pck_start_pos = f->get_position() - 4;

	const uint32_t version = f->get_32();
	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	const uint32_t ver_patch = f->get_32();
	ERR_FAIL_COND_V_MSG(version != 4 && version != 3 && version != 2, false, vformat("Pack version unsupported: %d.", version));
	ERR_FAIL_COND_V_MSG(ver_major > 4 || (ver_major == 4 && ver_minor > 8), false, vformat("Pack created with a newer version of the engine: %d.%d.%d.", ver_major, ver_minor, ver_patch));

	const uint32_t pack_flags = f->get_32();
	uint64_t file_base = f->get_64();
	const bool enc_directory = pack_flags & PACK_ENCRYPTED_DIRECTORY;
	const bool rel_filebase = pack_flags & PACK_RELATIVE_FILE_BASE;
	const bool sparse_bundle = pack_flags & PACK_SPARSE;

	String salt;
	if (version == 2) {
		// Sixteen reserved words; the directory follows them.
		f->seek(f->get_position() + 16 * 4);
		if (rel_filebase) {
			file_base += pck_start_pos;
		}
	} else {
		const uint64_t dir_offset = f->get_64();
		if (version == 4 && enc_directory && sparse_bundle) {
			char salt_bytes[32] = {};
			f->get_buffer((uint8_t *)salt_bytes, 32);
			salt.append_latin1(salt_bytes, 32);
		}
		file_base += pck_start_pos;
		f->seek(pck_start_pos + dir_offset);
	}

	const int32_t file_count = (int32_t)f->get_32();
	ERR_FAIL_COND_V_MSG(f->eof_reached(), false, vformat("Corrupt pack \"%s\": the directory lies outside the file.", p_path));

	// The pack file itself, for the range checks of the entries.
	const uint64_t pack_length = f->get_length();
	if (enc_directory) {
		Ref<FileAccessEncrypted> fae;
		fae.instantiate();
		ERR_FAIL_COND_V_MSG(fae.is_null(), false, "Can't open encrypted pack directory.");
		const Error err = fae->open_and_parse(f, get_pack_key(), FileAccessEncrypted::MODE_READ, false);
		ERR_FAIL_COND_V_MSG(err, false, "Can't open encrypted pack directory.");
		f = fae;
	}

	// The whole directory is read and checked before anything is registered.
	Vector<PackedData::PendingFile> files;
	if (file_count > 0) {
		ERR_FAIL_COND_V_MSG((uint64_t)file_count > bytes_left(f) / ENTRY_FIXED_SIZE, false, vformat("Corrupt pack \"%s\": %d entries cannot fit in its directory.", p_path, file_count));
		files.resize(file_count);
	}
	Vector<uint8_t> path_bytes;
	for (int i = 0; i < files.size(); i++) {
		PackedData::PendingFile &pf = files.write[i];
		const uint32_t sl = f->get_32();
		ERR_FAIL_COND_V_MSG(f->eof_reached() || (uint64_t)sl > bytes_left(f) || bytes_left(f) - sl < ENTRY_FIXED_SIZE - 4, false, vformat("Corrupt pack \"%s\": entry %d runs past the end of the directory.", p_path, i));
		path_bytes.resize(sl);
		if (sl > 0 && f->get_buffer(path_bytes.ptrw(), sl) != sl) {
			ERR_FAIL_V_MSG(false, vformat("Corrupt pack \"%s\": entry %d runs past the end of the directory.", p_path, i));
		}
		pf.path = String::from_utf8((const char *)path_bytes.ptr(), (int)sl);
		const uint64_t ofs = f->get_64();
		pf.size = f->get_64();
		f->get_buffer(pf.md5, 16);
		const uint32_t flags = f->get_32();
		ERR_FAIL_COND_V_MSG(f->eof_reached(), false, vformat("Corrupt pack \"%s\": entry %d runs past the end of the directory.", p_path, i));

		pf.removal = flags & ENTRY_REMOVED;
		pf.encrypted = flags & ENTRY_ENCRYPTED;
		pf.delta = flags & ENTRY_DELTA;
		pf.bundle = sparse_bundle;
		const uint64_t max_offset = UINT64_MAX - file_base;
		ERR_FAIL_COND_V_MSG(ofs > max_offset, false, vformat("Corrupt pack \"%s\": entry \"%s\" has an offset out of range.", p_path, pf.path));
		pf.offset = file_base + ofs;
		// Data inside the pack must lie inside it; sparse members live in
		// their own files.
		if (!pf.removal && !sparse_bundle) {
			ERR_FAIL_COND_V_MSG(pf.offset > pack_length || pf.size > pack_length - pf.offset, false, vformat("Corrupt pack \"%s\": entry \"%s\" lies outside the pack.", p_path, pf.path));
		}
	}

	PackedData::get_singleton()->register_files(p_path, files, this, p_replace_files, salt);
	return true;
}

Ref<FileAccess> PackedSourcePCK::get_file(const String &p_path, PackEntry *p_file) {
	Ref<FileAccess> file(memnew(FileAccessPack(p_path, *p_file)));
	if (PackedData::get_singleton() == nullptr || PackedData::get_singleton()->get_patches(p_path).is_empty()) {
		return file;
	}
	Ref<FileAccessPatched> patched;
	patched.instantiate();
	const Error err = patched->open_custom(file);
	ERR_FAIL_COND_V(err != OK, Ref<FileAccess>());
	return patched;
}

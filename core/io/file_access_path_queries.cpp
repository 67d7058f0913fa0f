// Questions about a path that need no open file: existence, times, size,
// permissions and attributes, digests and whole-file reads. Paths that a
// loaded resource pack provides are answered from the pack overlay and never
// reach the disk.
#include "core/io/file_access.h"

#include "core/crypto/crypto_core.h"
#include "core/io/packed_data.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

// What the pack overlay knows of a path: nothing, a packed file, or a
// directory inside a pack.
struct PackedPath {
	bool found = false;
	bool is_file = false;
	// The entry's size; -1 for directories and entries without an offset.
	int64_t size = -1;
};

PackedPath _query_packs(const String &p_path) {
	PackedPath result;
	PackedData *packed = PackedData::get_singleton();
	if (packed == nullptr || packed->is_disabled()) {
		return result;
	}
	const String path = PackedData::resolve_uid_path(p_path);
	PackEntry entry;
	if (packed->get_file_entry(path, entry)) {
		result.found = true;
		result.is_file = true;
		// Entries without an offset (folder and ZIP sources) know no size.
		result.size = entry.offset == 0 ? -1 : (int64_t)entry.size;
	} else if (packed->has_dir(path)) {
		result.found = true;
	}
	return result;
}

} // namespace

// Runs a kind's own query for a path that no pack provides.
#define PATH_QUERY(m_pack_value, m_fail_value, m_call)                                       \
	if (_query_packs(p_file).found) {                                                        \
		return m_pack_value;                                                                 \
	}                                                                                        \
	Ref<FileAccess> fa = create_for_path(p_file);                                            \
	ERR_FAIL_COND_V_MSG(fa.is_null(), m_fail_value, vformat("Cannot create FileAccess for path '%s'.", p_file)); \
	return fa->m_call

bool FileAccess::exists(const String &p_name) {
	// Directories inside packs are not files: they fall through to the disk.
	if (_query_packs(p_name).is_file) {
		return true;
	}
	Ref<FileAccess> f = create_for_path(p_name);
	if (f.is_null()) {
		return false;
	}
	return f->file_exists(p_name);
}

uint64_t FileAccess::get_modified_time(const String &p_file) {
	PATH_QUERY(0, 0, _get_modified_time(p_file));
}

uint64_t FileAccess::get_access_time(const String &p_file) {
	PATH_QUERY(0, 0, _get_access_time(p_file));
}

int64_t FileAccess::get_size(const String &p_file) {
	const PackedPath packed = _query_packs(p_file);
	if (packed.found) {
		return packed.size;
	}
	PATH_QUERY(-1, -1, _get_size(p_file));
}

uint32_t FileAccess::get_unix_permissions(const String &p_file) {
	PATH_QUERY(0, 0, _get_unix_permissions(p_file));
}

Error FileAccess::set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_unix_permissions(p_file, p_permissions));
}

bool FileAccess::get_hidden_attribute(const String &p_file) {
	PATH_QUERY(false, false, _get_hidden_attribute(p_file));
}

Error FileAccess::set_hidden_attribute(const String &p_file, bool p_hidden) {
	PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_hidden_attribute(p_file, p_hidden));
}

bool FileAccess::get_read_only_attribute(const String &p_file) {
	PATH_QUERY(false, false, _get_read_only_attribute(p_file));
}

Error FileAccess::set_read_only_attribute(const String &p_file, bool p_ro) {
	PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_read_only_attribute(p_file, p_ro));
}

Vector<uint8_t> FileAccess::get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	PATH_QUERY(PackedByteArray(), PackedByteArray(), _get_extended_attribute(p_file, p_attribute_name));
}

String FileAccess::get_extended_attribute_string(const String &p_file, const String &p_attribute_name) {
	const Vector<uint8_t> data = get_extended_attribute(p_file, p_attribute_name);
	if (data.is_empty()) {
		return String();
	}
	// Stored strings end in a zero byte; the text stops there.
	int len = int(data.size());
	for (int i = 0; i < len; i++) {
		if (data[i] == 0) {
			len = i;
			break;
		}
	}
	return String::from_utf8((const char *)data.ptr(), len);
}

Error FileAccess::set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) {
	PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_extended_attribute(p_file, p_attribute_name, p_data));
}

Error FileAccess::set_extended_attribute_string(const String &p_file, const String &p_attribute_name, const String &p_data) {
	const CharString cs = p_data.utf8();
	Vector<uint8_t> data;
	data.resize(cs.length() + 1);
	memcpy(data.ptrw(), cs.get_data(), size_t(cs.length()) + 1);
	return set_extended_attribute(p_file, p_attribute_name, data);
}

Error FileAccess::remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _remove_extended_attribute(p_file, p_attribute_name));
}

Vector<String> FileAccess::get_extended_attributes_list(const String &p_file) {
	PATH_QUERY(PackedStringArray(), PackedStringArray(), _get_extended_attributes_list(p_file));
}

#undef PATH_QUERY

// Digests -----------------------------------------------------------------------

// Streams a file through a digest context in 32768-byte chunks on the stack,
// going on while whole 4096-byte pages keep coming. Empty when the file
// cannot be opened.
template <typename Context, int HashSize>
static String _digest_file(const String &p_file) {
	Ref<FileAccess> f = FileAccess::open(p_file, FileAccess::READ);
	if (f.is_null()) {
		return String();
	}
	Context ctx;
	ctx.start();
	uint8_t step[32768];
	while (true) {
		const uint64_t br = f->get_buffer(step, sizeof(step));
		if (br == 0 || br == UINT64_MAX) {
			break;
		}
		ctx.update(step, size_t(br));
		if (br < 4096) {
			break;
		}
	}
	unsigned char hash[HashSize];
	ctx.finish(hash);
	return String::hex_encode_buffer(hash, HashSize);
}

String FileAccess::get_md5(const String &p_file) {
	return _digest_file<CryptoCore::MD5Context, 16>(p_file);
}

String FileAccess::get_sha256(const String &p_file) {
	return _digest_file<CryptoCore::SHA256Context, 32>(p_file);
}

// Whole files --------------------------------------------------------------------

Vector<uint8_t> FileAccess::get_file_as_bytes(const String &p_path, Error *r_error) {
	Ref<FileAccess> f = FileAccess::open(p_path, READ, r_error);
	if (f.is_null()) {
		if (r_error) {
			return Vector<uint8_t>();
		}
		ERR_FAIL_V_MSG(Vector<uint8_t>(), vformat("Can't open file from path '%s'.", String(p_path)));
	}
	Vector<uint8_t> data;
	const uint64_t length = f->get_length();
	if (data.resize(int64_t(length)) != OK) {
		if (r_error) {
			*r_error = ERR_OUT_OF_MEMORY;
		}
		return Vector<uint8_t>();
	}
	// Only bytes actually read are file content: a file that shrank since
	// its length was taken gives the shorter data.
	const uint64_t read = f->get_buffer(data.ptrw(), length);
	if (read != length) {
		data.resize(read == UINT64_MAX ? 0 : int64_t(read));
	}
	return data;
}

String FileAccess::get_file_as_string(const String &p_path, Error *r_error) {
	Error err = OK;
	const Vector<uint8_t> array = get_file_as_bytes(p_path, &err);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		if (r_error) {
			return String();
		}
		ERR_FAIL_V_MSG(String(), vformat("Can't get file as string from path '%s'.", String(p_path)));
	}
	return String::from_utf8((const char *)array.ptr(), int(array.size()));
}

Vector<uint8_t> FileAccess::_get_file_as_bytes(const String &p_path) {
	return get_file_as_bytes(p_path, &last_open_error);
}

String FileAccess::_get_file_as_string(const String &p_path) {
	return get_file_as_string(p_path, &last_open_error);
}

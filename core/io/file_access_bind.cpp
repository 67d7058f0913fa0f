// What scripts see of FileAccess: the openers and path queries as static
// methods, the reads and writes of an open file, the byte-order property and
// the mode, compression and permission enumerations; and the operations that
// exist only for scripts (byte arrays, the whole text, framed values).

#include "core/io/file_access.h"

#include "core/io/file_access_compressed.h"
#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/property_info.h"

Ref<FileAccess> FileAccess::open_compressed(const String &p_path, int p_mode_flags, CompressionMode p_compression_mode) {
	Ref<FileAccessCompressed> compressed;
	compressed.instantiate();
	compressed->configure("KCPF", Compression::Mode(p_compression_mode));
	FileAccess *file = compressed.ptr();
	last_open_error = file->open_internal(p_path, p_mode_flags);
	if (last_open_error != OK) {
		return Ref<FileAccess>();
	}
	return compressed;
}

Vector<uint8_t> FileAccess::_get_buffer(int64_t p_length) const {
	Vector<uint8_t> data;
	ERR_FAIL_COND_V_MSG(p_length < 0, data, "Length of buffer cannot be smaller than 0.");
	if (p_length == 0) {
		return data;
	}
	const Error err = data.resize(p_length);
	ERR_FAIL_COND_V_MSG(err != OK, data, vformat("Can't resize data to %d elements.", p_length));
	const uint64_t read = get_buffer(data.ptrw(), uint64_t(p_length));
	if (read < uint64_t(p_length)) {
		data.resize(int64_t(read));
	}
	return data;
}

bool FileAccess::_store_buffer(const Vector<uint8_t> &p_buffer) {
	if (p_buffer.is_empty()) {
		return true;
	}
	return store_buffer(p_buffer.ptr(), uint64_t(p_buffer.size()));
}

String FileAccess::get_as_text() const {
	// The whole file, wherever the cursor is; the cursor comes back.
	FileAccess *self = const_cast<FileAccess *>(this);
	const uint64_t position = get_position();
	self->seek(0);
	const String text = get_as_utf8_string();
	self->seek(position);
	return text;
}

bool FileAccess::store_var(const Variant &p_value, bool p_full_objects) {
	int length = 0;
	Error err = encode_variant(p_value, nullptr, length, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");
	Vector<uint8_t> buffer;
	buffer.resize(length);
	err = encode_variant(p_value, buffer.ptrw(), length, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");
	if (!store_32(uint32_t(length))) {
		return false;
	}
	return _store_buffer(buffer);
}

Variant FileAccess::get_var(bool p_allow_objects) const {
	const uint32_t len = get_32();
	const Vector<uint8_t> buff = _get_buffer(int64_t(len));
	ERR_FAIL_COND_V((uint32_t)buff.size() != len, Variant());
	Variant value;
	const Error err = decode_variant(value, buff.ptr(), int(len), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return value;
}

void FileAccess::_bind_methods() {
	// No argument names are registered for this class.
	ClassDB::bind_static_method("FileAccess", D_METHOD("open"), &FileAccess::_open);
	ClassDB::bind_static_method("FileAccess", D_METHOD("open_encrypted"), &FileAccess::open_encrypted, DEFVAL(Vector<uint8_t>()));
	ClassDB::bind_static_method("FileAccess", D_METHOD("open_encrypted_with_pass"), &FileAccess::open_encrypted_with_pass);
	ClassDB::bind_static_method("FileAccess", D_METHOD("open_compressed"), &FileAccess::open_compressed, DEFVAL(0));
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_open_error"), &FileAccess::get_open_error);
	ClassDB::bind_static_method("FileAccess", D_METHOD("create_temp"), &FileAccess::_create_temp, DEFVAL(""), DEFVAL(""), DEFVAL(false));
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_file_as_bytes"), &FileAccess::_get_file_as_bytes);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_file_as_string"), &FileAccess::_get_file_as_string);

	ClassDB::bind_method(D_METHOD("resize"), &FileAccess::resize);
	ClassDB::bind_method(D_METHOD("flush"), &FileAccess::flush);
	ClassDB::bind_method(D_METHOD("get_path"), &FileAccess::get_path);
	ClassDB::bind_method(D_METHOD("get_path_absolute"), &FileAccess::get_path_absolute);
	ClassDB::bind_method(D_METHOD("is_open"), &FileAccess::is_open);
	ClassDB::bind_method(D_METHOD("seek"), &FileAccess::seek);
	ClassDB::bind_method(D_METHOD("seek_end"), &FileAccess::seek_end, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_position"), &FileAccess::get_position);
	ClassDB::bind_method(D_METHOD("get_length"), &FileAccess::get_length);
	ClassDB::bind_method(D_METHOD("eof_reached"), &FileAccess::eof_reached);
	ClassDB::bind_method(D_METHOD("get_8"), &FileAccess::get_8);
	ClassDB::bind_method(D_METHOD("get_16"), &FileAccess::get_16);
	ClassDB::bind_method(D_METHOD("get_32"), &FileAccess::get_32);
	ClassDB::bind_method(D_METHOD("get_64"), &FileAccess::get_64);
	ClassDB::bind_method(D_METHOD("get_half"), &FileAccess::get_half);
	ClassDB::bind_method(D_METHOD("get_float"), &FileAccess::get_float);
	ClassDB::bind_method(D_METHOD("get_double"), &FileAccess::get_double);
	ClassDB::bind_method(D_METHOD("get_real"), &FileAccess::get_real);
	ClassDB::bind_method(D_METHOD("get_buffer"), &FileAccess::_get_buffer);
	ClassDB::bind_method(D_METHOD("get_line"), &FileAccess::get_line);
	ClassDB::bind_method(D_METHOD("get_csv_line"), &FileAccess::get_csv_line, DEFVAL(","));
	ClassDB::bind_method(D_METHOD("get_as_text"), &FileAccess::get_as_text);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_md5"), &FileAccess::get_md5);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_sha256"), &FileAccess::get_sha256);
	ClassDB::bind_method(D_METHOD("is_big_endian"), &FileAccess::is_big_endian);
	ClassDB::bind_method(D_METHOD("set_big_endian"), &FileAccess::set_big_endian);
	ClassDB::bind_method(D_METHOD("get_error"), &FileAccess::get_error);
	ClassDB::bind_method(D_METHOD("get_var"), &FileAccess::get_var, DEFVAL(false));

	ClassDB::bind_method(D_METHOD("store_8"), &FileAccess::store_8);
	ClassDB::bind_method(D_METHOD("store_16"), &FileAccess::store_16);
	ClassDB::bind_method(D_METHOD("store_32"), &FileAccess::store_32);
	ClassDB::bind_method(D_METHOD("store_64"), &FileAccess::store_64);
	ClassDB::bind_method(D_METHOD("store_half"), &FileAccess::store_half);
	ClassDB::bind_method(D_METHOD("store_float"), &FileAccess::store_float);
	ClassDB::bind_method(D_METHOD("store_double"), &FileAccess::store_double);
	ClassDB::bind_method(D_METHOD("store_real"), &FileAccess::store_real);
	ClassDB::bind_method(D_METHOD("store_buffer"), &FileAccess::_store_buffer);
	ClassDB::bind_method(D_METHOD("store_line"), &FileAccess::store_line);
	ClassDB::bind_method(D_METHOD("store_csv_line"), &FileAccess::store_csv_line, DEFVAL(","));
	ClassDB::bind_method(D_METHOD("store_string"), &FileAccess::store_string);
	ClassDB::bind_method(D_METHOD("store_var"), &FileAccess::store_var, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("store_pascal_string"), &FileAccess::store_pascal_string);
	ClassDB::bind_method(D_METHOD("get_pascal_string"), &FileAccess::get_pascal_string);
	ClassDB::bind_method(D_METHOD("close"), &FileAccess::close);

	ClassDB::bind_static_method("FileAccess", D_METHOD("file_exists"), &FileAccess::exists);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_modified_time"), &FileAccess::get_modified_time);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_access_time"), &FileAccess::get_access_time);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_size"), &FileAccess::get_size);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_unix_permissions"), &FileAccess::get_unix_permissions);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_unix_permissions"), &FileAccess::set_unix_permissions);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_hidden_attribute"), &FileAccess::get_hidden_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_hidden_attribute"), &FileAccess::set_hidden_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_read_only_attribute"), &FileAccess::set_read_only_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_read_only_attribute"), &FileAccess::get_read_only_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_extended_attribute"), &FileAccess::get_extended_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_extended_attribute_string"), &FileAccess::get_extended_attribute_string);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_extended_attribute"), &FileAccess::set_extended_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_extended_attribute_string"), &FileAccess::set_extended_attribute_string);
	ClassDB::bind_static_method("FileAccess", D_METHOD("remove_extended_attribute"), &FileAccess::remove_extended_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_extended_attributes_list"), &FileAccess::get_extended_attributes_list);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "big_endian"), "set_big_endian", "is_big_endian");

	BIND_ENUM_CONSTANT(ModeFlags, READ);
	BIND_ENUM_CONSTANT(ModeFlags, WRITE);
	BIND_ENUM_CONSTANT(ModeFlags, READ_WRITE);
	BIND_ENUM_CONSTANT(ModeFlags, WRITE_READ);

	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_FASTLZ);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_DEFLATE);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_ZSTD);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_GZIP);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_BROTLI);

	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_READ_OWNER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_WRITE_OWNER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_EXECUTE_OWNER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_READ_GROUP);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_WRITE_GROUP);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_EXECUTE_GROUP);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_READ_OTHER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_WRITE_OTHER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_EXECUTE_OTHER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_SET_USER_ID);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_SET_GROUP_ID);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_RESTRICTED_DELETE);
}

#pragma once

// FileAccess: the engine's one abstraction of an open file. Concrete kinds
// implement the primitives (open, seek, position, length, read and write
// bytes, close and the per-path queries); the base builds typed integers and
// floats in either byte order, text lines, words, CSV records and
// count-prefixed strings on top of get_buffer and store_buffer. Objects are
// made for a path's access type through a creator table the platform fills
// at start-up, and are always held through Ref<FileAccess>.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class FileAccess : public RefCounted {
	KXCLASS(FileAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES, // "res://" and "uid://" paths.
		ACCESS_USERDATA, // "user://" paths.
		ACCESS_FILESYSTEM, // Everything else.
		ACCESS_PIPE, // "pipe://" paths.
		ACCESS_MAX,
	};

	enum ModeFlags {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
		// Only open() reads it: skip the resource packs. Never reaches a kind.
		BYPASS_PACK = 16,
	};

	enum UnixPermissionFlags {
		UNIX_EXECUTE_OTHER = 1,
		UNIX_WRITE_OTHER = 2,
		UNIX_READ_OTHER = 4,
		UNIX_EXECUTE_GROUP = 8,
		UNIX_WRITE_GROUP = 16,
		UNIX_READ_GROUP = 32,
		UNIX_EXECUTE_OWNER = 64,
		UNIX_WRITE_OWNER = 128,
		UNIX_READ_OWNER = 256,
		UNIX_RESTRICTED_DELETE = 512,
		UNIX_SET_GROUP_ID = 1024,
		UNIX_SET_USER_ID = 2048,
	};

	enum CompressionMode {
		COMPRESSION_FASTLZ = 0,
		COMPRESSION_DEFLATE = 1,
		COMPRESSION_ZSTD = 2,
		COMPRESSION_GZIP = 3,
		COMPRESSION_BROTLI = 4,
	};

	typedef Ref<FileAccess> (*CreateFunc)();

	// Process-wide: files opened with WRITE go to a temporary file beside the
	// target and replace it on close (read when a file is opened).
	static inline bool save_and_swap_enabled = false;

private:
	bool big_endian = false;
	bool reals_are_double = false;
	AccessType _access_type = ACCESS_FILESYSTEM;
	bool temp_file = false;
	bool temp_keep = false;
	String temp_path;

	// Filled once by the platform layer at start-up, read-only afterwards.
	static CreateFunc create_func[ACCESS_MAX];
	static thread_local Error last_open_error;

	template <typename T>
	static Ref<FileAccess> _create_builtin() {
		return memnew(T);
	}

	// The pack overlay's answer for a path opened for reading: the packed
	// file, or null when no loaded pack provides the path.
	static Ref<FileAccess> _open_from_packs(const String &p_path);

protected:
	// The script interface (file_access_bind.cpp).
	static void _bind_methods();
	Vector<uint8_t> _get_buffer(int64_t p_length) const;
	bool _store_buffer(const Vector<uint8_t> &p_buffer);

	AccessType get_access_type() const { return _access_type; }

	// Per-path queries of the kind, applied to an unresolved path.
	virtual uint32_t _get_unix_permissions(const String &p_file) = 0;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) = 0;
	virtual bool _get_hidden_attribute(const String &p_file) = 0;
	virtual Error _set_hidden_attribute(const String &p_file, bool p_hidden) = 0;
	virtual bool _get_read_only_attribute(const String &p_file) = 0;
	virtual Error _set_read_only_attribute(const String &p_file, bool p_ro) = 0;
	virtual Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) { return Vector<uint8_t>(); }
	virtual Error _set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) { return ERR_UNAVAILABLE; }
	virtual Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) { return ERR_UNAVAILABLE; }
	virtual Vector<String> _get_extended_attributes_list(const String &p_file) { return Vector<String>(); }

	// The real path behind an engine path for this object's access type.
	virtual String resolve_path(const String &p_path) const;
	// Opens this object on a path; the mode never holds BYPASS_PACK.
	virtual Error open_internal(const String &p_path, int p_mode_flags) = 0;

	virtual uint64_t _get_modified_time(const String &p_file) = 0;
	virtual uint64_t _get_access_time(const String &p_file) = 0;
	virtual int64_t _get_size(const String &p_file) = 0;

public:
	virtual void set_access_type(AccessType p_access) { _access_type = p_access; }

	virtual bool is_open() const = 0;
	virtual String get_path() const { return String(); }
	virtual String get_path_absolute() const { return String(); }

	virtual void seek(uint64_t p_position) = 0;
	// Counted from the end: 0 is the end, negative lies before it.
	virtual void seek_end(int64_t p_position = 0) = 0;
	virtual uint64_t get_position() const = 0;
	virtual uint64_t get_length() const = 0;
	// True once a read has come to the end of the data.
	virtual bool eof_reached() const = 0;

	// Typed reads through get_buffer; missing bytes count as zero.
	virtual uint8_t get_8() const;
	virtual uint16_t get_16() const;
	virtual uint32_t get_32() const;
	virtual uint64_t get_64() const;
	virtual float get_half() const;
	virtual float get_float() const;
	virtual double get_double() const;
	virtual float get_real() const;

	// Copies up to p_length bytes into p_dst and answers how many were read;
	// all ones (UINT64_MAX, -1 as a signed count) when the call was refused.
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const = 0;

	// One line without its terminator ("\n", "\r\n", a lone "\r" or a zero byte).
	virtual String get_line() const;
	// The next run of bytes above 32, skipping what comes before it.
	virtual String get_word() const;
	// One CSV record, which may span lines while a quoted field is open.
	virtual Vector<String> get_csv_line(const String &p_delim = ",") const;
	// The bytes from the position to the length, decoded as UTF-8.
	virtual String get_as_utf8_string() const;

	virtual void set_big_endian(bool p_big_endian) { big_endian = p_big_endian; }
	bool is_big_endian() const { return big_endian; }
	// Only get_real reads it: reals stored as doubles are narrowed.
	void set_reals_are_double(bool p_double) { reals_are_double = p_double; }
	bool get_reals_are_double() const { return reals_are_double; }

	// The state of the last operation; ERR_FILE_EOF after a read past the end.
	virtual Error get_error() const = 0;
	virtual Error resize(int64_t p_length) = 0;
	virtual void flush() = 0;

	// Typed writes through store_buffer; each answers store_buffer's result.
	virtual bool store_8(uint8_t p_dest);
	virtual bool store_16(uint16_t p_dest);
	virtual bool store_32(uint32_t p_dest);
	virtual bool store_64(uint64_t p_dest);
	virtual bool store_half(float p_dest);
	virtual bool store_float(float p_dest);
	virtual bool store_double(double p_dest);
	// Always 4 bytes.
	virtual bool store_real(float p_real);
	virtual bool store_string(const String &p_string);
	virtual bool store_line(const String &p_line);
	virtual bool store_csv_line(const Vector<String> &p_values, const String &p_delim = ",");
	// A 32-bit byte count (in the selected byte order), then the UTF-8 bytes.
	virtual bool store_pascal_string(const String &p_string);
	virtual String get_pascal_string();

	// True only when every byte was written.
	virtual bool store_buffer(const uint8_t *p_src, uint64_t p_length) = 0;

	virtual void close() = 0;
	// Whether a file of this kind exists at the path.
	virtual bool file_exists(const String &p_name) = 0;
	virtual Error reopen(const String &p_path, int p_mode_flags) { return open_internal(p_path, p_mode_flags); }

	// Creation and opening ---------------------------------------------------

	// Installs T as the kind created for an access type (platform start-up).
	template <typename T>
	static void make_default(AccessType p_access) {
		create_func[p_access] = _create_builtin<T>;
	}
	static CreateFunc get_create_func(AccessType p_access) { return create_func[p_access]; }
	static void set_create_func(AccessType p_access, CreateFunc p_func) { create_func[p_access] = p_func; }

	// A new, unopened object of the kind registered for the access type.
	static Ref<FileAccess> create(AccessType p_access);
	// The access type of a path's prefix.
	static AccessType get_access_type_for_path(const String &p_path);
	static Ref<FileAccess> create_for_path(const String &p_path);
	// Null on failure, with the reason in r_error when given.
	static Ref<FileAccess> open(const String &p_path, int p_mode_flags, Error *r_error = nullptr);
	// A uniquely named file in the OS temporary folder, deleted when the
	// last reference goes unless p_keep.
	static Ref<FileAccess> create_temp(int p_mode_flags, const String &p_prefix = "", const String &p_extension = "", bool p_keep = false, Error *r_error = nullptr);

	// Script-level forms: the error goes to the calling thread's open error.
	static Ref<FileAccess> _open(const String &p_path, int p_mode_flags);
	static Ref<FileAccess> _create_temp(int p_mode_flags, const String &p_prefix = "", const String &p_extension = "", bool p_keep = false);
	static Error get_open_error() { return last_open_error; }

	// Encrypted files (FileAccessEncrypted, with the magic): the path is
	// opened with the script-level open, then the wrapper is attached for
	// writing when the mode is exactly WRITE, else for reading. Null on
	// failure, with the reason in the calling thread's open error.
	static Ref<FileAccess> open_encrypted(const String &p_path, int p_mode_flags, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	// The key is made from the password (FileAccessEncrypted).
	static Ref<FileAccess> open_encrypted_with_pass(const String &p_path, int p_mode_flags, const String &p_pass);

	// The real directory behind "res://", when the project settings exist.
	static bool get_project_resource_path(String &r_path);

	// Path queries (they see the resource packs first) --------------------------

	static bool exists(const String &p_name);
	static uint64_t get_modified_time(const String &p_file);
	static uint64_t get_access_time(const String &p_file);
	static int64_t get_size(const String &p_file);
	static uint32_t get_unix_permissions(const String &p_file);
	static Error set_unix_permissions(const String &p_file, uint32_t p_permissions);
	static bool get_hidden_attribute(const String &p_file);
	static Error set_hidden_attribute(const String &p_file, bool p_hidden);
	static bool get_read_only_attribute(const String &p_file);
	static Error set_read_only_attribute(const String &p_file, bool p_ro);
	static Vector<uint8_t> get_extended_attribute(const String &p_file, const String &p_attribute_name);
	static String get_extended_attribute_string(const String &p_file, const String &p_attribute_name);
	static Error set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data);
	static Error set_extended_attribute_string(const String &p_file, const String &p_attribute_name, const String &p_data);
	static Error remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	static Vector<String> get_extended_attributes_list(const String &p_file);

	// Lower-case hexadecimal digests of a file's contents; empty when the file
	// cannot be opened.
	static String get_md5(const String &p_file);
	static String get_sha256(const String &p_file);

	static Vector<uint8_t> get_file_as_bytes(const String &p_path, Error *r_error = nullptr);
	static String get_file_as_string(const String &p_path, Error *r_error = nullptr);
	static Vector<uint8_t> _get_file_as_bytes(const String &p_path);
	static String _get_file_as_string(const String &p_path);

	// A block-compressed file ("KCPF" magic) opened on the path; null on
	// failure, with the reason in the calling thread's open error.
	static Ref<FileAccess> open_compressed(const String &p_path, int p_mode_flags, CompressionMode p_compression_mode = COMPRESSION_FASTLZ);

	// Script forms: the whole file as text, wherever the cursor is; values
	// framed by their encoded length.
	String get_as_text() const;
	bool store_var(const Variant &p_value, bool p_full_objects = false);
	Variant get_var(bool p_allow_objects = false) const;

	FileAccess() {}
	virtual ~FileAccess();
};

#pragma once

// FileAccessEncrypted: a wrapper over an open file whose content is encrypted
// with AES-256-CFB and protected by an MD5 digest of the plain content:
//   "KXEC" (only in the form with the magic), 16-byte MD5 of the content,
//   u64 content length, 16-byte IV, then the content padded with zeros to a
//   multiple of 16 and encrypted as one CFB128 stream.
// Reading decrypts and checks everything when attached and serves reads from
// memory; writing collects the content and writes the block on close.

#include "core/io/file_access.h"

class FileAccessEncrypted : public FileAccess {
	KXCLASS(FileAccessEncrypted, FileAccess);

public:
	enum Mode {
		MODE_READ,
		MODE_WRITE,
		MODE_MAX,
	};

	static constexpr uint32_t ENCRYPTED_HEADER_MAGIC = 0x4345584B; // "KXEC" read little-endian.

private:
	Vector<uint8_t> iv;
	Vector<uint8_t> key;
	bool writing = false;
	Ref<FileAccess> file;
	uint64_t base = 0;
	uint64_t length = 0;
	Vector<uint8_t> data;
	mutable uint64_t pos = 0;
	mutable bool eof_hit = false;
	bool with_magic = true;

	void _close();

protected:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;

	// The wrapper is attached only through open_and_parse.
	Error open_internal(const String &p_path, int p_mode_flags) override { return OK; }

	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;

public:
	// Attaches to p_base, positioned where the encrypted block starts. p_key is
	// 32 bytes. p_iv is used for writing only: 16 bytes, or empty for a fresh
	// random one.
	Error open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, Mode p_mode, bool p_with_magic = true, const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	// The key is the 32 lower-case hexadecimal digits of the password's MD5.
	Error open_and_parse_password(Ref<FileAccess> p_base, const String &p_key, Mode p_mode);

	bool is_open() const override { return file.is_valid(); }
	String get_path() const override;
	String get_path_absolute() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return data.size(); }
	bool eof_reached() const override { return eof_hit; }

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	Error get_error() const override { return eof_hit ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override { _close(); }
	bool file_exists(const String &p_name) override;

	FileAccessEncrypted() {}
	~FileAccessEncrypted() override { _close(); }
};

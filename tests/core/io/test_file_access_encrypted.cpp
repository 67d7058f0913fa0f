#include "core/crypto/crypto_core.h"
#include "core/io/file_access_encrypted.h"

#include "full_report_test.h"
#include "memory_file_system.h"

#include <gtest/gtest.h>

namespace {

Vector<uint8_t> key_of(uint8_t p_fill) {
	Vector<uint8_t> key;
	key.resize(32);
	key.fill(p_fill);
	return key;
}

Vector<uint8_t> fixed_iv() {
	Vector<uint8_t> iv;
	for (int i = 0; i < 16; i++) {
		iv.push_back(uint8_t(0xA0 + i));
	}
	return iv;
}

// Writes p_content encrypted into the memory file p_path.
void write_encrypted(const char *p_path, const std::string &p_content, const Vector<uint8_t> &p_key, bool p_magic = true, const Vector<uint8_t> &p_iv = fixed_iv()) {
	Ref<FileAccess> base = FileAccess::open(p_path, FileAccess::WRITE);
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	ASSERT_EQ(fae->open_and_parse(base, p_key, FileAccessEncrypted::MODE_WRITE, p_magic, p_iv), OK);
	ASSERT_TRUE(fae->store_buffer((const uint8_t *)p_content.data(), p_content.size()));
	fae->close();
	base->close();
}

Error read_encrypted(const char *p_path, const Vector<uint8_t> &p_key, std::string &r_content, bool p_magic = true) {
	Ref<FileAccess> base = FileAccess::open(p_path, FileAccess::READ);
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	const Error err = fae->open_and_parse(base, p_key, FileAccessEncrypted::MODE_READ, p_magic);
	if (err == OK) {
		r_content.assign(fae->get_length(), '\0');
		fae->get_buffer((uint8_t *)r_content.data(), r_content.size());
	}
	return err;
}

const char *const md5_mismatch = "Condition \"String::md5(hash) != String::md5(md5d)\" is true. Returning: ERR_FILE_CORRUPT | The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, or that the provided decryption key is invalid. @ open_and_parse\n";

} // namespace

class FileAccessEncryptedTest : public FullReportTest {
protected:
	MemoryFileSystem fs;
};

TEST_F(FileAccessEncryptedTest, LayoutOfEmptyAndSeventeenByteContents) {
	write_encrypted("/empty", "", key_of(7));
	const std::vector<uint8_t> empty = MemoryFileSystem::get("/empty");
	ASSERT_EQ(empty.size(), 44u);
	EXPECT_EQ(std::string(empty.begin(), empty.begin() + 4), "KXEC");
	uint8_t md5_empty[16];
	CryptoCore::md5(nullptr, 0, md5_empty);
	EXPECT_EQ(std::vector<uint8_t>(empty.begin() + 4, empty.begin() + 20), std::vector<uint8_t>(md5_empty, md5_empty + 16));
	EXPECT_EQ(std::vector<uint8_t>(empty.begin() + 20, empty.begin() + 28), std::vector<uint8_t>(8, 0));
	const Vector<uint8_t> iv = fixed_iv();
	EXPECT_EQ(std::vector<uint8_t>(empty.begin() + 28, empty.end()), std::vector<uint8_t>(iv.ptr(), iv.ptr() + 16));
	std::string content = "x";
	EXPECT_EQ(read_encrypted("/empty", key_of(7), content), OK);
	EXPECT_EQ(content, "");

	const std::string seventeen = "seventeen bytes!!";
	write_encrypted("/17", seventeen, key_of(7));
	const std::vector<uint8_t> file = MemoryFileSystem::get("/17");
	ASSERT_EQ(file.size(), 44u + 32u);
	EXPECT_EQ(file[20], 17);
	// The cipher text is the content padded with zeros, as one CFB stream.
	std::vector<uint8_t> plain(32, 0);
	memcpy(plain.data(), seventeen.data(), 17);
	std::vector<uint8_t> cipher(32);
	const Vector<uint8_t> key = key_of(7);
	CryptoCore::encrypt_cfb(plain.data(), cipher.data(), 32, key.ptr(), 32, iv.ptr());
	EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.end()), cipher);
	EXPECT_EQ(read_encrypted("/17", key_of(7), content), OK);
	EXPECT_EQ(content, seventeen);

	// Without the magic everything moves 4 bytes forward.
	write_encrypted("/plain", seventeen, key_of(7), false);
	EXPECT_EQ(MemoryFileSystem::get("/plain"), std::vector<uint8_t>(file.begin() + 4, file.end()));
	EXPECT_EQ(read_encrypted("/plain", key_of(7), content, false), OK);
	EXPECT_EQ(content, seventeen);
	EXPECT_EQ(take_reports(), "");
}

TEST_F(FileAccessEncryptedTest, WrongKeysMagicsAndHostileLengthsFail) {
	write_encrypted("/f", "some content", key_of(1));
	std::string content;
	EXPECT_EQ(read_encrypted("/f", key_of(2), content), ERR_FILE_CORRUPT);
	EXPECT_EQ(take_reports(), md5_mismatch);
	// The magic read as the start of the digest: corrupt.
	EXPECT_EQ(read_encrypted("/f", key_of(1), content, false), ERR_FILE_CORRUPT);
	take_reports();
	MemoryFileSystem::put("/nomagic", std::vector<uint8_t>(60, (uint8_t)0x5A));
	EXPECT_EQ(read_encrypted("/nomagic", key_of(1), content), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(take_reports(), "Condition \"magic != 0x4345584B\" is true. Returning: ERR_FILE_UNRECOGNIZED @ open_and_parse\n");

	// A length past the end, and one whose rounding would wrap in 64 bits.
	for (uint64_t length : { uint64_t(13), UINT64_MAX - 3, UINT64_MAX }) {
		SCOPED_TRACE(length);
		std::vector<uint8_t> bytes = MemoryFileSystem::get("/f");
		for (int i = 0; i < 8; i++) {
			bytes[20 + i] = uint8_t(length >> (8 * i));
		}
		bytes.resize(44 + 12);
		MemoryFileSystem::put("/hostile", bytes);
		EXPECT_EQ(read_encrypted("/hostile", key_of(1), content), ERR_FILE_CORRUPT);
		EXPECT_EQ(take_reports(), "Condition \"p_base->get_length() < base + length\" is true. Returning: ERR_FILE_CORRUPT @ open_and_parse\n");
	}
	// The length fits but the padded cipher text is cut short.
	std::vector<uint8_t> cut = MemoryFileSystem::get("/f");
	cut.resize(44 + 12);
	MemoryFileSystem::put("/cut", cut);
	EXPECT_EQ(read_encrypted("/cut", key_of(1), content), ERR_FILE_CORRUPT);
	EXPECT_EQ(take_reports(), "Condition \"blen != ds\" is true. Returning: ERR_FILE_CORRUPT @ open_and_parse\n");

	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	EXPECT_EQ(fae->open_and_parse(FileAccess::open("/f", FileAccess::READ), key_of(1).slice(0, 16), FileAccessEncrypted::MODE_READ), ERR_INVALID_PARAMETER);
	EXPECT_EQ(take_reports(), "Condition \"p_key.size() != 32\" is true. Returning: ERR_INVALID_PARAMETER @ open_and_parse\n");
	EXPECT_EQ(fae->open_and_parse(FileAccess::open("/f", FileAccess::WRITE), key_of(1), FileAccessEncrypted::MODE_WRITE, true, fixed_iv().slice(0, 8)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(take_reports(), "Condition \"p_iv.size() != 16\" is true. Returning: ERR_INVALID_PARAMETER @ open_and_parse\n");
	EXPECT_FALSE(fae->is_open());
}

TEST_F(FileAccessEncryptedTest, ReadingSeekingAndAttachingTwice) {
	write_encrypted("/f", "0123456789", key_of(3));
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	ASSERT_EQ(fae->open_and_parse(FileAccess::open("/f", FileAccess::READ), key_of(3), FileAccessEncrypted::MODE_READ), OK);
	EXPECT_EQ(fae->get_path(), "/f");
	EXPECT_EQ(fae->open_and_parse(FileAccess::open("/f", FileAccess::READ), key_of(3), FileAccessEncrypted::MODE_READ), ERR_ALREADY_IN_USE);
	EXPECT_EQ(take_reports(), "Condition \"file.is_valid()\" is true. Returning: ERR_ALREADY_IN_USE | Can't open file while another file from path '/f' is open. @ open_and_parse\n");
	EXPECT_TRUE(fae->is_open());
	fae->seek(1000);
	EXPECT_EQ(fae->get_position(), 10u);
	EXPECT_FALSE(fae->eof_reached());
	uint8_t b[4];
	EXPECT_EQ(fae->get_buffer(b, 4), 0u);
	EXPECT_TRUE(fae->eof_reached());
	EXPECT_EQ(fae->get_error(), ERR_FILE_EOF);
	fae->seek_end(-3);
	EXPECT_EQ(fae->get_buffer(b, 4), 3u);
	EXPECT_EQ(std::string((const char *)b, 3), "789");
	EXPECT_FALSE(fae->store_8(1));
	EXPECT_EQ(take_reports(), "Condition \"!writing\" is true. Returning: false | File has not been opened in write mode. @ store_buffer\n");
	fae->flush();
	EXPECT_EQ(take_reports(), "Condition \"!writing\" is true. | File has not been opened in write mode. @ flush\n");
	EXPECT_EQ(fae->resize(3), ERR_UNAVAILABLE);
}

TEST_F(FileAccessEncryptedTest, PasswordsAndFreshVectors) {
	// The password's key is the 32 ASCII hex digits of its MD5.
	const String password = "hunter2";
	const CharString digits = password.md5_text().utf8();
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back((uint8_t)digits.get_data()[i]);
	}
	write_encrypted("/p", "by key", key);
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	ASSERT_EQ(fae->open_and_parse_password(FileAccess::open("/p", FileAccess::READ), password, FileAccessEncrypted::MODE_READ), OK);
	EXPECT_EQ(fae->get_length(), 6u);

	// Two writes with no vector given differ; with the same one they match.
	CryptoCore::initialize();
	write_encrypted("/r1", "same", key, true, Vector<uint8_t>());
	write_encrypted("/r2", "same", key, true, Vector<uint8_t>());
	CryptoCore::deinitialize();
	EXPECT_NE(MemoryFileSystem::get("/r1"), MemoryFileSystem::get("/r2"));
	write_encrypted("/s1", "same", key);
	write_encrypted("/s2", "same", key);
	EXPECT_EQ(MemoryFileSystem::get("/s1"), MemoryFileSystem::get("/s2"));
	EXPECT_EQ(take_reports(), "");
}

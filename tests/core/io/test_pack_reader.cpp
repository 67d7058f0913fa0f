#include "core/io/file_access_encrypted.h"
#include "core/io/pack_key.h"

#include "pack_test_support.h"

#include <gtest/gtest.h>

namespace {

// A version 3 pack: directory at 200, file base 1000, one entry "a.txt" at
// offset 16 holding "hello".
std::vector<uint8_t> version3_pack() {
	PackBytes p = pack_header_v3(3, 0, 1000, 200);
	p.pad_to(200).u32(1).entry("a.txt", 16, 5);
	p.pad_to(1016).text("hello");
	return p.b;
}

// A version 2 pack: "v2.txt" at offset p_offset from the file base.
std::vector<uint8_t> version2_pack(uint32_t p_flags, uint64_t p_file_base, uint64_t p_offset, const std::string &p_data) {
	PackBytes p;
	p.text("KXPC").u32(2).u32(3).u32(6).u32(1).u32(p_flags).u64(p_file_base).zeros(64);
	p.u32(1).entry("res://v2.txt", p_offset, p_data.size());
	p.pad_to(256).text(p_data);
	return p.b;
}

// An executable of p_size bytes with the pack appended and the trailer.
std::vector<uint8_t> appended(size_t p_size, const std::vector<uint8_t> &p_pack) {
	PackBytes exe;
	exe.pad_to(p_size).raw(p_pack).u64(p_pack.size()).text("KXPC");
	return exe.b;
}

} // namespace

class PackReaderTest : public PackTest {};

TEST_F(PackReaderTest, FileBaseRulesStandaloneAndAppended) {
	MemoryFileSystem::put("/game.pck", version3_pack());
	ASSERT_EQ(packed->load_pack("/game.pck", false, 0), OK);
	EXPECT_EQ(read_all("res://a.txt"), "hello");

	// Appended to a 5000-byte executable: every position moves by 5000.
	finalize_packed_data();
	initialize_packed_data();
	packed = PackedData::get_singleton();
	std::vector<uint8_t> exe = appended(5000, version3_pack());
	ASSERT_EQ(exe[6016], 'h');
	MemoryFileSystem::put("/game.x86_64", exe);
	ASSERT_EQ(packed->load_pack("/game.x86_64", false, 0), OK);
	EXPECT_EQ(read_all("res://a.txt"), "hello");

	// Version 2 appended: the file base is absolute unless flagged relative.
	MemoryFileSystem::put("/abs.bin", appended(5000, version2_pack(0, 5256, 0, "absolute")));
	ASSERT_EQ(packed->load_pack("/abs.bin", true, 0), OK);
	EXPECT_EQ(read_all("res://v2.txt"), "absolute");
	MemoryFileSystem::put("/rel.bin", appended(5000, version2_pack(PackedSourcePCK::PACK_RELATIVE_FILE_BASE, 200, 56, "relative")));
	ASSERT_EQ(packed->load_pack("/rel.bin", true, 0), OK);
	EXPECT_EQ(read_all("res://v2.txt"), "relative");
	EXPECT_EQ(take_reports(), "");
}

TEST_F(PackReaderTest, RefusesVersionsAndEnginesWithTheirMessages) {
	struct Case {
		uint32_t version, major, minor, patch;
		const char *report;
	};
	const Case cases[] = {
		{ 1, 4, 0, 0, "Condition \"version != 4 && version != 3 && version != 2\" is true. Returning: false | Pack version unsupported: 1. @ try_open_pack\n" },
		{ 5, 4, 0, 0, "Condition \"version != 4 && version != 3 && version != 2\" is true. Returning: false | Pack version unsupported: 5. @ try_open_pack\n" },
		{ 3, 4, 9, 0, "Condition \"ver_major > 4 || (ver_major == 4 && ver_minor > 8)\" is true. Returning: false | Pack created with a newer version of the engine: 4.9.0. @ try_open_pack\n" },
		{ 3, 5, 0, 2, "Condition \"ver_major > 4 || (ver_major == 4 && ver_minor > 8)\" is true. Returning: false | Pack created with a newer version of the engine: 5.0.2. @ try_open_pack\n" },
		{ 3, 4, 8, 3, "" },
		{ 3, 3, 6, 0, "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.report);
		PackBytes p;
		p.text("KXPC").u32(c.version).u32(c.major).u32(c.minor).u32(c.patch).u32(0).u64(0).u64(40).u32(0);
		MemoryFileSystem::put("/v.pck", p.b);
		EXPECT_EQ(packed->load_pack("/v.pck", false, 0), c.report[0] ? ERR_FILE_UNRECOGNIZED : OK);
		EXPECT_EQ(take_reports(), c.report);
	}
}

TEST_F(PackReaderTest, FindsNoMagicSilentlyExceptAtAnOffset) {
	std::vector<uint8_t> pack = version3_pack();
	MemoryFileSystem::put("/off.bin", pack);
	EXPECT_EQ(packed->load_pack("/off.bin", false, 512), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: false | Loading self-contained executable with offset not supported. @ find_pack_start\n");
	// At the right offset it is read.
	PackBytes at;
	at.pad_to(512).raw(pack);
	MemoryFileSystem::put("/at.bin", at.b);
	EXPECT_EQ(packed->load_pack("/at.bin", false, 512), OK);

	// A trailer whose size points at bytes that are not the magic; a file
	// that is not a pack; a missing file.
	PackBytes liar;
	liar.text("not a pack at all").u64(5).text("KXPC");
	MemoryFileSystem::put("/liar.bin", liar.b);
	EXPECT_EQ(packed->load_pack("/liar.bin", false, 0), ERR_FILE_UNRECOGNIZED);
	MemoryFileSystem::put("/text.txt", text_bytes("just text"));
	EXPECT_EQ(packed->load_pack("/text.txt", false, 0), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(packed->load_pack("/missing.pck", false, 0), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(take_reports(), "");
}

TEST_F(PackReaderTest, RemovalEntriesAndNegativeCounts) {
	PackBytes first = pack_header_v3(3, 0, 0, 40);
	first.u32(2).entry("keep.txt", 200, 1).entry("gone.txt", 201, 1).pad_to(200).text("kg");
	MemoryFileSystem::put("/first.pck", first.b);
	ASSERT_EQ(packed->load_pack("/first.pck", false, 0), OK);
	ASSERT_TRUE(packed->has_file("res://gone.txt"));

	PackBytes second = pack_header_v3(3, 0, 0, 40);
	second.u32(2).entry("gone.txt", 0, 0, PackedSourcePCK::ENTRY_REMOVED).entry("never.txt", 0, 0, PackedSourcePCK::ENTRY_REMOVED);
	MemoryFileSystem::put("/second.pck", second.b);
	ASSERT_EQ(packed->load_pack("/second.pck", false, 0), OK);
	EXPECT_FALSE(packed->has_file("res://gone.txt"));
	EXPECT_TRUE(packed->has_file("res://keep.txt"));
	EXPECT_FALSE(packed->has_file("res://never.txt"));

	// A count with the top bit set means no entries; the pack is accepted.
	PackBytes negative = pack_header_v3(3, 0, 0, 40);
	negative.u32(0x80000001).entry("n.txt", 0, 0);
	MemoryFileSystem::put("/negative.pck", negative.b);
	EXPECT_EQ(packed->load_pack("/negative.pck", false, 0), OK);
	EXPECT_FALSE(packed->has_file("res://n.txt"));
	EXPECT_EQ(take_reports(), "");
}

TEST_F(PackReaderTest, ACorruptDirectoryRegistersNothing) {
	struct Case {
		const char *name;
		PackBytes pack;
		std::string report;
	};
	PackBytes huge_count = pack_header_v3(3, 0, 0, 40);
	huge_count.u32(0x7FFFFFFF).entry("a.txt", 0, 0);
	PackBytes long_path = pack_header_v3(3, 0, 0, 40);
	long_path.u32(2).entry("a.txt", 0, 0).u32(1000).text("b.txt").zeros(100);
	PackBytes cut = pack_header_v3(3, 0, 0, 40);
	cut.u32(2).entry("a.txt", 0, 0).entry("b.txt", 0, 0);
	cut.b.resize(cut.b.size() - 3);
	PackBytes outside = pack_header_v3(3, 0, 0, 40);
	outside.u32(2).entry("a.txt", 0, 0).entry("b.txt", 130, 11);
	PackBytes wrap = pack_header_v3(3, 0, 16, 40);
	wrap.u32(2).entry("a.txt", 0, 0).entry("b.txt", UINT64_MAX - 8, 4);
	PackBytes beyond_dir = pack_header_v3(3, 0, 0, 4000);
	Case cases[] = {
		{ "count", huge_count, "Condition \"(uint64_t)file_count > bytes_left(f) / ENTRY_FIXED_SIZE\" is true. Returning: false | Corrupt pack \"/bad.pck\": 2147483647 entries cannot fit in its directory. @ try_open_pack\n" },
		{ "path length", long_path, "Condition \"f->eof_reached() || (uint64_t)sl > bytes_left(f) || bytes_left(f) - sl < ENTRY_FIXED_SIZE - 4\" is true. Returning: false | Corrupt pack \"/bad.pck\": entry 1 runs past the end of the directory. @ try_open_pack\n" },
		{ "cut", cut, "Condition \"f->eof_reached() || (uint64_t)sl > bytes_left(f) || bytes_left(f) - sl < ENTRY_FIXED_SIZE - 4\" is true. Returning: false | Corrupt pack \"/bad.pck\": entry 1 runs past the end of the directory. @ try_open_pack\n" },
		{ "outside", outside, "Condition \"pf.offset > pack_length || pf.size > pack_length - pf.offset\" is true. Returning: false | Corrupt pack \"/bad.pck\": entry \"b.txt\" lies outside the pack. @ try_open_pack\n" },
		{ "wrap", wrap, "Condition \"ofs > max_offset\" is true. Returning: false | Corrupt pack \"/bad.pck\": entry \"b.txt\" has an offset out of range. @ try_open_pack\n" },
		{ "directory", beyond_dir, "Condition \"f->eof_reached()\" is true. Returning: false | Corrupt pack \"/bad.pck\": the directory lies outside the file. @ try_open_pack\n" },
	};
	for (Case &c : cases) {
		SCOPED_TRACE(c.name);
		finalize_packed_data();
		initialize_packed_data();
		packed = PackedData::get_singleton();
		MemoryFileSystem::put("/bad.pck", c.pack.b);
		EXPECT_EQ(packed->load_pack("/bad.pck", false, 0), ERR_FILE_UNRECOGNIZED);
		EXPECT_EQ(take_reports(), c.report);
		EXPECT_FALSE(packed->has_file("res://a.txt"));
		EXPECT_FALSE(packed->has_dir("res://a.txt"));
	}
}

TEST_F(PackReaderTest, EntriesOutsideTheResourceTreeAreRefused) {
	PackBytes p = pack_header_v3(3, 0, 0, 40);
	p.u32(5).entry("../x.txt", 0, 0).entry("/etc/passwd", 0, 0).entry("user://save.dat", 0, 0).entry("res://a/../../y", 0, 0).entry("res://ok.txt", 0, 0);
	MemoryFileSystem::put("/evil.pck", p.b);
	MemoryFileSystem::put("user://save.dat", text_bytes("mine"));
	ASSERT_EQ(packed->load_pack("/evil.pck", false, 0), OK);
	EXPECT_EQ(take_reports(),
			"Condition \"!get_short_path(p_path, short_path)\" is true. | Pack entry \"../x.txt\" from \"/evil.pck\" lies outside the resource tree; it was not registered. @ _register_file\n"
			"Condition \"!get_short_path(p_path, short_path)\" is true. | Pack entry \"/etc/passwd\" from \"/evil.pck\" lies outside the resource tree; it was not registered. @ _register_file\n"
			"Condition \"!get_short_path(p_path, short_path)\" is true. | Pack entry \"user://save.dat\" from \"/evil.pck\" lies outside the resource tree; it was not registered. @ _register_file\n"
			"Condition \"!get_short_path(p_path, short_path)\" is true. | Pack entry \"res://a/../../y\" from \"/evil.pck\" lies outside the resource tree; it was not registered. @ _register_file\n");
	EXPECT_TRUE(packed->has_file("res://ok.txt"));
	EXPECT_FALSE(packed->has_file("/etc/passwd"));
	EXPECT_EQ(read_all("user://save.dat"), "mine");
}

TEST_F(PackReaderTest, EncryptedDirectoryAndEntriesAndSaltedSparseMembers) {
	// The encrypted block of the entry, then the encrypted directory, both
	// written with the build's pack key in the form without the magic.
	auto encrypt = [](const std::vector<uint8_t> &p_plain) {
		MemoryFileSystem::put("/scratch", {});
		Ref<FileAccess> out = FileAccess::open("/scratch", FileAccess::WRITE);
		Ref<FileAccessEncrypted> fae;
		fae.instantiate();
		EXPECT_EQ(fae->open_and_parse(out, get_pack_key(), FileAccessEncrypted::MODE_WRITE, false, Vector<uint8_t>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 })), OK);
		fae->store_buffer(p_plain.data(), p_plain.size());
		fae->close();
		out->close();
		return MemoryFileSystem::get("/scratch");
	};
	const std::vector<uint8_t> secret = encrypt(text_bytes("secret data"));
	ASSERT_EQ(secret.size(), 40u + 16u);

	PackBytes dir;
	dir.entry("res://s.txt", 0, secret.size(), PackedSourcePCK::ENTRY_ENCRYPTED);
	PackBytes p = pack_header_v3(3, PackedSourcePCK::PACK_ENCRYPTED_DIRECTORY, 40 + 4 + 40 + 64, 40);
	p.u32(1).raw(encrypt(dir.b));
	ASSERT_EQ(p.size(), 40u + 4u + 40u + 64u);
	p.raw(secret);
	MemoryFileSystem::put("/enc.pck", p.b);
	ASSERT_EQ(packed->load_pack("/enc.pck", false, 0), OK);
	EXPECT_EQ(read_all("res://s.txt"), "secret data");

	// Version 4, sparse, salted: the member is named by SHA-256 of path + salt.
	const std::string salt(32, 'z');
	PackBytes sdir;
	sdir.entry("res://m/one.txt", 0, 3);
	PackBytes s = pack_header_v3(4, PackedSourcePCK::PACK_ENCRYPTED_DIRECTORY | PackedSourcePCK::PACK_SPARSE, 0, 72);
	s.text(salt).u32(1).raw(encrypt(sdir.b));
	MemoryFileSystem::put("/sparse.pck", s.b);
	ASSERT_EQ(packed->load_pack("/sparse.pck", false, 0), OK);
	const std::string member = "res://" + std::string(String("res://m/one.txt" + String(salt.c_str())).sha256_text().utf8().get_data());
	MemoryFileSystem::put(member, text_bytes("one"));
	EXPECT_EQ(read_all("res://m/./one.txt"), "one");
	// Without the member the object is returned but not open.
	MemoryFile::files().erase(member);
	Ref<FileAccess> missing = FileAccess::open("res://m/one.txt", FileAccess::READ);
	ASSERT_TRUE(missing.is_valid());
	EXPECT_FALSE(missing->is_open());
	EXPECT_EQ(take_reports(), "Condition \"err != OK\" is true. | Can't open pack-referenced file \"res://m/one.txt\" from sparse pack \"/sparse.pck\" due to error \"File not found\". @ FileAccessPack\n");
	uint8_t byte;
	EXPECT_EQ(missing->get_buffer(&byte, 1), UINT64_MAX);
	EXPECT_EQ(take_reports(), "Condition \"f.is_null()\" is true. Returning: -1 | File must be opened before use. @ get_buffer\n");

	// A wrong pack key (a damaged block) refuses the encrypted directory.
	std::vector<uint8_t> damaged = p.b;
	damaged[44 + 40] ^= 1;
	MemoryFileSystem::put("/damaged.pck", damaged);
	EXPECT_EQ(packed->load_pack("/damaged.pck", false, 0), ERR_FILE_UNRECOGNIZED);
	const std::string reports = take_reports();
	EXPECT_NE(reports.find("Condition \"err\" is true. Returning: false | Can't open encrypted pack directory. @ try_open_pack\n"), std::string::npos) << reports;
}

TEST_F(PackReaderTest, PackWindowsReadRealCountsAndSetEndOfFile) {
	PackBytes p = pack_header_v3(3, 0, 0, 40);
	p.u32(1).entry("w.bin", 100, 100).pad_to(100);
	for (int i = 0; i < 100; i++) {
		p.b.push_back(uint8_t(i));
	}
	MemoryFileSystem::put("/w.pck", p.b);
	ASSERT_EQ(packed->load_pack("/w.pck", false, 0), OK);
	Ref<FileAccess> f = FileAccess::open("res://w.bin", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 100u);
	uint8_t buf[10];
	f->seek(95);
	EXPECT_EQ(f->get_buffer(buf, 10), 5u);
	EXPECT_EQ(buf[0], 95);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	f->seek(0);
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_8(), 0);
	f->seek(100);
	EXPECT_FALSE(f->eof_reached());
	f->seek(101);
	EXPECT_TRUE(f->eof_reached());
	f->seek_end(-4);
	EXPECT_EQ(f->get_position(), 96u);
	EXPECT_EQ(f->get_32(), 0x63626160u);
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_8(), 0);
	EXPECT_TRUE(f->eof_reached());

	// The pack shrinks after loading: a read answers what really came.
	std::vector<uint8_t> shrunk = p.b;
	shrunk.resize(150);
	MemoryFileSystem::put("/w.pck", shrunk);
	Ref<FileAccess> g = FileAccess::open("res://w.bin", FileAccess::READ);
	uint8_t big[100];
	g->seek(40);
	EXPECT_EQ(g->get_buffer(big, 20), 10u);
	EXPECT_TRUE(g->eof_reached());
	EXPECT_EQ(g->get_position(), 50u);

	// Writes are refused; the object cannot be reopened.
	EXPECT_FALSE(f->store_8(1));
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: false @ store_buffer\n");
	EXPECT_EQ(f->reopen("res://w.bin", FileAccess::READ), ERR_UNAVAILABLE);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: ERR_UNAVAILABLE | Can't open pack-referenced file. @ open_internal\n");
}

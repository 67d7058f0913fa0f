// The binary resource format and its loader: files written byte by byte are
// read back value by value; header, table and value faults give their
// errors without sizing anything by a hostile count or leaving resources
// cached; dependencies, UIDs, cache modes and the header queries.

#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "tests/core/io/binary_resource_bytes.h"
#include "tests/core/io/resource_loader_test_support.h"

#include <cmath>

namespace {

// Properties whose containers are typed: loading must keep the typing.
class TypedHolder : public Resource {
	KXCLASS(TypedHolder, Resource);

public:
	Array ints;
	Dictionary names;

	TypedHolder() {
		ints.set_typed(Variant::INT, StringName(), Variant());
		names.set_typed(Variant::STRING, StringName(), Variant(), Variant::INT, StringName(), Variant());
	}
	void set_ints(const Array &p_value) { ints = p_value; }
	Array get_ints() const { return ints; }
	void set_names(const Dictionary &p_value) { names = p_value; }
	Dictionary get_names() const { return names; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_ints", &TypedHolder::set_ints);
		ClassDB::bind_method("get_ints", &TypedHolder::get_ints);
		ClassDB::bind_method("set_names", &TypedHolder::set_names);
		ClassDB::bind_method("get_names", &TypedHolder::get_names);
		ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "ints"), "set_ints", "get_ints");
		ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "names"), "set_names", "get_names");
	}
};

using Writer = std::function<void(ResBytes &)>;

// A main HolderResource whose "list" holds the one value p_value writes.
ResFile list_file(const Writer &p_value, const std::vector<std::string> &p_more_strings = {}) {
	ResFile f;
	f.strings = { "list" };
	f.strings.insert(f.strings.end(), p_more_strings.begin(), p_more_strings.end());
	f.blocks.push_back({ "res://a.res", "HolderResource", [p_value](ResBytes &w) {
							w.u32(1).u32(0).u32(30).u32(1);
							p_value(w);
						} });
	return f;
}

// "number" (string 0) set to p_number through an int value.
Writer number_property(uint32_t p_number) {
	return [p_number](ResBytes &w) { w.u32(1).u32(0).u32(3).u32(p_number); };
}

Writer floats(std::initializer_list<float> p_values) {
	return [p_values](ResBytes &w) {
		for (float v : p_values) {
			w.f32(v);
		}
	};
}

template <typename T>
Vector<T> vec(std::initializer_list<T> p_values) {
	Vector<T> v;
	for (const T &e : p_values) {
		v.push_back(e);
	}
	return v;
}

class BinaryResourceTest : public ResourceLoaderTest {
protected:
	Ref<ResourceFormatLoaderBinary> binary;

	void SetUp() override {
		ResourceLoaderTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<TypedHolder>();
			Resource::register_resource_extension();
		}
		binary.instantiate();
		ResourceLoader::add_resource_format_loader(binary);
		added.push_back(binary);
		ResourceLoader::set_abort_on_missing_resources(true);
	}

	static void put(const std::string &p_path, const ResFile &p_file) { MemoryFileSystem::put(p_path, p_file.bytes()); }

	Ref<Resource> load(Error &r_error, ResourceLoader::CacheMode p_mode = ResourceLoader::CACHE_MODE_REUSE, const String &p_path = "res://a.res") {
		return binary->load(p_path, "", &r_error, false, nullptr, p_mode);
	}

	Array loaded_list(const ResFile &p_file) {
		put("res://a.res", p_file);
		Error err = FAILED;
		Ref<HolderResource> res = load(err);
		EXPECT_EQ(err, OK);
		return res.is_valid() ? res->list : Array();
	}
};

TEST_F(BinaryResourceTest, EveryValueTagReadsAsItsValue) {
	const struct {
		const char *name;
		Writer value;
		Variant expected;
	} cases[] = {
		{ "nil", [](ResBytes &w) { w.u32(1); }, Variant() },
		{ "bool, any nonzero", [](ResBytes &w) { w.u32(2).u32(7); }, true },
		{ "int sign-extended", [](ResBytes &w) { w.u32(3).u32(0xFFFFFFFF); }, int64_t(-1) },
		{ "int64", [](ResBytes &w) { w.u32(40).u64(2147483648ULL); }, int64_t(2147483648LL) },
		{ "float", [](ResBytes &w) { w.u32(4).f32(0.5f); }, 0.5 },
		{ "double", [](ResBytes &w) { w.u32(41).f64(0.1); }, 0.1 },
		{ "string", [](ResBytes &w) { w.u32(5).str("h\xC3\xA9"); }, String::from_utf8("h\xC3\xA9") },
		{ "string of count 0", [](ResBytes &w) { w.u32(5).u32(0); }, String() },
		{ "string name", [](ResBytes &w) { w.u32(44).str("n"); }, StringName("n") },
		{ "vector2", [](ResBytes &w) { w.u32(10).f32(1).f32(2); }, Vector2(1, 2) },
		{ "rect2", [](ResBytes &w) { w.u32(11); floats({ 1, 2, 3, 4 })(w); }, Rect2(1, 2, 3, 4) },
		{ "vector3", [](ResBytes &w) { w.u32(12); floats({ 1, 2, 3 })(w); }, Vector3(1, 2, 3) },
		{ "plane", [](ResBytes &w) { w.u32(13); floats({ 0, 1, 0, 4 })(w); }, Plane(0, 1, 0, 4) },
		{ "quaternion", [](ResBytes &w) { w.u32(14); floats({ 1, 2, 3, 4 })(w); }, Quaternion(1, 2, 3, 4) },
		{ "aabb", [](ResBytes &w) { w.u32(15); floats({ 1, 2, 3, 4, 5, 6 })(w); }, AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)) },
		{ "basis, row by row", [](ResBytes &w) { w.u32(16); floats({ 1, 2, 3, 4, 5, 6, 7, 8, 9 })(w); }, Basis(1, 2, 3, 4, 5, 6, 7, 8, 9) },
		{ "transform3d", [](ResBytes &w) { w.u32(17); floats({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 })(w); }, Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)) },
		{ "transform2d", [](ResBytes &w) { w.u32(18); floats({ 1, 2, 3, 4, 5, 6 })(w); }, Transform2D(1, 2, 3, 4, 5, 6) },
		{ "color", [](ResBytes &w) { w.u32(20); floats({ 0.25f, 0.5f, 0.75f, 1 })(w); }, Color(0.25, 0.5, 0.75, 1) },
		{ "relative node path", [](ResBytes &w) { w.u32(22).u16(2).u16(1).u32(0x80000003).raw("..", 3).u32(1).u32(0x80000002).raw("b", 2); }, NodePath("../a:b") },
		{ "absolute node path", [](ResBytes &w) { w.u32(22).u16(1).u16(0x8000).u32(1); }, NodePath("/a") },
		{ "rid as zero-extended int", [](ResBytes &w) { w.u32(23).u32(0xFFFFFFFE); }, int64_t(4294967294LL) },
		{ "empty object", [](ResBytes &w) { w.u32(24).u32(0); }, Variant() },
		{ "dictionary, bit 31 of the count ignored", [](ResBytes &w) { w.u32(26).u32(0x80000001).u32(3).u32(1).u32(5).str("x"); }, [] { Dictionary d; d[1] = "x"; return d; }() },
		{ "array", [](ResBytes &w) { w.u32(30).u32(2).u32(3).u32(1).u32(1); }, Array({ 1, Variant() }) },
		{ "5 bytes padded to 8", [](ResBytes &w) { w.u32(30).u32(2).u32(31).u32(5).raw("\1\2\3\4\5\0\0\0", 8).u32(3).u32(7); }, Array({ vec<uint8_t>({ 1, 2, 3, 4, 5 }), 7 }) },
		{ "4 bytes unpadded", [](ResBytes &w) { w.u32(30).u32(2).u32(31).u32(4).raw("\1\2\3\4", 4).u32(3).u32(7); }, Array({ vec<uint8_t>({ 1, 2, 3, 4 }), 7 }) },
		{ "int32 array", [](ResBytes &w) { w.u32(32).u32(2).u32(0xFFFFFFFF).u32(5); }, vec<int32_t>({ -1, 5 }) },
		{ "float32 array", [](ResBytes &w) { w.u32(33).u32(2).f32(0.5f).f32(1.5f); }, vec<float>({ 0.5f, 1.5f }) },
		{ "string array", [](ResBytes &w) { w.u32(34).u32(2).str("a").str("bc"); }, vec<String>({ "a", "bc" }) },
		{ "vector3 array", [](ResBytes &w) { w.u32(35).u32(1); floats({ 1, 2, 3 })(w); }, vec<Vector3>({ Vector3(1, 2, 3) }) },
		{ "color array", [](ResBytes &w) { w.u32(36).u32(1); floats({ 1, 0, 0.5f, 1 })(w); }, vec<Color>({ Color(1, 0, 0.5, 1) }) },
		{ "vector2 array", [](ResBytes &w) { w.u32(37).u32(2); floats({ 1, 2, 3, 4 })(w); }, vec<Vector2>({ Vector2(1, 2), Vector2(3, 4) }) },
		{ "int64 array", [](ResBytes &w) { w.u32(48).u32(1).u64(1ULL << 40); }, vec<int64_t>({ int64_t(1) << 40 }) },
		{ "float64 array", [](ResBytes &w) { w.u32(49).u32(1).f64(0.1); }, vec<double>({ 0.1 }) },
		{ "vector4 array", [](ResBytes &w) { w.u32(53).u32(1); floats({ 1, 2, 3, 4 })(w); }, vec<Vector4>({ Vector4(1, 2, 3, 4) }) },
		{ "callable", [](ResBytes &w) { w.u32(42); }, Callable() },
		{ "signal", [](ResBytes &w) { w.u32(43); }, Signal() },
		{ "vector2i", [](ResBytes &w) { w.u32(45).u32(0xFFFFFFFF).u32(2); }, Vector2i(-1, 2) },
		{ "rect2i", [](ResBytes &w) { w.u32(46).u32(1).u32(2).u32(3).u32(4); }, Rect2i(1, 2, 3, 4) },
		{ "vector3i", [](ResBytes &w) { w.u32(47).u32(1).u32(2).u32(3); }, Vector3i(1, 2, 3) },
		{ "vector4", [](ResBytes &w) { w.u32(50); floats({ 1, 2, 3, 4 })(w); }, Vector4(1, 2, 3, 4) },
		{ "vector4i", [](ResBytes &w) { w.u32(51).u32(1).u32(2).u32(3).u32(4); }, Vector4i(1, 2, 3, 4) },
		{ "projection, column by column", [](ResBytes &w) { w.u32(52); floats({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 })(w); }, Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16)) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const Array list = loaded_list(list_file(c.value, { "a" }));
		ASSERT_EQ(list.size(), 1);
		EXPECT_EQ(list[0].get_type(), c.expected.get_type());
		EXPECT_TRUE(list[0] == c.expected) << utf8_text(String(list[0]));
	}
	EXPECT_EQ(take_reports(), "");
}

TEST_F(BinaryResourceTest, BigEndianAndCompressedFilesReadTheSameValues) {
	const Writer values = [](ResBytes &w) {
		w.u32(30).u32(3).u32(3).u32(0xFFFFFFFE).u32(32).u32(2).u32(1).u32(0x01020304).u32(33).u32(1).f32(2.5f);
	};
	const Array expected = Array({ -2, vec<int32_t>({ 1, 0x01020304 }), vec<float>({ 2.5f }) });

	ResFile big = list_file(values);
	big.big_endian = true;
	const std::vector<uint8_t> bytes = big.bytes();
	// The first two words stay little-endian; later numbers are big-endian.
	EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 16), std::vector<uint8_t>({ 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4 }));
	EXPECT_EQ(loaded_list(big)[0], Variant(expected));

	// The payload of a compressed file has no magic; its offsets count from
	// its own first byte.
	ResFile plain = list_file(values);
	plain.compressed_payload = true;
	const std::vector<uint8_t> payload = plain.bytes();
	Ref<FileAccessCompressed> writer;
	writer.instantiate();
	writer->configure("RSCC", Compression::MODE_ZSTD);
	ASSERT_EQ(writer->reopen("res://a.res", FileAccess::WRITE), OK);
	writer->store_buffer(payload.data(), payload.size());
	writer->close();
	const std::vector<uint8_t> written = MemoryFileSystem::get("res://a.res");
	EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "RSCC");
	Error err = FAILED;
	Ref<HolderResource> res = load(err);
	EXPECT_EQ(err, OK);
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(Variant(res->list[0]), Variant(expected));
	EXPECT_EQ(utf8_text(binary->get_resource_type("res://a.res")), "HolderResource");
	EXPECT_EQ(take_reports(), "");
}

TEST_F(BinaryResourceTest, InternalResourcesByNamedIdAndByNumber) {
	// Named ids: references index the internal table.
	ResFile named;
	named.strings = { "number", "sub" };
	named.blocks.push_back({ "local://abc", "HolderResource", number_property(5) });
	named.blocks.push_back({ "res://a.res", "HolderResource", [](ResBytes &w) { w.u32(1).u32(1).u32(24).u32(2).u32(0); } });
	put("res://a.res", named);
	Error err = FAILED;
	Ref<HolderResource> main = load(err);
	ASSERT_EQ(err, OK);
	Ref<HolderResource> sub = main->sub;
	ASSERT_TRUE(sub.is_valid());
	EXPECT_EQ(sub->number, 5);
	EXPECT_EQ(utf8_text(sub->get_path()), "res://a.res::abc");
	EXPECT_EQ(utf8_text(sub->get_scene_unique_id()), "abc");
	EXPECT_EQ(utf8_text(main->get_path()), "res://a.res");

	// Progress reaches 1 with the main resource.
	float progress = 0;
	binary->load("res://a.res", "", &err, false, &progress, ResourceLoader::CACHE_MODE_IGNORE);
	EXPECT_EQ(progress, 1.0f);

	// Numbered files: reference n is the file's path, "::" and n.
	ResFile numbered = named;
	numbered.flags = 0;
	numbered.blocks[0].path = "local://7";
	numbered.blocks[1].properties = [](ResBytes &w) { w.u32(1).u32(1).u32(24).u32(2).u32(7); };
	put("res://b.res", numbered);
	main = load(err, ResourceLoader::CACHE_MODE_IGNORE, "res://b.res");
	ASSERT_EQ(err, OK);
	sub = main->sub;
	ASSERT_TRUE(sub.is_valid());
	EXPECT_EQ(utf8_text(sub->get_path()), "res://b.res::7");

	// A reference to a resource not read yet reads as nil.
	numbered.blocks[1].properties = [](ResBytes &w) { w.u32(1).u32(1).u32(24).u32(2).u32(8); };
	put("res://b.res", numbered);
	main = load(err, ResourceLoader::CACHE_MODE_IGNORE, "res://b.res");
	ASSERT_EQ(err, OK);
	EXPECT_TRUE(main->sub.is_null());
	EXPECT_EQ(take_reports(), "Couldn't load resource (no cache): res://b.res::8. @ _parse_object\n");
}

TEST_F(BinaryResourceTest, HeaderRefusalsAndTheirMessages) {
	const struct {
		const char *name;
		uint32_t major;
		uint32_t version;
		Error error;
		const char *report;
	} cases[] = {
		{ "format version 7", 4, 7, ERR_FILE_UNRECOGNIZED, "Method/function failed. Returning: ERR_FILE_UNRECOGNIZED | File 'res://a.res' can't be loaded, as it uses a format version (7) or engine version (4.99) which are not supported by your engine version (4.8). @ _open_header\n" },
		{ "engine major 5", 5, 6, ERR_FILE_UNRECOGNIZED, "Method/function failed. Returning: ERR_FILE_UNRECOGNIZED | File 'res://a.res' can't be loaded, as it uses a format version (6) or engine version (5.99) which are not supported by your engine version (4.8). @ _open_header\n" },
		{ "engine minor 99 only", 4, 6, OK, "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		ResFile f = list_file([](ResBytes &w) { w.u32(1); });
		f.major = c.major;
		f.minor = 99;
		f.version = c.version;
		put("res://a.res", f);
		// The type query refuses the same files without a word.
		EXPECT_EQ(utf8_text(binary->get_resource_type("res://a.res")), c.error == OK ? "HolderResource" : "");
		EXPECT_EQ(take_reports(), "");
		Error err = FAILED;
		const Ref<Resource> res = load(err);
		EXPECT_EQ(err, c.error);
		EXPECT_EQ(res.is_valid(), c.error == OK);
		EXPECT_EQ(take_reports(), c.report);
	}

	MemoryFileSystem::put("res://a.res", { 'N', 'O', 'P', 'E', 0, 0, 0, 0 });
	Error err = FAILED;
	EXPECT_TRUE(load(err).is_null());
	EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: ERR_FILE_UNRECOGNIZED | Unrecognized binary resource file: 'res://a.res'. @ _open_header\n");
	EXPECT_EQ(utf8_text(binary->get_resource_type("res://a.res")), "");
	EXPECT_EQ(take_reports(), "");
}

TEST_F(BinaryResourceTest, HostileBytesFailWithoutSizingOrCaching) {
	const auto header = [](ResBytes &w) {
		w.raw("RSRC", 4).u32(0).u32(0).u32(4).u32(8).u32(6).str("HolderResource").u64(0).u32(3).u64(UINT64_MAX);
		for (int i = 0; i < 11; i++) {
			w.u32(0);
		}
	};
	const auto raw = [header](const Writer &p_tables) {
		ResBytes w;
		header(w);
		p_tables(w);
		return w.b;
	};
	const auto with_value = [](const Writer &p_value) { return list_file(p_value).bytes(); };
	std::vector<uint8_t> nested;
	{
		ResFile f = list_file([](ResBytes &w) {
			// Inside "list" (depth 0), the innermost array stands at depth 1025.
			for (int i = 0; i < 1024; i++) {
				w.u32(30).u32(1);
			}
			w.u32(30).u32(0);
		});
		nested = f.bytes();
	}
	ResFile class_file = list_file([](ResBytes &w) { w.u32(1); });
	class_file.blocks[0].cls = "NoSuchClass";

	const struct {
		const char *name;
		std::vector<uint8_t> bytes;
		Error error;
	} cases[] = {
		{ "header cut short", { 'R', 'S', 'R', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 4 }, ERR_FILE_CORRUPT },
		{ "two billion strings", raw([](ResBytes &w) { w.u32(0x7FFFFFFF); }), ERR_FILE_CORRUPT },
		{ "string longer than the file", raw([](ResBytes &w) { w.u32(1).u32(0x7FFFFFF0).raw("abc", 3); }), ERR_FILE_CORRUPT },
		{ "string count with bit 31", raw([](ResBytes &w) { w.u32(1).u32(0x80000002).raw("a", 2); }), ERR_FILE_CORRUPT },
		{ "too many external entries", raw([](ResBytes &w) { w.u32(0).u32(0x10000000).u64(0); }), ERR_FILE_CORRUPT },
		{ "too many internal entries", raw([](ResBytes &w) { w.u32(0).u32(0).u32(0x10000000).u64(0); }), ERR_FILE_CORRUPT },
		{ "empty internal table", raw([](ResBytes &w) { w.u32(0).u32(0).u32(0).raw("RSRC", 4); }), ERR_FILE_EOF },
		{ "array of two billion", with_value([](ResBytes &w) { w.u32(30).u32(0x7FFFFFFF); }), ERR_FILE_CORRUPT },
		{ "dictionary of a billion", with_value([](ResBytes &w) { w.u32(26).u32(0x40000000); }), ERR_FILE_CORRUPT },
		{ "float array of a billion", with_value([](ResBytes &w) { w.u32(33).u32(0x40000000); }), ERR_FILE_CORRUPT },
		{ "byte array past the end", with_value([](ResBytes &w) { w.u32(31).u32(100); }), ERR_FILE_CORRUPT },
		{ "string array of a billion", with_value([](ResBytes &w) { w.u32(34).u32(0x40000000); }), ERR_FILE_CORRUPT },
		{ "inline name past the end", with_value([](ResBytes &w) { w.u32(22).u16(1).u16(0).u32(0xFFFFFFFF); }), ERR_FILE_CORRUPT },
		{ "name index outside the table", with_value([](ResBytes &w) { w.u32(22).u16(1).u16(0).u32(9); }), ERR_FILE_CORRUPT },
		{ "undefined tag 19", with_value([](ResBytes &w) { w.u32(19); }), ERR_FILE_CORRUPT },
		{ "undefined tag 54", with_value([](ResBytes &w) { w.u32(54); }), ERR_FILE_CORRUPT },
		{ "value cut short", with_value([](ResBytes &w) { w.u32(17).f32(1); }), ERR_FILE_CORRUPT },
		{ "undefined object kind", with_value([](ResBytes &w) { w.u32(24).u32(9); }), ERR_FILE_CORRUPT },
		{ "internal index outside the table", with_value([](ResBytes &w) { w.u32(24).u32(2).u32(5); }), ERR_FILE_CORRUPT },
		{ "nesting deeper than 1024", nested, ERR_FILE_CORRUPT },
		{ "unregistered class", class_file.bytes(), ERR_FILE_CORRUPT },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		MemoryFileSystem::put("res://a.res", c.bytes);
		Error err = FAILED;
		EXPECT_TRUE(load(err).is_null());
		EXPECT_EQ(err, c.error);
		EXPECT_FALSE(ResourcePathCache::has_path("res://a.res"));
		take_reports();
	}

	// The exact words of the cases with messages of their own.
	MemoryFileSystem::put("res://a.res", raw([](ResBytes &w) { w.u32(0x7FFFFFFF); }));
	Error err = FAILED;
	load(err);
	EXPECT_EQ(take_reports(), "Condition \"!_fits(string_count, 4)\" is true. Returning: ERR_FILE_CORRUPT | Premature end of file (EOF): 'res://a.res'. @ _read_tables\n");
	put("res://a.res", class_file);
	load(err);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: ERR_FILE_CORRUPT | 'res://a.res': Resource of unrecognized type in file: 'NoSuchClass'. @ _load_resource\n");
	class_file.blocks[0].cls = "ChangeCounter";
	put("res://a.res", class_file);
	load(err);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: ERR_FILE_CORRUPT | 'res://a.res': Resource type in resource field not a resource, type is: ChangeCounter. @ _load_resource\n");
	MemoryFileSystem::put("res://a.res", with_value([](ResBytes &w) { w.u32(54); }));
	load(err);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: ERR_FILE_CORRUPT @ parse_variant\nCondition \"err != OK\" is true. Returning: ERR_FILE_CORRUPT | Error when trying to parse Variant. @ _parse_container\n");

	// One level less nests exactly as deep as the limit allows.
	ResFile deepest = list_file([](ResBytes &w) {
		for (int i = 0; i < 1023; i++) {
			w.u32(30).u32(1);
		}
		w.u32(30).u32(0);
	});
	EXPECT_EQ(loaded_list(deepest).size(), 1);
}

TEST_F(BinaryResourceTest, DependenciesLoadBeforeTheFirstBlockAndUidsWin) {
	Ref<NumberFormatLoader> numbers = add_number_loader();
	// Every dependency is loaded, in table order, before any block is read,
	// even when the first block refers to the second entry first.
	std::vector<std::string> order;
	numbers->during_load = [&order](const String &p_path) { order.push_back(utf8_text(p_path)); };
	put_text("res://one.num", "1");
	put_text("res://two.num", "2");
	ResFile both;
	both.strings = { "sub", "other" };
	both.externals = { { "HolderResource", "res://one.num" }, { "HolderResource", "res://two.num" } };
	both.blocks.push_back({ "res://a.res", "HolderResource", [](ResBytes &w) { w.u32(2).u32(1).u32(24).u32(3).u32(1).u32(0).u32(24).u32(3).u32(0); } });
	put("res://a.res", both);
	Ref<HolderResource> loaded = ResourceLoader::load("res://a.res", "", ResourceLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(number_of(loaded->sub), 1);
	EXPECT_EQ(number_of(loaded->other), 2);
	EXPECT_EQ(order, std::vector<std::string>({ "res://one.num", "res://two.num" }));
	numbers->during_load = nullptr;

	put_text("res://dep.num", "42");
	put_text("res://moved.num", "77");
	ResFile f;
	f.strings = { "sub" };
	f.externals = { { "HolderResource", "dep.num" } };
	f.blocks.push_back({ "res://a.res", "HolderResource", [](ResBytes &w) { w.u32(1).u32(0).u32(24).u32(3).u32(0); } });
	put("res://a.res", f);
	Error err = FAILED;
	Ref<HolderResource> res = load(err);
	ASSERT_EQ(err, OK);
	// A relative path is resolved against the file's own directory.
	EXPECT_EQ(number_of(res->sub), 42);

	// A known UID names the path to load; an unknown one keeps the stored path.
	uids->add_id(77, "res://moved.num");
	f.externals[0].uid = 77;
	put("res://a.res", f);
	res = load(err);
	EXPECT_EQ(number_of(res->sub), 77);
	f.externals[0].uid = 78;
	put("res://a.res", f);
	res = load(err);
	EXPECT_EQ(number_of(res->sub), 42);
	EXPECT_EQ(take_reports(), "'res://a.res': In external resource #0, invalid UID: '" + utf8_text(uids->id_to_text(78)) + "' - using text path instead: 'dep.num'. @ _read_tables\n");

	// Dependency texts, with and without types.
	f.externals.push_back({ "Texture", "res://t.png" });
	put("res://a.res", f);
	List<String> deps;
	binary->get_dependencies("res://a.res", &deps, false);
	binary->get_dependencies("res://a.res", &deps, true);
	std::vector<std::string> texts;
	for (const String &d : deps) {
		texts.push_back(utf8_text(d));
	}
	const std::string uid = utf8_text(uids->id_to_text(78));
	EXPECT_EQ(texts, std::vector<std::string>({ uid + "::::dep.num", "res://t.png", uid + "::HolderResource::dep.num", "res://t.png::Texture" }));

	// A missing dependency stops the load, unless the loader is told not to.
	f.externals = { { "HolderResource", "res://gone.num" } };
	put("res://a.res", f);
	EXPECT_TRUE(load(err).is_null());
	EXPECT_EQ(err, ERR_FILE_MISSING_DEPENDENCIES);
	EXPECT_NE(take_reports().find("Can't load dependency: 'res://gone.num'."), std::string::npos);
	ResourceLoader::set_abort_on_missing_resources(false);
	res = load(err);
	ASSERT_EQ(err, OK);
	EXPECT_TRUE(res->sub.is_null());
	ResourceLoader::set_abort_on_missing_resources(true);
	take_reports();
}

TEST_F(BinaryResourceTest, TypedContainersTakeTheTypingOfTheirProperty) {
	ResFile f;
	f.type = "TypedHolder";
	f.strings = { "ints", "names" };
	f.blocks.push_back({ "res://a.res", "TypedHolder", [](ResBytes &w) {
							w.u32(2);
							w.u32(0).u32(30).u32(2).u32(3).u32(1).u32(3).u32(2);
							w.u32(1).u32(26).u32(1).u32(5).str("k").u32(3).u32(9);
						} });
	put("res://a.res", f);
	Error err = FAILED;
	Ref<TypedHolder> res = load(err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(res->ints.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(res->ints, Array({ 1, 2 }));
	EXPECT_EQ(res->names.get_typed_key_builtin(), uint32_t(Variant::STRING));
	EXPECT_EQ(res->names.get_typed_value_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(int(res->names["k"]), 9);
}

TEST_F(BinaryResourceTest, CacheModesDecideAboutCachedSubResources) {
	ResFile f;
	f.strings = { "number", "sub" };
	f.blocks.push_back({ "local://abc", "HolderResource", number_property(5) });
	f.blocks.push_back({ "res://a.res", "HolderResource", [](ResBytes &w) { w.u32(1).u32(1).u32(24).u32(2).u32(0); } });
	put("res://a.res", f);

	Ref<HolderResource> cached;
	cached.instantiate();
	cached->number = 9;
	cached->set_path("res://a.res::abc");
	Error err = FAILED;
	// Reuse: the cached sub-resource stands in and is not read.
	Ref<HolderResource> main = load(err, ResourceLoader::CACHE_MODE_REUSE);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(main->sub.ptr(), cached.ptr());
	EXPECT_EQ(cached->number, 9);
	main.unref();

	// Replace: the cached object of the same class is refilled in place.
	main = load(err, ResourceLoader::CACHE_MODE_REPLACE);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(main->sub.ptr(), cached.ptr());
	EXPECT_EQ(cached->number, 5);
	main.unref();

	// Ignore: paths are set without entering the path cache.
	cached.unref();
	main = load(err, ResourceLoader::CACHE_MODE_IGNORE);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(utf8_text(main->get_path()), "");
	EXPECT_EQ(utf8_text(main->sub->get_path()), "res://a.res::abc");
	EXPECT_FALSE(ResourcePathCache::has_path("res://a.res::abc"));
	EXPECT_EQ(take_reports(), "");
}

TEST_F(BinaryResourceTest, HeaderQueriesAndExtensions) {
	ResFile f = list_file([](ResBytes &w) { w.u32(1); });
	f.flags = 11;
	f.uid = 1234;
	f.script_class = "Enemy";
	put("res://a.res", f);
	EXPECT_EQ(utf8_text(binary->get_resource_script_class("res://a.res")), "Enemy");
	EXPECT_EQ(binary->get_resource_uid("res://a.res"), 1234);
	// Without the UID flag the header UID means nothing.
	f.flags = 9;
	put("res://a.res", f);
	EXPECT_EQ(binary->get_resource_uid("res://a.res"), -1);
	Error err = FAILED;
	EXPECT_TRUE(load(err).is_valid());
	// Not a resource extension: the file is not even opened.
	put("res://a.txt", f);
	EXPECT_EQ(binary->get_resource_uid("res://a.txt"), -1);

	HashSet<StringName> classes;
	binary->get_classes_used("res://a.res", &classes);
	EXPECT_EQ(classes.size(), 1);
	EXPECT_TRUE(classes.has("HolderResource"));

	List<String> extensions;
	binary->get_recognized_extensions_for_type("KXExtension", &extensions);
	EXPECT_EQ(extensions.size(), 0);
	binary->get_recognized_extensions_for_type("HolderResource", &extensions);
	bool has_res = false;
	for (const String &e : extensions) {
		has_res = has_res || e == "res";
	}
	EXPECT_TRUE(has_res);
	EXPECT_EQ(take_reports(), "");
}

} // namespace

#include "core/io/marshalls.h"
#include "core/math/color.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3i.h"
#include "core/object/class_db.h"
#include "core/object/object_test_classes.h"
#include "support/capture_logger.h"

#include <vector>

namespace {

std::vector<uint8_t> marshalls_encode(const Variant &p_value, bool p_full_objects = false) {
	int len = -1;
	EXPECT_EQ(encode_variant(p_value, nullptr, len, p_full_objects), OK);
	std::vector<uint8_t> bytes(len);
	int written = -1;
	EXPECT_EQ(encode_variant(p_value, bytes.data(), written, p_full_objects), OK);
	EXPECT_EQ(written, len) << "the measuring pass gives the written length";
	EXPECT_EQ(len % 4, 0);
	return bytes;
}

Variant marshalls_decode(const std::vector<uint8_t> &p_bytes, Error p_expected = OK, int *r_used = nullptr, bool p_allow_objects = false) {
	Variant value("unchanged");
	EXPECT_EQ(decode_variant(value, p_bytes.data(), (int)p_bytes.size(), r_used, p_allow_objects), p_expected);
	return value;
}

class MarshallsTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		register_object_test_classes();
		if (!ClassDB::class_exists(EncodedObjectAsID::get_class_static())) {
			ClassDB::register_class<EncodedObjectAsID>();
		}
	}
};

TEST_F(MarshallsTest, ExactBytes) {
	struct Case {
		Variant value;
		std::vector<uint8_t> bytes;
	};
	PackedStringArray strings;
	strings.push_back("ab");
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	typed.push_back(7);
	const Case cases[] = {
		{ Variant(), { 0, 0, 0, 0 } },
		{ true, { 1, 0, 0, 0, 1, 0, 0, 0 } },
		{ Callable(), { 0x19, 0, 0, 0 } },
		{ 1, { 2, 0, 0, 0, 1, 0, 0, 0 } },
		{ -1, { 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF } },
		{ int64_t(2147483648), { 2, 0, 1, 0, 0, 0, 0, 0x80, 0, 0, 0, 0 } },
		{ 0.5, { 3, 0, 0, 0, 0, 0, 0, 0x3F } },
		{ 0.1, { 3, 0, 1, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F } },
		{ "abc", { 4, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63, 0 } },
		{ "", { 4, 0, 0, 0, 0, 0, 0, 0 } },
		{ strings, { 0x22, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0, 0 } },
		{ NodePath("a:b"), { 0x16, 0, 0, 0, 1, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x61, 0, 0, 0, 1, 0, 0, 0, 0x62, 0, 0, 0 } },
		{ typed, { 0x1C, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0 } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(marshalls_encode(c.value), c.bytes) << c.value.stringify().utf8().get_data();
		const Variant back = marshalls_decode(c.bytes);
		EXPECT_TRUE(back.deep_equal(c.value)) << c.value.stringify().utf8().get_data();
	}
	EXPECT_EQ(marshalls_encode(NAN).size(), 12u);
	const Array back = marshalls_decode(marshalls_encode(typed));
	EXPECT_EQ(back.get_typed_builtin(), (uint32_t)Variant::INT);
}

TEST_F(MarshallsTest, RoundTripsEveryValueType) {
	Dictionary dictionary;
	dictionary["k"] = Vector3i(1, -2, 3);
	dictionary[5] = Color(0.25, 0.5, 0.75, 1);
	Transform3D transform;
	transform.origin = Vector3(1, 2, 3);
	PackedByteArray bytes;
	bytes.push_back(9);
	const Variant values[] = { int64_t(-5000000000), 1.5, StringName("name"), Vector2(1.5, -2), transform, dictionary, bytes, ::RID::from_uint64(99), Signal(ObjectID(uint64_t(12)), StringName("sig")) };
	for (const Variant &value : values) {
		int used = 0;
		const Variant back = marshalls_decode(marshalls_encode(value), OK, &used);
		EXPECT_TRUE(back.deep_equal(value)) << value.stringify().utf8().get_data();
		EXPECT_EQ(used, (int)marshalls_encode(value).size());
	}
}

TEST_F(MarshallsTest, ObjectsByIdAndWhole) {
	Object *object = memnew(TestBase);
	const Variant held(object);
	const std::vector<uint8_t> by_id = marshalls_encode(held);
	ASSERT_EQ(by_id.size(), 12u);
	EXPECT_EQ(by_id[2], 1);
	const Variant encoded = marshalls_decode(by_id);
	EncodedObjectAsID *as_id = Object::cast_to<EncodedObjectAsID>(encoded.get_validated_object());
	ASSERT_NE(as_id, nullptr);
	EXPECT_EQ(as_id->get_object_id(), (uint64_t)object->get_instance_id());

	// Whole objects are refused unless allowed; the id form is always read.
	const std::vector<uint8_t> whole = marshalls_encode(held, true);
	EXPECT_EQ(marshalls_decode(whole, ERR_UNAUTHORIZED), Variant("unchanged"));
	const Variant copy = marshalls_decode(whole, OK, nullptr, true);
	Object *made = copy.get_validated_object();
	ASSERT_NE(made, nullptr);
	EXPECT_NE(made, object);
	EXPECT_EQ(made->get_class(), object->get_class());
	memdelete(made);
	memdelete(object);
	// A freed object is written as Nil.
	EXPECT_EQ(marshalls_encode(held), (std::vector<uint8_t>{ 0, 0, 0, 0 }));
	take_err();
}

TEST_F(MarshallsTest, MalformedInput) {
	EXPECT_EQ(marshalls_decode({ 1, 0 }, ERR_INVALID_DATA), Variant("unchanged"));
	EXPECT_EQ(marshalls_decode({ 39, 0, 0, 0 }, ERR_INVALID_DATA), Variant("unchanged"));
	EXPECT_EQ(marshalls_decode({ 4, 0, 0, 0, 9, 0, 0, 0, 0x61 }, ERR_FILE_EOF), Variant("unchanged"));
	EXPECT_EQ(marshalls_decode({ 0x1F, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F }, ERR_INVALID_DATA), Variant("unchanged"));
	EXPECT_EQ(marshalls_decode({ 0x16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, ERR_INVALID_DATA), Variant("unchanged"));
	take_err();
	// A byte array that ends the input without its padding still reads.
	int used = 0;
	const PackedByteArray five = marshalls_decode({ 0x1D, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5 }, OK, &used);
	EXPECT_EQ(five.size(), 5);
	EXPECT_EQ(used, 16);
	// Bit 31 of a container count is masked off.
	const Array empty = marshalls_decode({ 0x1C, 0, 0, 0, 0, 0, 0, 0x80 });
	EXPECT_EQ(empty.size(), 0);
}

TEST_F(MarshallsTest, DepthLimit) {
	Array outer;
	Array inner = outer;
	for (int i = 0; i < 1025; i++) {
		Array next;
		inner.push_back(next);
		inner = next;
	}
	int len = 0;
	EXPECT_EQ(encode_variant(outer, nullptr, len), ERR_OUT_OF_MEMORY);
	EXPECT_NE(take_err().find("Potential infinite recursion detected. Bailing."), std::string::npos);

	// Arrays nested 1025 deep: the innermost (empty) one stands at depth 1024
	// and still decodes; one level more is refused.
	std::vector<uint8_t> nested;
	for (int i = 0; i < 1025; i++) {
		nested.insert(nested.end(), { 0x1C, 0, 0, 0, 1, 0, 0, 0 });
	}
	nested.insert(nested.end(), { 0x1C, 0, 0, 0, 0, 0, 0, 0 });
	std::vector<uint8_t> fits(nested.begin() + 8, nested.end());
	marshalls_decode(fits);
	EXPECT_EQ(marshalls_decode(nested, ERR_OUT_OF_MEMORY), Variant("unchanged"));
	EXPECT_NE(take_err().find("Variant is too deep. Bailing."), std::string::npos);
}

TEST_F(MarshallsTest, EveryLengthCheckReportsItsCondition) {
	const struct {
		std::vector<uint8_t> bytes;
		const char *condition;
		Error error;
	} cases[] = {
		{ { 1, 0 }, "len < 4", ERR_INVALID_DATA },
		{ { 1, 0, 0, 0 }, "len < 4", ERR_INVALID_DATA },
		{ { 2, 0, 1, 0, 0, 0, 0, 0 }, "len < 8", ERR_INVALID_DATA },
		{ { 3, 0, 0, 0 }, "(size_t)len < sizeof(float)", ERR_INVALID_DATA },
		{ { 3, 0, 1, 0, 0, 0, 0, 0 }, "(size_t)len < sizeof(double)", ERR_INVALID_DATA },
		{ { 5, 0, 0, 0, 0, 0, 0, 0 }, "(size_t)len < sizeof(float) * 2", ERR_INVALID_DATA },
		{ { 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, "(size_t)len < sizeof(double) * 2", ERR_INVALID_DATA },
		{ { 9, 0, 0, 0 }, "(size_t)len < sizeof(float) * 3", ERR_INVALID_DATA },
		{ { 7, 0, 0, 0 }, "(size_t)len < sizeof(float) * 4", ERR_INVALID_DATA },
		{ { 11, 0, 0, 0 }, "(size_t)len < sizeof(float) * 6", ERR_INVALID_DATA },
		{ { 17, 0, 0, 0 }, "(size_t)len < sizeof(float) * 9", ERR_INVALID_DATA },
		{ { 18, 0, 0, 0 }, "(size_t)len < sizeof(float) * 12", ERR_INVALID_DATA },
		{ { 19, 0, 1, 0 }, "(size_t)len < sizeof(double) * 16", ERR_INVALID_DATA },
		{ { 6, 0, 0, 0 }, "len < 4 * 2", ERR_INVALID_DATA },
		{ { 10, 0, 0, 0 }, "len < 4 * 3", ERR_INVALID_DATA },
		{ { 20, 0, 1, 0 }, "len < 4 * 4", ERR_INVALID_DATA },
		{ { 22, 0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0, 0 }, "len < 12", ERR_INVALID_DATA },
		{ { 23, 0, 0, 0, 1, 0, 0, 0 }, "len < 8", ERR_INVALID_DATA },
		{ { 28, 0, 0, 0 }, "len < 4", ERR_INVALID_DATA },
		{ { 29, 0, 0, 0, 9, 0, 0, 0 }, "count < 0 || count > len", ERR_INVALID_DATA },
		{ { 30, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0 }, "count < 0 || count * 4 > len", ERR_INVALID_DATA },
		{ { 31, 0, 0, 0, 1, 0, 0, 0 }, "count < 0 || count * 8 > len", ERR_INVALID_DATA },
		{ { 37, 0, 0, 0, 1, 0, 0, 0 }, "count < 0 || count * 4 * 4 > len", ERR_INVALID_DATA },
		{ { 35, 0, 0, 0, 1, 0, 0, 0 }, "count < 0 || count * sizeof(float) * 2 > (size_t)len", ERR_INVALID_DATA },
		{ { 36, 0, 1, 0, 1, 0, 0, 0 }, "count < 0 || count * sizeof(double) * 3 > (size_t)len", ERR_INVALID_DATA },
		{ { 30, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F }, "((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4))", ERR_INVALID_DATA },
		{ { 37, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F }, "((int32_t)(count)) < 0 || ((int32_t)(4 * 4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4 * 4))", ERR_INVALID_DATA },
		{ { 38, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F }, "((int32_t)(count)) < 0 || ((int32_t)(sizeof(float) * 4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(sizeof(float) * 4))", ERR_INVALID_DATA },
		{ { 4, 0, 0, 0, 9, 0, 0, 0, 0x61 }, "strlen < 0 || strlen + pad > r_left", ERR_FILE_EOF },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.condition);
		EXPECT_EQ(marshalls_decode(c.bytes, c.error), Variant("unchanged"));
		const std::string err = take_err();
		EXPECT_NE(err.find(std::string("Condition \"") + c.condition + "\" is true."), std::string::npos) << err;
	}
}

} // namespace

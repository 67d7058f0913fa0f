#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/math/color.h"
#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant.h"

#include <cmath>

namespace {

using VariantHashTest = CaptureTest;

TEST(VariantHash, ExactConstants) {
	EXPECT_EQ(Variant().hash(), 0u);
	EXPECT_EQ(Variant(true).hash(), 1u);
	EXPECT_EQ(Variant(false).hash(), 0u);
	EXPECT_EQ(Variant(PackedByteArray()).hash(), 546098158u);
	EXPECT_EQ(Variant(PackedInt32Array()).hash(), 546098158u);
	EXPECT_EQ(Variant(PackedFloat64Array()).hash(), 546098158u);
	EXPECT_EQ(Variant(PackedFloat32Array()).hash(), 873697370u);
	EXPECT_EQ(Variant(PackedStringArray()).hash(), 133200997u);
	EXPECT_EQ(Variant(PackedVector3Array()).hash(), 133200997u);
	EXPECT_EQ(Variant(String()).hash(), 5381u);
	EXPECT_EQ(Variant(StringName()).hash(), 5381u);
	EXPECT_EQ(Variant(NodePath()).hash(), 0u);
	// The empty packed constants are the unfinalised steps they stand for.
	EXPECT_EQ(hash_murmur3_one_32(0, hash_murmur3_one_32(0)), 546098158u);
	EXPECT_EQ(hash_murmur3_one_32(0), 873697370u);
	// Text hashes are djb2: "ab" = (5381 * 33 + 'a') * 33 + 'b'.
	EXPECT_EQ(Variant("ab").hash(), (5381u * 33 + 'a') * 33 + 'b');
	EXPECT_EQ(Variant(StringName("ab")).hash(), Variant("ab").hash());
	// Integers use the 64-to-32 integer hash; floats two unfinalised steps.
	EXPECT_EQ(Variant(7).hash(), hash_one_uint64(7));
	EXPECT_EQ(Variant(1.5).hash(), hash_murmur3_one_double(1.5));
	EXPECT_EQ(Variant(Vector2i(1, 2)).hash(), hash_fmix32(hash_murmur3_one_32(2, hash_murmur3_one_32(1))));
	// An empty Array and Dictionary: the start values, finalised.
	EXPECT_EQ(Variant(Array()).hash(), hash_fmix32(1159132174u));
}

TEST(VariantHash, EqualValuesHashAlike) {
	EXPECT_EQ(Variant(0.0).hash(), Variant(-0.0).hash());
	EXPECT_EQ(Variant(std::nan("")).hash(), Variant(-std::nan("")).hash());
	EXPECT_EQ(Variant(Vector2(0.0f, 1)).hash(), Variant(Vector2(-0.0f, 1)).hash());
	EXPECT_EQ(Variant(Array({ 1, "a" })).hash(), Variant(Array({ 1, "a" })).hash());
	EXPECT_NE(Variant(Array({ 1, 2 })).hash(), Variant(Array({ 2, 1 })).hash());
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	bytes.push_back(3);
	EXPECT_EQ(Variant(bytes).hash(), hash_murmur3_buffer(bytes.ptr(), 3));
}

TEST(VariantHash, DeepEqualityAndNaN) {
	const Variant nan_a = std::nan("");
	const Variant nan_b = std::nan("");
	EXPECT_TRUE(nan_a.deep_equal(nan_b, 0, true));
	EXPECT_FALSE(nan_a.deep_equal(nan_b, 0, false));
	const Variant v_a = Vector2(std::nanf(""), 1);
	const Variant v_b = Vector2(std::nanf(""), 1);
	EXPECT_TRUE(v_a.deep_equal(v_b, 0, false));
	EXPECT_FALSE(Variant(1).deep_equal(Variant(1.0)));
	EXPECT_TRUE(Variant().deep_equal(Variant()));
	EXPECT_TRUE(Variant(true).deep_equal(Variant(true)));
	EXPECT_TRUE(Variant(NodePath("a/b")).deep_equal(Variant(NodePath("a/b"))));
	EXPECT_TRUE(Variant(Transform2D()).deep_equal(Variant(Transform2D())));

	// Two distinct Arrays with equal contents: deep equal, not identical.
	const Variant a = Array({ 1, 2 });
	const Variant b = Array({ 1, 2 });
	EXPECT_TRUE(a.deep_equal(b));
	EXPECT_FALSE(a.identity_equal(b));
	const Variant a_copy = a;
	EXPECT_TRUE(a.identity_equal(a_copy));
}

TEST(VariantHash, Ordering) {
	// Different tags order by tag, not by value.
	EXPECT_TRUE(Variant(100) < Variant(1.0));
	EXPECT_FALSE(Variant(1.0) < Variant(100));
	EXPECT_TRUE(Variant(1) < Variant(2));
	EXPECT_TRUE(Variant("a") < Variant("b"));
	EXPECT_FALSE(Variant() < Variant());
	EXPECT_TRUE(Variant(Array({ 1 })) < Variant(Array({ 1, 0 })));
}

TEST(VariantHash, StringLikeForms) {
	const Variant s = "abc";
	const Variant n = StringName("abc");
	EXPECT_TRUE(s.string_like_equal(n));
	EXPECT_TRUE(n.string_like_equal(s));
	EXPECT_FALSE(s.deep_equal(n));
	EXPECT_TRUE(Variant(String()).string_like_equal(Variant(StringName())));
	EXPECT_FALSE(Variant("x").string_like_equal(Variant(StringName())));

	const Variant ab_string = "ab";
	const Variant ab_name = StringName("ab");
	for (const Variant *left : { &ab_string, &ab_name }) {
		for (const Variant *right : { &s, &n }) {
			EXPECT_TRUE(left->string_like_less(*right));
			EXPECT_FALSE(right->string_like_less(*left));
		}
	}
	EXPECT_FALSE(s.string_like_less(n));
	// Other kinds fall back to the total order.
	EXPECT_TRUE(Variant(1).string_like_less(Variant("a")));
}

TEST_F(VariantHashTest, SelfContainingArraysStopAtTheRecursionLimit) {
	Array a;
	a.push_back(a);
	Array b;
	b.push_back(b);
	EXPECT_TRUE(a == a);
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(a == b);
	EXPECT_EQ(single_report(take_err(), "recursive_equal", "core/variant/array.cpp"), "ERROR: Max recursion reached");
	(void)Variant(a).hash();
	EXPECT_EQ(single_report(take_err(), "recursive_hash", "core/variant/array.cpp"), "ERROR: Max recursion reached");
	a.clear();
	b.clear();
}

} // namespace

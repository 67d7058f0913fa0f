// Transform products of the operator tables: transforms, bases, projections
// and quaternions applied to values, in both directions, and composed.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/test_variant_op.h"

#include <cmath>
#include <utility>

namespace variant_op_test {

using VariantOpTransformTest = VariantOpTest;

inline Transform2D make_transform_2d(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) {
	Transform2D t;
	t.columns[0] = p_x;
	t.columns[1] = p_y;
	t.columns[2] = p_origin;
	return t;
}

inline Variant multiply(const Variant &p_a, const Variant &p_b) {
	bool valid = false;
	Variant result = op_all_kinds(Variant::OP_MULTIPLY, p_a, p_b, &valid);
	EXPECT_TRUE(valid);
	return result;
}

TEST_F(VariantOpTransformTest, TwoDimensions) {
	const Transform2D scale = make_transform_2d(Vector2(2, 0), Vector2(0, 2), Vector2());
	EXPECT_EQ((Vector2)multiply(scale, Vector2(1, 1)), Vector2(2, 2));
	// The reverse application does not undo a scale.
	EXPECT_EQ((Vector2)multiply(Vector2(1, 1), scale), Vector2(2, 2));
	const Transform2D turn = make_transform_2d(Vector2(0, 1), Vector2(-1, 0), Vector2(5, 0));
	EXPECT_EQ((Vector2)multiply(turn, Vector2(1, 0)), Vector2(5, 1));
	EXPECT_EQ((Vector2)multiply(Vector2(5, 1), turn), Vector2(1, 0));
	const Transform2D composed = multiply(turn, scale);
	EXPECT_EQ(composed.columns[0], Vector2(0, 2));
	EXPECT_EQ(composed.columns[1], Vector2(-2, 0));
	EXPECT_EQ(composed.columns[2], Vector2(5, 0));

	// A negative size comes out positive, in both orders.
	const Rect2 negative(Vector2(0, 0), Vector2(-2, -3));
	for (const Rect2 &r : { (Rect2)multiply(Transform2D(), negative), (Rect2)multiply(negative, Transform2D()) }) {
		EXPECT_EQ(r.position, Vector2(-2, -3));
		EXPECT_EQ(r.size, Vector2(2, 3));
	}
	const Rect2 moved = multiply(turn, Rect2(Vector2(1, 1), Vector2(2, 1)));
	EXPECT_EQ(moved.position, Vector2(3, 1));
	EXPECT_EQ(moved.size, Vector2(1, 2));

	PackedVector2Array points;
	points.push_back(Vector2(1, 0));
	points.push_back(Vector2(0, 1));
	const PackedVector2Array carried = multiply(turn, points);
	ASSERT_EQ(carried.size(), 2);
	EXPECT_EQ(carried[0], Vector2(5, 1));
	EXPECT_EQ(carried[1], Vector2(4, 0));
	const PackedVector2Array back = multiply(carried, turn);
	EXPECT_EQ(back[0], Vector2(1, 0));
	EXPECT_EQ(((PackedVector2Array)multiply(PackedVector2Array(), turn)).size(), 0);
	EXPECT_EQ(((PackedVector2Array)multiply(turn, PackedVector2Array())).size(), 0);
}

TEST_F(VariantOpTransformTest, PackedProductsGetAHolderOfTheirOwn) {
	PackedVector3Array points;
	points.push_back(Vector3(1, 2, 3));
	const Variant held = points;
	Variant result = held; // shares the operand's holder
	bool valid = false;
	Transform3D t;
	t.origin = Vector3(1, 0, 0);
	Variant::evaluate(Variant::OP_MULTIPLY, Variant(t), held, result, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(((PackedVector3Array)result)[0], Vector3(2, 2, 3));
	EXPECT_EQ(((PackedVector3Array)held)[0], Vector3(1, 2, 3));
	EXPECT_EQ(((PackedVector3Array)multiply(held, t))[0], Vector3(0, 2, 3));
	EXPECT_EQ(((PackedVector3Array)multiply(PackedVector3Array(), t)).size(), 0);
}

TEST_F(VariantOpTransformTest, ThreeDimensions) {
	Basis b;
	b.rows[0] = Vector3(1, 2, 3);
	b.rows[1] = Vector3(4, 5, 6);
	b.rows[2] = Vector3(7, 8, 10);
	EXPECT_EQ((Vector3)multiply(b, Vector3(1, 0, 0)), Vector3(1, 4, 7));
	EXPECT_EQ((Vector3)multiply(Vector3(1, 0, 0), b), Vector3(1, 2, 3));
	const Basis squared = multiply(b, b);
	EXPECT_EQ(squared.rows[0], Vector3(30, 36, 45));
	EXPECT_EQ(squared.rows[2], Vector3(109, 134, 169));

	Transform3D t;
	t.basis = b;
	t.origin = Vector3(1, 1, 1);
	EXPECT_EQ((Vector3)multiply(t, Vector3(1, 0, 0)), Vector3(2, 5, 8));
	EXPECT_EQ((Vector3)multiply(Vector3(2, 1, 1), t), Vector3(1, 2, 3));
	const Transform3D composed = multiply(t, t);
	EXPECT_EQ(composed.basis.rows[0], Vector3(30, 36, 45));
	EXPECT_EQ(composed.origin, Vector3(7, 16, 26));

	const ::AABB negative(Vector3(0, 0, 0), Vector3(-1, -2, -3));
	for (const ::AABB &box : { (::AABB)multiply(Transform3D(), negative), (::AABB)multiply(negative, Transform3D()) }) {
		EXPECT_EQ(box.position, Vector3(-1, -2, -3));
		EXPECT_EQ(box.size, Vector3(1, 2, 3));
	}
	Transform3D shift;
	shift.origin = Vector3(1, 2, 3);
	const ::AABB shifted = multiply(shift, ::AABB(Vector3(), Vector3(1, 1, 1)));
	EXPECT_EQ(shifted.position, Vector3(1, 2, 3));
	EXPECT_EQ(shifted.size, Vector3(1, 1, 1));
	const ::AABB unshifted = multiply(shifted, shift);
	EXPECT_EQ(unshifted.position, Vector3(0, 0, 0));
}

TEST_F(VariantOpTransformTest, Planes) {
	// The point n·d is formed before the normal is normalised.
	const Plane scaled_normal(Vector3(0, 2, 0), 3);
	const Plane p = multiply(Transform3D(), scaled_normal);
	EXPECT_EQ(p.normal, Vector3(0, 1, 0));
	EXPECT_EQ(p.d, 6);
	Transform3D flat;
	flat.basis.rows[0] = Vector3();
	flat.basis.rows[1] = Vector3();
	flat.basis.rows[2] = Vector3();
	const Plane degenerate = multiply(flat, Plane(Vector3(0, 1, 0), 2));
	EXPECT_EQ(degenerate.normal, Vector3());
	EXPECT_EQ(degenerate.d, 0);
	Transform3D shift;
	shift.origin = Vector3(0, 5, 0);
	const Plane up = multiply(shift, Plane(Vector3(0, 1, 0), 1));
	EXPECT_EQ(up.normal, Vector3(0, 1, 0));
	EXPECT_EQ(up.d, 6);
	const Plane down = multiply(Plane(Vector3(0, 1, 0), 1), shift);
	EXPECT_EQ(down.normal, Vector3(0, 1, 0));
	EXPECT_EQ(down.d, -4);
}

TEST_F(VariantOpTransformTest, ProjectionsAndQuaternions) {
	EXPECT_EQ((Vector4)multiply(Projection(), Vector4(1, 2, 3, 4)), Vector4(1, 2, 3, 4));
	Projection p;
	p.columns[3] = Vector4(1, 2, 3, 1);
	EXPECT_EQ((Vector4)multiply(p, Vector4(1, 1, 1, 1)), Vector4(2, 3, 4, 1));
	EXPECT_EQ((Vector4)multiply(Vector4(1, 1, 1, 1), p), Vector4(1, 1, 1, 7));
	const Projection pp = multiply(p, p);
	EXPECT_EQ(pp.columns[3], Vector4(2, 4, 6, 1));

	EXPECT_EQ((Vector3)multiply(Quaternion(0, 0, 1, 0), Vector3(1, 0, 0)), Vector3(-1, 0, 0));
	EXPECT_EQ((Vector3)multiply(Quaternion(0, 0, 2, 0), Vector3(1, 0, 0)), Vector3(-7, 0, 0));
	EXPECT_EQ((Vector3)multiply(Quaternion(0, 0, 0, 2), Vector3(1, 2, 3)), Vector3(1, 2, 3));
	// A quarter turn about z and back.
	const float h = std::sqrt(0.5f);
	const Vector3 turned = multiply(Quaternion(0, 0, h, h), Vector3(1, 0, 0));
	const Vector3 back = multiply(turned, Quaternion(0, 0, h, h));
	EXPECT_NEAR(turned.y, 1, 1e-6);
	EXPECT_NEAR(back.x, 1, 1e-6);
	EXPECT_EQ((Quaternion)multiply(Quaternion(0, 0, 1, 0), Quaternion(0, 0, 1, 0)), Quaternion(0, 0, 0, -1));
	EXPECT_EQ((Quaternion)multiply(Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0)), Quaternion(0, 0, 1, 0));

	for (const auto &pair : { std::pair<Variant, Variant>(Projection(), Vector3()), { Vector2(), Transform3D() }, { Vector3(), Transform2D() }, { Basis(), Quaternion() }, { Transform2D(), PackedVector4Array() }, { ::AABB(), Basis() } }) {
		bool valid = true;
		op_eval(Variant::OP_MULTIPLY, pair.first, pair.second, &valid);
		EXPECT_FALSE(valid);
	}
}

} // namespace variant_op_test

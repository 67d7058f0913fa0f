#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3i.h"
#include "core/math/vector4i.h"
#include "core/string/ustring.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

TEST(MathText, Vectors) {
	EXPECT_EQ(utf8_text(Vector2(1, 2.5f)), "(1.0, 2.5)");
	EXPECT_EQ(utf8_text(Vector2i(3, -4)), "(3, -4)");
	EXPECT_EQ(utf8_text(Vector3(0.1f, -2, 1234.5678f)), "(0.1, -2.0, 1234.568)");
	EXPECT_EQ(utf8_text(Vector3i(1, -2, 3)), "(1, -2, 3)");
	EXPECT_EQ(utf8_text(Vector4(NAN, INFINITY, -INFINITY, 0)), "(nan, inf, -inf, 0.0)");
	EXPECT_EQ(utf8_text(Vector4i(1, 2, 3, -2147483647 - 1)), "(1, 2, 3, -2147483648)");
	EXPECT_EQ(utf8_text(Vector2(0.000001f, 3.25f)), "(0.000001, 3.25)");
}

TEST(MathText, CompositeTypes) {
	EXPECT_EQ(utf8_text(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "[P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.0)]");
	EXPECT_EQ(utf8_text(Rect2(0.5f, 0, 10, 20)), "[P: (0.5, 0.0), S: (10.0, 20.0)]");
	EXPECT_EQ(utf8_text(Rect2i(1, 2, 3, 4)), "[P: (1, 2), S: (3, 4)]");
	EXPECT_EQ(utf8_text(Plane(Vector3(0, 1, 0), 2)), "[N: (0.0, 1.0, 0.0), D: 2.0]");
	EXPECT_EQ(utf8_text(Transform2D()), "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]");
	EXPECT_EQ(utf8_text(Transform3D()), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]");
	// Columns, not rows.
	EXPECT_EQ(utf8_text(Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(-1, 0, 1))), "[X: (1.0, 4.0, 7.0), Y: (2.0, 5.0, 8.0), Z: (3.0, 6.0, 9.0), O: (-1.0, 0.0, 1.0)]");
}

// Constructors of the vector, rectangle, transform, plane, quaternion,
// bounding-box, basis, projection and colour types. Script numbers arrive as
// double and int64_t and are narrowed into the 32-bit fields; float to
// integer conversions truncate toward zero and saturate.

#include "core/variant/variant_construct.h"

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
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"

namespace variant_construct_math {

using variant_convert::truncate32;

Vector2i vector2i_from_vector2(const Vector2 &p_from) {
	return Vector2i(truncate32(p_from.x), truncate32(p_from.y));
}
Vector3i vector3i_from_vector3(const Vector3 &p_from) {
	return Vector3i(truncate32(p_from.x), truncate32(p_from.y), truncate32(p_from.z));
}
Vector4i vector4i_from_vector4(const Vector4 &p_from) {
	return Vector4i(truncate32(p_from.x), truncate32(p_from.y), truncate32(p_from.z), truncate32(p_from.w));
}
// Position and size separately; nothing is rounded outward.
Rect2i rect2i_from_rect2(const Rect2 &p_from) {
	return Rect2i(vector2i_from_vector2(p_from.position), vector2i_from_vector2(p_from.size));
}

// The three vectors are the columns of the basis.
Basis basis_from_axes(const Vector3 &p_x_axis, const Vector3 &p_y_axis, const Vector3 &p_z_axis) {
	Basis basis;
	basis.set_columns(p_x_axis, p_y_axis, p_z_axis);
	return basis;
}

// The first three components of the first three columns make the basis, of
// the last column the origin; every w is dropped.
Transform3D transform3d_from_projection(const Projection &p_from) {
	const Vector4 *c = p_from.columns;
	return Transform3D(Vector3(c[0].x, c[0].y, c[0].z), Vector3(c[1].x, c[1].y, c[1].z), Vector3(c[2].x, c[2].y, c[2].z), Vector3(c[3].x, c[3].y, c[3].z));
}

// An HTML colour code when the text is one, else a colour name (an unknown
// name is reported and gives opaque black).
Color color_from_code(const String &p_code) {
	return Color::html_is_valid(p_code) ? Color::html(p_code) : Color::named(p_code);
}
Color color_from_code_alpha(const String &p_code, double p_alpha) {
	// The alpha argument is converted before the text is parsed.
	const float alpha = (float)p_alpha;
	Color color = color_from_code(p_code);
	color.a = alpha;
	return color;
}

} // namespace variant_construct_math

void register_math_constructors() {
	using namespace variant_construct_math;

	add_constructor<ConstructorDefault<Vector2>>({});
	add_constructor<ConstructorCopy<Vector2>>({ "from" });
	add_constructor<ConstructorConvert<Vector2, Vector2i>>({ "from" });
	add_constructor<ConstructorParts<Vector2, double, double>>({ "x", "y" });

	add_constructor<ConstructorDefault<Vector2i>>({});
	add_constructor<ConstructorCopy<Vector2i>>({ "from" });
	add_constructor<ConstructorFn<vector2i_from_vector2>>({ "from" });
	add_constructor<ConstructorParts<Vector2i, int64_t, int64_t>>({ "x", "y" });

	add_constructor<ConstructorDefault<Rect2>>({});
	add_constructor<ConstructorCopy<Rect2>>({ "from" });
	add_constructor<ConstructorConvert<Rect2, Rect2i>>({ "from" });
	add_constructor<ConstructorParts<Rect2, const Vector2 &, const Vector2 &>>({ "position", "size" });
	add_constructor<ConstructorParts<Rect2, double, double, double, double>>({ "x", "y", "width", "height" });

	add_constructor<ConstructorDefault<Rect2i>>({});
	add_constructor<ConstructorCopy<Rect2i>>({ "from" });
	add_constructor<ConstructorFn<rect2i_from_rect2>>({ "from" });
	add_constructor<ConstructorParts<Rect2i, const Vector2i &, const Vector2i &>>({ "position", "size" });
	add_constructor<ConstructorParts<Rect2i, int64_t, int64_t, int64_t, int64_t>>({ "x", "y", "width", "height" });

	add_constructor<ConstructorDefault<Vector3>>({});
	add_constructor<ConstructorCopy<Vector3>>({ "from" });
	add_constructor<ConstructorConvert<Vector3, Vector3i>>({ "from" });
	add_constructor<ConstructorParts<Vector3, double, double, double>>({ "x", "y", "z" });

	add_constructor<ConstructorDefault<Vector3i>>({});
	add_constructor<ConstructorCopy<Vector3i>>({ "from" });
	add_constructor<ConstructorFn<vector3i_from_vector3>>({ "from" });
	add_constructor<ConstructorParts<Vector3i, int64_t, int64_t, int64_t>>({ "x", "y", "z" });

	add_constructor<ConstructorDefault<Vector4>>({});
	add_constructor<ConstructorCopy<Vector4>>({ "from" });
	add_constructor<ConstructorConvert<Vector4, Vector4i>>({ "from" });
	add_constructor<ConstructorParts<Vector4, double, double, double, double>>({ "x", "y", "z", "w" });

	add_constructor<ConstructorDefault<Vector4i>>({});
	add_constructor<ConstructorCopy<Vector4i>>({ "from" });
	add_constructor<ConstructorFn<vector4i_from_vector4>>({ "from" });
	add_constructor<ConstructorParts<Vector4i, int64_t, int64_t, int64_t, int64_t>>({ "x", "y", "z", "w" });

	add_constructor<ConstructorDefault<Transform2D>>({});
	add_constructor<ConstructorCopy<Transform2D>>({ "from" });
	add_constructor<ConstructorParts<Transform2D, double, const Vector2 &>>({ "rotation", "position" });
	add_constructor<ConstructorParts<Transform2D, double, const Vector2 &, double, const Vector2 &>>({ "rotation", "scale", "skew", "position" });
	add_constructor<ConstructorParts<Transform2D, const Vector2 &, const Vector2 &, const Vector2 &>>({ "x_axis", "y_axis", "origin" });

	add_constructor<ConstructorDefault<Plane>>({});
	add_constructor<ConstructorCopy<Plane>>({ "from" });
	add_constructor<ConstructorParts<Plane, const Vector3 &>>({ "normal" });
	add_constructor<ConstructorParts<Plane, const Vector3 &, double>>({ "normal", "d" });
	add_constructor<ConstructorParts<Plane, const Vector3 &, const Vector3 &>>({ "normal", "point" });
	add_constructor<ConstructorParts<Plane, const Vector3 &, const Vector3 &, const Vector3 &>>({ "point1", "point2", "point3" });
	add_constructor<ConstructorParts<Plane, double, double, double, double>>({ "a", "b", "c", "d" });

	add_constructor<ConstructorDefault<Quaternion>>({});
	add_constructor<ConstructorCopy<Quaternion>>({ "from" });
	add_constructor<ConstructorConvert<Quaternion, Basis>>({ "from" });
	add_constructor<ConstructorParts<Quaternion, const Vector3 &, double>>({ "axis", "angle" });
	add_constructor<ConstructorParts<Quaternion, const Vector3 &, const Vector3 &>>({ "arc_from", "arc_to" });
	add_constructor<ConstructorParts<Quaternion, double, double, double, double>>({ "x", "y", "z", "w" });

	add_constructor<ConstructorDefault<::AABB>>({});
	add_constructor<ConstructorCopy<::AABB>>({ "from" });
	add_constructor<ConstructorParts<::AABB, const Vector3 &, const Vector3 &>>({ "position", "size" });

	add_constructor<ConstructorDefault<Basis>>({});
	add_constructor<ConstructorCopy<Basis>>({ "from" });
	add_constructor<ConstructorConvert<Basis, Quaternion>>({ "from" });
	add_constructor<ConstructorParts<Basis, const Vector3 &, double>>({ "axis", "angle" });
	add_constructor<ConstructorFn<basis_from_axes>>({ "x_axis", "y_axis", "z_axis" });

	add_constructor<ConstructorDefault<Transform3D>>({});
	add_constructor<ConstructorCopy<Transform3D>>({ "from" });
	add_constructor<ConstructorParts<Transform3D, const Basis &, const Vector3 &>>({ "basis", "origin" });
	add_constructor<ConstructorParts<Transform3D, const Vector3 &, const Vector3 &, const Vector3 &, const Vector3 &>>({ "x_axis", "y_axis", "z_axis", "origin" });
	add_constructor<ConstructorFn<transform3d_from_projection>>({ "from" });

	add_constructor<ConstructorDefault<Projection>>({});
	add_constructor<ConstructorCopy<Projection>>({ "from" });
	add_constructor<ConstructorConvert<Projection, Transform3D>>({ "from" });
	add_constructor<ConstructorParts<Projection, const Vector4 &, const Vector4 &, const Vector4 &, const Vector4 &>>({ "x_axis", "y_axis", "z_axis", "w_axis" });

	add_constructor<ConstructorDefault<Color>>({});
	add_constructor<ConstructorCopy<Color>>({ "from" });
	add_constructor<ConstructorParts<Color, const Color &, double>>({ "from", "alpha" });
	add_constructor<ConstructorParts<Color, double, double, double>>({ "r", "g", "b" });
	add_constructor<ConstructorParts<Color, double, double, double, double>>({ "r", "g", "b", "a" });
	add_constructor<ConstructorFn<color_from_code>>({ "code" });
	add_constructor<ConstructorFn<color_from_code_alpha>>({ "code", "alpha" });
}

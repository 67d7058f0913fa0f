// Text forms of the math value types. Float components use the float text form
// with a trailing ".0" for integral values (3.0, 0.1, nan, inf); integer
// components are written in base 10.
#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3i.h"
#include "core/math/vector4i.h"
#include "core/string/ustring.h"

namespace MathText {

String component(real_t p_value) {
	return String::num_real(p_value, true);
}

String component(int32_t p_value) {
	return String::num_int64(p_value);
}

// "(" c0 ", " c1 ... ")".
template <typename TVector>
String vector_text(const TVector &p_v) {
	String text = "(";
	for (int i = 0; i < TVector::AXIS_COUNT; i++) {
		if (i > 0) {
			text += ", ";
		}
		text += component(p_v[i]);
	}
	return text + ")";
}

template <typename TBox>
String box_text(const TBox &p_box) {
	return "[P: " + (String)p_box.position + ", S: " + (String)p_box.size + "]";
}

} // namespace MathText

Vector2::operator String() const {
	return MathText::vector_text(*this);
}

Vector2i::operator String() const {
	return MathText::vector_text(*this);
}

Vector3::operator String() const {
	return MathText::vector_text(*this);
}

Vector3i::operator String() const {
	return MathText::vector_text(*this);
}

Vector4::operator String() const {
	return MathText::vector_text(*this);
}

Vector4i::operator String() const {
	return MathText::vector_text(*this);
}

Rect2::operator String() const {
	return MathText::box_text(*this);
}

Rect2i::operator String() const {
	return MathText::box_text(*this);
}

AABB::operator String() const {
	return MathText::box_text(*this);
}

Plane::operator String() const {
	return "[N: " + (String)normal + ", D: " + MathText::component(d) + "]";
}

Transform2D::operator String() const {
	return "[X: " + (String)columns[0] + ", Y: " + (String)columns[1] + ", O: " + (String)columns[2] + "]";
}

Transform3D::operator String() const {
	return "[X: " + (String)basis.get_column(0) + ", Y: " + (String)basis.get_column(1) + ", Z: " + (String)basis.get_column(2) + ", O: " + (String)origin + "]";
}

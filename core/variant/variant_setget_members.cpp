// The named members of the math and colour types, one line each, in the
// order scripts and tools list them.

#include "core/variant/variant_setget.h"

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

namespace VariantSetGet {

// A field of a field (the components of Plane's normal).
template <auto O, auto I>
struct NestedFieldMember;
template <typename T, typename V, V T::*O, typename W, W V::*I>
struct NestedFieldMember<O, I> {
	using Base = T;
	using Value = W;
	static _FORCE_INLINE_ W get(const T &p_base) { return (p_base.*O).*I; }
	static _FORCE_INLINE_ void set(T &p_base, const W &p_value) { (p_base.*O).*I = p_value; }
};

// Column I of a matrix stored as columns (Transform2D, Projection).
template <typename T, typename V, int I>
struct StoredColumnMember {
	using Base = T;
	using Value = V;
	static _FORCE_INLINE_ V get(const T &p_base) { return p_base.columns[I]; }
	static _FORCE_INLINE_ void set(T &p_base, const V &p_value) { p_base.columns[I] = p_value; }
};

// Column I of a Basis: the I-th component of each stored row.
template <int I>
struct BasisColumnMember {
	using Base = Basis;
	using Value = Vector3;
	static _FORCE_INLINE_ Vector3 get(const Basis &p_base) { return p_base.get_column(I); }
	static _FORCE_INLINE_ void set(Basis &p_base, const Vector3 &p_value) { p_base.set_column(I, p_value); }
};

} // namespace VariantSetGet

#define KX_FIELD_MEMBER(m_type, m_field) VariantSetGet::register_member<VariantSetGet::FieldMember<&m_type::m_field>>(#m_field)
#define KX_ACCESSOR_MEMBER(m_type, m_name, m_get, m_set) VariantSetGet::register_member<VariantSetGet::AccessorMember<&m_type::m_get, &m_type::m_set>>(#m_name)

void Variant::register_named_members() {
	using namespace VariantSetGet;

	KX_FIELD_MEMBER(Vector2, x);
	KX_FIELD_MEMBER(Vector2, y);

	KX_FIELD_MEMBER(Vector2i, x);
	KX_FIELD_MEMBER(Vector2i, y);

	KX_FIELD_MEMBER(Vector3, x);
	KX_FIELD_MEMBER(Vector3, y);
	KX_FIELD_MEMBER(Vector3, z);

	KX_FIELD_MEMBER(Vector3i, x);
	KX_FIELD_MEMBER(Vector3i, y);
	KX_FIELD_MEMBER(Vector3i, z);

	KX_FIELD_MEMBER(Vector4, x);
	KX_FIELD_MEMBER(Vector4, y);
	KX_FIELD_MEMBER(Vector4, z);
	KX_FIELD_MEMBER(Vector4, w);

	KX_FIELD_MEMBER(Vector4i, x);
	KX_FIELD_MEMBER(Vector4i, y);
	KX_FIELD_MEMBER(Vector4i, z);
	KX_FIELD_MEMBER(Vector4i, w);

	KX_FIELD_MEMBER(Rect2, position);
	KX_FIELD_MEMBER(Rect2, size);
	KX_ACCESSOR_MEMBER(Rect2, end, get_end, set_end);

	KX_FIELD_MEMBER(Rect2i, position);
	KX_FIELD_MEMBER(Rect2i, size);
	KX_ACCESSOR_MEMBER(Rect2i, end, get_end, set_end);

	KX_FIELD_MEMBER(::AABB, position);
	KX_FIELD_MEMBER(::AABB, size);
	KX_ACCESSOR_MEMBER(::AABB, end, get_end, set_end);

	register_member<StoredColumnMember<Transform2D, Vector2, 0>>("x");
	register_member<StoredColumnMember<Transform2D, Vector2, 1>>("y");
	register_member<StoredColumnMember<Transform2D, Vector2, 2>>("origin");

	register_member<NestedFieldMember<&Plane::normal, &Vector3::x>>("x");
	register_member<NestedFieldMember<&Plane::normal, &Vector3::y>>("y");
	register_member<NestedFieldMember<&Plane::normal, &Vector3::z>>("z");
	KX_FIELD_MEMBER(Plane, d);
	KX_FIELD_MEMBER(Plane, normal);

	KX_FIELD_MEMBER(Quaternion, x);
	KX_FIELD_MEMBER(Quaternion, y);
	KX_FIELD_MEMBER(Quaternion, z);
	KX_FIELD_MEMBER(Quaternion, w);

	register_member<BasisColumnMember<0>>("x");
	register_member<BasisColumnMember<1>>("y");
	register_member<BasisColumnMember<2>>("z");

	KX_FIELD_MEMBER(Transform3D, basis);
	KX_FIELD_MEMBER(Transform3D, origin);

	register_member<StoredColumnMember<Projection, Vector4, 0>>("x");
	register_member<StoredColumnMember<Projection, Vector4, 1>>("y");
	register_member<StoredColumnMember<Projection, Vector4, 2>>("z");
	register_member<StoredColumnMember<Projection, Vector4, 3>>("w");

	KX_FIELD_MEMBER(Color, r);
	KX_FIELD_MEMBER(Color, g);
	KX_FIELD_MEMBER(Color, b);
	KX_FIELD_MEMBER(Color, a);
	KX_ACCESSOR_MEMBER(Color, r8, get_r8, set_r8);
	KX_ACCESSOR_MEMBER(Color, g8, get_g8, set_g8);
	KX_ACCESSOR_MEMBER(Color, b8, get_b8, set_b8);
	KX_ACCESSOR_MEMBER(Color, a8, get_a8, set_a8);
	KX_ACCESSOR_MEMBER(Color, h, get_h, set_h);
	KX_ACCESSOR_MEMBER(Color, s, get_s, set_s);
	KX_ACCESSOR_MEMBER(Color, v, get_v, set_v);
	KX_ACCESSOR_MEMBER(Color, ok_hsl_h, get_ok_hsl_h, set_ok_hsl_h);
	KX_ACCESSOR_MEMBER(Color, ok_hsl_s, get_ok_hsl_s, set_ok_hsl_s);
	KX_ACCESSOR_MEMBER(Color, ok_hsl_l, get_ok_hsl_l, set_ok_hsl_l);
}

#undef KX_FIELD_MEMBER
#undef KX_ACCESSOR_MEMBER

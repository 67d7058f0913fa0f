#pragma once

// 3D affine transform: a Basis (the linear part) and an origin. A point p maps
// to basis.xform(p) + origin; a direction through the basis alone. The default
// value is the identity.

#include "core/math/basis.h"
#include "core/math/plane.h"

class String;

struct [[nodiscard]] Transform3D {
	Basis basis;
	Vector3 origin;

	// Inverse of a transform without scale: transposed basis.
	void invert();
	Transform3D inverse() const;
	// Inverse of a general affine transform (general 3x3 inversion).
	void affine_invert();
	Transform3D affine_inverse() const;

	Transform3D rotated(const Vector3 &p_axis, real_t p_angle) const;
	Transform3D rotated_local(const Vector3 &p_axis, real_t p_angle) const;
	Transform3D scaled(const Vector3 &p_scale) const;
	Transform3D scaled_local(const Vector3 &p_scale) const;
	Transform3D translated(const Vector3 &p_offset) const;
	Transform3D translated_local(const Vector3 &p_offset) const;
	void orthonormalize();
	Transform3D orthonormalized() const;
	Transform3D looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0), bool p_use_model_front = false) const;

	// Scale, rotation and origin interpolated separately; shear is lost.
	Transform3D interpolate_with(const Transform3D &p_transform, real_t p_weight) const;

	bool is_equal_approx(const Transform3D &p_transform) const;
	bool is_same(const Transform3D &p_transform) const;
	bool is_finite() const;

	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_vector) const {
		return Vector3(
				basis[0].dot(p_vector) + origin.x,
				basis[1].dot(p_vector) + origin.y,
				basis[2].dot(p_vector) + origin.z);
	}
	// Inverse mapping for a basis without scale.
	_FORCE_INLINE_ Vector3 xform_inv(const Vector3 &p_vector) const {
		Vector3 v = p_vector - origin;
		return Vector3(
				(basis.rows[0][0] * v.x) + (basis.rows[1][0] * v.y) + (basis.rows[2][0] * v.z),
				(basis.rows[0][1] * v.x) + (basis.rows[1][1] * v.y) + (basis.rows[2][1] * v.z),
				(basis.rows[0][2] * v.x) + (basis.rows[1][2] * v.y) + (basis.rows[2][2] * v.z));
	}
	// A point of the plane goes through the transform, the normal through the
	// inverse transpose of the basis (renormalised); d is recomputed.
	Plane xform(const Plane &p_plane) const;
	Plane xform_fast(const Plane &p_plane, const Basis &p_basis_inverse_transpose) const;

	// Composition this * p_transform: the origin moves first, with the old basis.
	_FORCE_INLINE_ void operator*=(const Transform3D &p_transform) {
		origin = xform(p_transform.origin);
		basis *= p_transform.basis;
	}
	_FORCE_INLINE_ Transform3D operator*(const Transform3D &p_transform) const {
		Transform3D t = *this;
		t *= p_transform;
		return t;
	}
	_FORCE_INLINE_ bool operator==(const Transform3D &p_transform) const { return basis == p_transform.basis && origin == p_transform.origin; }
	_FORCE_INLINE_ bool operator!=(const Transform3D &p_transform) const { return !(*this == p_transform); }

	// Text form: the three basis columns, then the origin.
	operator String() const;

	constexpr Transform3D() = default;
	constexpr Transform3D(const Basis &p_basis, const Vector3 &p_origin = Vector3()) :
			basis(p_basis), origin(p_origin) {}
	constexpr Transform3D(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z, const Vector3 &p_origin) :
			basis(p_x.x, p_y.x, p_z.x, p_x.y, p_y.y, p_z.y, p_x.z, p_y.z, p_z.z), origin(p_origin) {}
	constexpr Transform3D(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx, real_t p_zy, real_t p_zz, real_t p_ox, real_t p_oy, real_t p_oz) :
			basis(p_xx, p_xy, p_xz, p_yx, p_yy, p_yz, p_zx, p_zy, p_zz), origin(p_ox, p_oy, p_oz) {}
};

static_assert(sizeof(Transform3D) == 48);

#pragma once

// 2D affine transform: three Vector2 columns, x and y (the basis) and origin.
// A point p maps to x * p.x + y * p.y + origin; a negative determinant means
// a reflection. The default value is the identity.

#include "core/math/vector2.h"

class String;

struct [[nodiscard]] Transform2D {
	Vector2 columns[3] = {
		{ 1, 0 },
		{ 0, 1 },
		{ 0, 0 }
	};

	_FORCE_INLINE_ const Vector2 &operator[](int p_idx) const { return columns[p_idx]; }
	_FORCE_INLINE_ Vector2 &operator[](int p_idx) { return columns[p_idx]; }

	_FORCE_INLINE_ real_t tdotx(const Vector2 &p_v) const { return columns[0][0] * p_v.x + columns[1][0] * p_v.y; }
	_FORCE_INLINE_ real_t tdoty(const Vector2 &p_v) const { return columns[0][1] * p_v.x + columns[1][1] * p_v.y; }

	_FORCE_INLINE_ real_t determinant() const { return columns[0].x * columns[1].y - columns[0].y * columns[1].x; }
	_FORCE_INLINE_ const Vector2 &get_origin() const { return columns[2]; }
	_FORCE_INLINE_ void set_origin(const Vector2 &p_origin) { columns[2] = p_origin; }

	// Inverse of a transform without scale: transposed basis.
	void invert();
	Transform2D inverse() const;
	// Inverse of a general affine transform; no check for a zero determinant.
	void affine_invert();
	Transform2D affine_inverse() const;

	real_t get_rotation() const;
	void set_rotation(real_t p_rot);
	Vector2 get_scale() const;
	void set_scale(const Vector2 &p_scale);
	real_t get_skew() const;

	void orthonormalize();
	Transform2D orthonormalized() const;

	Transform2D rotated(real_t p_angle) const;
	Transform2D rotated_local(real_t p_angle) const;
	Transform2D scaled(const Vector2 &p_scale) const;
	Transform2D scaled_local(const Vector2 &p_scale) const;
	Transform2D translated(const Vector2 &p_offset) const;
	Transform2D translated_local(const Vector2 &p_offset) const;
	Transform2D looking_at(const Vector2 &p_target) const;

	bool is_conformal() const;
	bool is_equal_approx(const Transform2D &p_transform) const;
	bool is_same(const Transform2D &p_transform) const;
	bool is_finite() const;

	Transform2D interpolate_with(const Transform2D &p_transform, real_t p_weight) const;

	_FORCE_INLINE_ Vector2 basis_xform(const Vector2 &p_vec) const { return Vector2(tdotx(p_vec), tdoty(p_vec)); }
	_FORCE_INLINE_ Vector2 basis_xform_inv(const Vector2 &p_vec) const { return Vector2(columns[0].dot(p_vec), columns[1].dot(p_vec)); }
	_FORCE_INLINE_ Vector2 xform(const Vector2 &p_vec) const { return Vector2(tdotx(p_vec), tdoty(p_vec)) + columns[2]; }
	_FORCE_INLINE_ Vector2 xform_inv(const Vector2 &p_vec) const {
		Vector2 v = p_vec - columns[2];
		return Vector2(columns[0].dot(v), columns[1].dot(v));
	}

	// this * p_transform: maps through p_transform first.
	void operator*=(const Transform2D &p_transform);
	Transform2D operator*(const Transform2D &p_transform) const;
	bool operator==(const Transform2D &p_transform) const;
	bool operator!=(const Transform2D &p_transform) const { return !(*this == p_transform); }

	// Text form, e.g. [X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)].
	operator String() const;

	constexpr Transform2D() = default;
	constexpr Transform2D(real_t p_xx, real_t p_xy, real_t p_yx, real_t p_yy, real_t p_ox, real_t p_oy) :
			columns{ { p_xx, p_xy }, { p_yx, p_yy }, { p_ox, p_oy } } {}
	constexpr Transform2D(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) :
			columns{ p_x, p_y, p_origin } {}
	Transform2D(real_t p_rot, const Vector2 &p_pos);
	Transform2D(real_t p_rot, const Vector2 &p_scale, real_t p_skew, const Vector2 &p_pos);
};

static_assert(sizeof(Transform2D) == 24);

#pragma once

// 3D float vector: positions, directions, scales, Euler angles. A plain value
// of three binary32 components, x, y, z in that order.

#include "core/math/vector2.h"

class String;

struct Basis;

struct [[nodiscard]] Vector3 {
	static constexpr int AXIS_COUNT = 3;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
	};

	union {
		struct {
			real_t x;
			real_t y;
			real_t z;
		};
		real_t coord[3];
	};

	_FORCE_INLINE_ real_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Index of the smallest / largest component (the earlier axis on ties).
	_FORCE_INLINE_ Axis min_axis_index() const { return x < y ? (x < z ? AXIS_X : AXIS_Z) : (y < z ? AXIS_Y : AXIS_Z); }
	_FORCE_INLINE_ Axis max_axis_index() const { return x < y ? (y < z ? AXIS_Z : AXIS_Y) : (x < z ? AXIS_Z : AXIS_X); }

	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y + z * z; }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(x * x + y * y + z * z); }
	_FORCE_INLINE_ real_t dot(const Vector3 &p_b) const { return x * p_b.x + y * p_b.y + z * p_b.z; }
	_FORCE_INLINE_ Vector3 cross(const Vector3 &p_b) const {
		return Vector3(y * p_b.z - z * p_b.y, z * p_b.x - x * p_b.z, x * p_b.y - y * p_b.x);
	}
	_FORCE_INLINE_ real_t distance_to(const Vector3 &p_b) const { return (p_b - *this).length(); }
	_FORCE_INLINE_ real_t distance_squared_to(const Vector3 &p_b) const { return (p_b - *this).length_squared(); }

	// A vector with a non-finite component or zero length becomes the zero
	// vector; normalisation never yields NaN.
	_FORCE_INLINE_ void normalize() {
		if (!is_finite()) {
			x = y = z = 0;
			return;
		}
		real_t l2 = x * x + y * y + z * z;
		if (l2 == 0) {
			x = y = z = 0;
			return;
		}
		real_t l = Math::sqrt(l2);
		x /= l;
		y /= l;
		z /= l;
	}
	_FORCE_INLINE_ Vector3 normalized() const {
		Vector3 v = *this;
		v.normalize();
		return v;
	}
	_FORCE_INLINE_ bool is_normalized() const { return Math::is_equal_approx(length_squared(), (real_t)1, NORMALIZED_TOLERANCE); }
	_FORCE_INLINE_ Vector3 direction_to(const Vector3 &p_to) const { return (p_to - *this).normalized(); }

	// Rotated about the unit axis by the angle (right-handed).
	Vector3 rotated(const Vector3 &p_axis, real_t p_angle) const;
	// No guard for a zero p_b.
	_FORCE_INLINE_ Vector3 project(const Vector3 &p_b) const { return p_b * (dot(p_b) / p_b.length_squared()); }
	_FORCE_INLINE_ Vector3 slide(const Vector3 &p_normal) const { return *this - p_normal * dot(p_normal); }
	_FORCE_INLINE_ Vector3 reflect(const Vector3 &p_normal) const { return p_normal * ((real_t)2 * dot(p_normal)) - *this; }
	_FORCE_INLINE_ Vector3 bounce(const Vector3 &p_normal) const { return -reflect(p_normal); }
	Vector3 limit_length(real_t p_len = 1.0) const;
	Vector3 move_toward(const Vector3 &p_to, real_t p_delta) const;
	// A unit vector perpendicular to this one; reports an error for a zero vector.
	Vector3 get_any_perpendicular() const;

	// Octahedral mapping of a unit direction into 0..1 squared, and back.
	Vector2 octahedron_encode() const;
	static Vector3 octahedron_decode(const Vector2 &p_oct);
	// The octahedral encoding with the binormal sign folded into y: above 0.5
	// for a non-negative sign, below for a negative one, never exactly 0.5.
	Vector2 octahedron_tangent_encode(float p_sign) const;

	_FORCE_INLINE_ Vector3 posmod(real_t p_mod) const { return Vector3(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod), Math::fposmod(z, p_mod)); }
	_FORCE_INLINE_ Vector3 posmodv(const Vector3 &p_modv) const {
		return Vector3(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y), Math::fposmod(z, p_modv.z));
	}
	_FORCE_INLINE_ Vector3 snapped(const Vector3 &p_step) const {
		return Vector3((real_t)Math::snapped(x, p_step.x), (real_t)Math::snapped(y, p_step.y), (real_t)Math::snapped(z, p_step.z));
	}
	_FORCE_INLINE_ Vector3 snappedf(real_t p_step) const {
		return Vector3((real_t)Math::snapped(x, p_step), (real_t)Math::snapped(y, p_step), (real_t)Math::snapped(z, p_step));
	}

	_FORCE_INLINE_ Vector3 lerp(const Vector3 &p_to, real_t p_weight) const { return *this + (p_to - *this) * p_weight; }
	Vector3 cubic_interpolate_in_time(const Vector3 &p_b, const Vector3 &p_pre_a, const Vector3 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;

	_FORCE_INLINE_ Vector3 abs() const { return Vector3(Math::abs(x), Math::abs(y), Math::abs(z)); }
	_FORCE_INLINE_ Vector3 sign() const { return Vector3(Math::sign(x), Math::sign(y), Math::sign(z)); }
	_FORCE_INLINE_ Vector3 floor() const { return Vector3(Math::floor(x), Math::floor(y), Math::floor(z)); }
	_FORCE_INLINE_ Vector3 ceil() const { return Vector3(Math::ceil(x), Math::ceil(y), Math::ceil(z)); }
	_FORCE_INLINE_ Vector3 round() const { return Vector3(Math::round(x), Math::round(y), Math::round(z)); }
	_FORCE_INLINE_ Vector3 min(const Vector3 &p_b) const { return Vector3(Math::min(x, p_b.x), Math::min(y, p_b.y), Math::min(z, p_b.z)); }
	_FORCE_INLINE_ Vector3 max(const Vector3 &p_b) const { return Vector3(Math::max(x, p_b.x), Math::max(y, p_b.y), Math::max(z, p_b.z)); }

	_FORCE_INLINE_ bool is_equal_approx(const Vector3 &p_b) const {
		return Math::is_equal_approx(x, p_b.x) && Math::is_equal_approx(y, p_b.y) && Math::is_equal_approx(z, p_b.z);
	}
	_FORCE_INLINE_ bool is_zero_approx() const { return Math::is_zero_approx(x) && Math::is_zero_approx(y) && Math::is_zero_approx(z); }
	_FORCE_INLINE_ bool is_same(const Vector3 &p_b) const { return Math::is_same(x, p_b.x) && Math::is_same(y, p_b.y) && Math::is_same(z, p_b.z); }
	_FORCE_INLINE_ bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z); }

	_FORCE_INLINE_ Vector3 operator+(const Vector3 &p_v) const { return Vector3(x + p_v.x, y + p_v.y, z + p_v.z); }
	_FORCE_INLINE_ Vector3 operator-(const Vector3 &p_v) const { return Vector3(x - p_v.x, y - p_v.y, z - p_v.z); }
	_FORCE_INLINE_ Vector3 operator*(const Vector3 &p_v) const { return Vector3(x * p_v.x, y * p_v.y, z * p_v.z); }
	_FORCE_INLINE_ Vector3 operator/(const Vector3 &p_v) const { return Vector3(x / p_v.x, y / p_v.y, z / p_v.z); }
	_FORCE_INLINE_ Vector3 operator*(real_t p_s) const { return Vector3(x * p_s, y * p_s, z * p_s); }
	_FORCE_INLINE_ Vector3 operator/(real_t p_s) const { return Vector3(x / p_s, y / p_s, z / p_s); }
	_FORCE_INLINE_ Vector3 operator-() const { return Vector3(-x, -y, -z); }
	_FORCE_INLINE_ Vector3 &operator+=(const Vector3 &p_v) {
		x += p_v.x;
		y += p_v.y;
		z += p_v.z;
		return *this;
	}
	_FORCE_INLINE_ Vector3 &operator-=(const Vector3 &p_v) {
		x -= p_v.x;
		y -= p_v.y;
		z -= p_v.z;
		return *this;
	}
	_FORCE_INLINE_ Vector3 &operator*=(const Vector3 &p_v) {
		x *= p_v.x;
		y *= p_v.y;
		z *= p_v.z;
		return *this;
	}
	_FORCE_INLINE_ Vector3 &operator/=(const Vector3 &p_v) {
		x /= p_v.x;
		y /= p_v.y;
		z /= p_v.z;
		return *this;
	}
	_FORCE_INLINE_ Vector3 &operator*=(real_t p_s) {
		x *= p_s;
		y *= p_s;
		z *= p_s;
		return *this;
	}
	_FORCE_INLINE_ Vector3 &operator/=(real_t p_s) {
		x /= p_s;
		y /= p_s;
		z /= p_s;
		return *this;
	}
	_FORCE_INLINE_ bool operator==(const Vector3 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	_FORCE_INLINE_ bool operator!=(const Vector3 &p_v) const { return x != p_v.x || y != p_v.y || z != p_v.z; }

	// Text form, e.g. (1.0, 2.5, -3.0).
	operator String() const;

	constexpr Vector3() :
			coord{ 0, 0, 0 } {}
	constexpr Vector3(real_t p_x, real_t p_y, real_t p_z) :
			coord{ p_x, p_y, p_z } {}
};

_FORCE_INLINE_ Vector3 operator*(real_t p_scalar, const Vector3 &p_vec) { return p_vec * p_scalar; }

static_assert(sizeof(Vector3) == 12);

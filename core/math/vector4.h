#pragma once

// 4D float vector: x, y, z, w as binary32, in that order.

#include "core/math/math_funcs.h"

class String;

struct [[nodiscard]] Vector4 {
	static constexpr int AXIS_COUNT = 4;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
		AXIS_W,
	};

	union {
		struct {
			real_t x;
			real_t y;
			real_t z;
			real_t w;
		};
		real_t coord[4];
	};

	_FORCE_INLINE_ real_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const { return coord[p_axis]; }

	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y + z * z + w * w; }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(length_squared()); }
	_FORCE_INLINE_ real_t dot(const Vector4 &p_b) const { return x * p_b.x + y * p_b.y + z * p_b.z + w * p_b.w; }
	_FORCE_INLINE_ real_t distance_to(const Vector4 &p_b) const { return (p_b - *this).length(); }
	_FORCE_INLINE_ real_t distance_squared_to(const Vector4 &p_b) const { return (p_b - *this).length_squared(); }

	// A vector with a non-finite component or zero length becomes the zero vector.
	_FORCE_INLINE_ void normalize() {
		if (!is_finite()) {
			x = y = z = w = 0;
			return;
		}
		real_t l2 = length_squared();
		if (l2 == 0) {
			x = y = z = w = 0;
			return;
		}
		real_t l = Math::sqrt(l2);
		x /= l;
		y /= l;
		z /= l;
		w /= l;
	}
	_FORCE_INLINE_ Vector4 normalized() const {
		Vector4 v = *this;
		v.normalize();
		return v;
	}
	_FORCE_INLINE_ bool is_normalized() const { return Math::is_equal_approx(length_squared(), (real_t)1, NORMALIZED_TOLERANCE); }
	_FORCE_INLINE_ Vector4 direction_to(const Vector4 &p_to) const { return (p_to - *this).normalized(); }

	_FORCE_INLINE_ Vector4 posmod(real_t p_mod) const {
		return Vector4(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod), Math::fposmod(z, p_mod), Math::fposmod(w, p_mod));
	}
	_FORCE_INLINE_ Vector4 posmodv(const Vector4 &p_modv) const {
		return Vector4(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y), Math::fposmod(z, p_modv.z), Math::fposmod(w, p_modv.w));
	}
	_FORCE_INLINE_ Vector4 snapped(const Vector4 &p_step) const {
		return Vector4((real_t)Math::snapped(x, p_step.x), (real_t)Math::snapped(y, p_step.y), (real_t)Math::snapped(z, p_step.z), (real_t)Math::snapped(w, p_step.w));
	}
	_FORCE_INLINE_ Vector4 snappedf(real_t p_step) const {
		return Vector4((real_t)Math::snapped(x, p_step), (real_t)Math::snapped(y, p_step), (real_t)Math::snapped(z, p_step), (real_t)Math::snapped(w, p_step));
	}

	_FORCE_INLINE_ Vector4 lerp(const Vector4 &p_to, real_t p_weight) const { return *this + (p_to - *this) * p_weight; }
	Vector4 cubic_interpolate_in_time(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;

	_FORCE_INLINE_ Vector4 abs() const { return Vector4(Math::abs(x), Math::abs(y), Math::abs(z), Math::abs(w)); }
	_FORCE_INLINE_ Vector4 sign() const { return Vector4(Math::sign(x), Math::sign(y), Math::sign(z), Math::sign(w)); }
	_FORCE_INLINE_ Vector4 floor() const { return Vector4(Math::floor(x), Math::floor(y), Math::floor(z), Math::floor(w)); }
	_FORCE_INLINE_ Vector4 ceil() const { return Vector4(Math::ceil(x), Math::ceil(y), Math::ceil(z), Math::ceil(w)); }
	_FORCE_INLINE_ Vector4 round() const { return Vector4(Math::round(x), Math::round(y), Math::round(z), Math::round(w)); }
	_FORCE_INLINE_ Vector4 min(const Vector4 &p_b) const { return Vector4(Math::min(x, p_b.x), Math::min(y, p_b.y), Math::min(z, p_b.z), Math::min(w, p_b.w)); }
	_FORCE_INLINE_ Vector4 max(const Vector4 &p_b) const { return Vector4(Math::max(x, p_b.x), Math::max(y, p_b.y), Math::max(z, p_b.z), Math::max(w, p_b.w)); }

	_FORCE_INLINE_ bool is_equal_approx(const Vector4 &p_b) const {
		return Math::is_equal_approx(x, p_b.x) && Math::is_equal_approx(y, p_b.y) && Math::is_equal_approx(z, p_b.z) && Math::is_equal_approx(w, p_b.w);
	}
	_FORCE_INLINE_ bool is_zero_approx() const {
		return Math::is_zero_approx(x) && Math::is_zero_approx(y) && Math::is_zero_approx(z) && Math::is_zero_approx(w);
	}
	_FORCE_INLINE_ bool is_same(const Vector4 &p_b) const {
		return Math::is_same(x, p_b.x) && Math::is_same(y, p_b.y) && Math::is_same(z, p_b.z) && Math::is_same(w, p_b.w);
	}
	_FORCE_INLINE_ bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z) && Math::is_finite(w); }

	_FORCE_INLINE_ Vector4 operator+(const Vector4 &p_v) const { return Vector4(x + p_v.x, y + p_v.y, z + p_v.z, w + p_v.w); }
	_FORCE_INLINE_ Vector4 operator-(const Vector4 &p_v) const { return Vector4(x - p_v.x, y - p_v.y, z - p_v.z, w - p_v.w); }
	_FORCE_INLINE_ Vector4 operator*(const Vector4 &p_v) const { return Vector4(x * p_v.x, y * p_v.y, z * p_v.z, w * p_v.w); }
	_FORCE_INLINE_ Vector4 operator/(const Vector4 &p_v) const { return Vector4(x / p_v.x, y / p_v.y, z / p_v.z, w / p_v.w); }
	_FORCE_INLINE_ Vector4 operator*(real_t p_s) const { return Vector4(x * p_s, y * p_s, z * p_s, w * p_s); }
	_FORCE_INLINE_ Vector4 operator/(real_t p_s) const { return Vector4(x / p_s, y / p_s, z / p_s, w / p_s); }
	_FORCE_INLINE_ Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
	_FORCE_INLINE_ Vector4 &operator+=(const Vector4 &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector4 &operator-=(const Vector4 &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector4 &operator*=(const Vector4 &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector4 &operator/=(const Vector4 &p_v) { return *this = *this / p_v; }
	_FORCE_INLINE_ Vector4 &operator*=(real_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Vector4 &operator/=(real_t p_s) { return *this = *this / p_s; }
	_FORCE_INLINE_ bool operator==(const Vector4 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w; }
	_FORCE_INLINE_ bool operator!=(const Vector4 &p_v) const { return !(*this == p_v); }

	// Text form, e.g. (1.0, 2.5, -3.0, 0.1).
	operator String() const;

	constexpr Vector4() :
			coord{ 0, 0, 0, 0 } {}
	constexpr Vector4(real_t p_x, real_t p_y, real_t p_z, real_t p_w) :
			coord{ p_x, p_y, p_z, p_w } {}
};

_FORCE_INLINE_ Vector4 operator*(real_t p_scalar, const Vector4 &p_vec) { return p_vec * p_scalar; }

static_assert(sizeof(Vector4) == 16);

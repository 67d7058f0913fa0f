#pragma once

// 2D float vector: points, directions, sizes (width = x, height = y) and
// texture coordinates. A plain value of two binary32 components, x then y;
// arrays of it are plain arrays of that layout.

#include "core/math/math_funcs.h"

class String;

struct Vector2i;

struct [[nodiscard]] Vector2 {
	static constexpr int AXIS_COUNT = 2;

	enum Axis {
		AXIS_X,
		AXIS_Y,
	};

	union {
		struct {
			real_t x;
			real_t y;
		};
		struct {
			real_t width;
			real_t height;
		};
		real_t coord[2];
	};

	_FORCE_INLINE_ real_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const { return coord[p_axis]; }

	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y; }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(x * x + y * y); }
	_FORCE_INLINE_ real_t dot(const Vector2 &p_b) const { return x * p_b.x + y * p_b.y; }
	_FORCE_INLINE_ real_t cross(const Vector2 &p_b) const { return x * p_b.y - y * p_b.x; }
	_FORCE_INLINE_ real_t distance_to(const Vector2 &p_b) const { return (*this - p_b).length(); }
	_FORCE_INLINE_ real_t distance_squared_to(const Vector2 &p_b) const { return (*this - p_b).length_squared(); }
	// The angle of this vector from the positive x axis.
	_FORCE_INLINE_ real_t angle() const { return Math::atan2(y, x); }
	_FORCE_INLINE_ real_t angle_to(const Vector2 &p_b) const { return Math::atan2(cross(p_b), dot(p_b)); }
	_FORCE_INLINE_ real_t angle_to_point(const Vector2 &p_point) const { return Math::atan2(p_point.y - y, p_point.x - x); }

	// A vector with a non-finite component or zero length becomes the zero
	// vector; normalisation never yields NaN.
	_FORCE_INLINE_ void normalize() {
		if (!is_finite()) {
			x = y = 0;
			return;
		}
		real_t l2 = x * x + y * y;
		if (l2 == 0) {
			x = y = 0;
			return;
		}
		real_t l = Math::sqrt(l2);
		x /= l;
		y /= l;
	}
	_FORCE_INLINE_ Vector2 normalized() const {
		Vector2 v = *this;
		v.normalize();
		return v;
	}
	// Compares the squared length with 1.
	_FORCE_INLINE_ bool is_normalized() const { return Math::is_equal_approx(length_squared(), (real_t)1, NORMALIZED_TOLERANCE); }
	_FORCE_INLINE_ Vector2 direction_to(const Vector2 &p_to) const { return (p_to - *this).normalized(); }

	_FORCE_INLINE_ Vector2 rotated(real_t p_angle) const {
		real_t s = Math::sin(p_angle);
		real_t c = Math::cos(p_angle);
		return Vector2(c * x - s * y, s * x + c * y);
	}
	// No guard for a zero p_b.
	_FORCE_INLINE_ Vector2 project(const Vector2 &p_b) const { return p_b * (dot(p_b) / p_b.length_squared()); }
	// p_normal is taken as unit length.
	_FORCE_INLINE_ Vector2 slide(const Vector2 &p_normal) const { return *this - p_normal * dot(p_normal); }
	_FORCE_INLINE_ Vector2 reflect(const Vector2 &p_normal) const { return p_normal * ((real_t)2 * dot(p_normal)) - *this; }
	_FORCE_INLINE_ Vector2 bounce(const Vector2 &p_normal) const { return -reflect(p_normal); }
	Vector2 limit_length(real_t p_len = 1.0) const;
	Vector2 move_toward(const Vector2 &p_to, real_t p_delta) const;

	_FORCE_INLINE_ Vector2 posmod(real_t p_mod) const { return Vector2(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod)); }
	_FORCE_INLINE_ Vector2 posmodv(const Vector2 &p_modv) const { return Vector2(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y)); }
	_FORCE_INLINE_ Vector2 snapped(const Vector2 &p_step) const {
		return Vector2((real_t)Math::snapped(x, p_step.x), (real_t)Math::snapped(y, p_step.y));
	}
	_FORCE_INLINE_ Vector2 snappedf(real_t p_step) const {
		return Vector2((real_t)Math::snapped(x, p_step), (real_t)Math::snapped(y, p_step));
	}

	_FORCE_INLINE_ Vector2 lerp(const Vector2 &p_to, real_t p_weight) const { return *this + (p_to - *this) * p_weight; }
	Vector2 cubic_interpolate_in_time(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;

	_FORCE_INLINE_ Vector2 abs() const { return Vector2(Math::abs(x), Math::abs(y)); }
	_FORCE_INLINE_ Vector2 sign() const { return Vector2(Math::sign(x), Math::sign(y)); }
	_FORCE_INLINE_ Vector2 floor() const { return Vector2(Math::floor(x), Math::floor(y)); }
	_FORCE_INLINE_ Vector2 ceil() const { return Vector2(Math::ceil(x), Math::ceil(y)); }
	_FORCE_INLINE_ Vector2 round() const { return Vector2(Math::round(x), Math::round(y)); }
	_FORCE_INLINE_ Vector2 min(const Vector2 &p_b) const { return Vector2(Math::min(x, p_b.x), Math::min(y, p_b.y)); }
	_FORCE_INLINE_ Vector2 max(const Vector2 &p_b) const { return Vector2(Math::max(x, p_b.x), Math::max(y, p_b.y)); }

	_FORCE_INLINE_ bool is_equal_approx(const Vector2 &p_b) const { return Math::is_equal_approx(x, p_b.x) && Math::is_equal_approx(y, p_b.y); }
	_FORCE_INLINE_ bool is_zero_approx() const { return Math::is_zero_approx(x) && Math::is_zero_approx(y); }
	_FORCE_INLINE_ bool is_same(const Vector2 &p_b) const { return Math::is_same(x, p_b.x) && Math::is_same(y, p_b.y); }
	_FORCE_INLINE_ bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y); }

	_FORCE_INLINE_ Vector2 operator+(const Vector2 &p_v) const { return Vector2(x + p_v.x, y + p_v.y); }
	_FORCE_INLINE_ Vector2 operator-(const Vector2 &p_v) const { return Vector2(x - p_v.x, y - p_v.y); }
	_FORCE_INLINE_ Vector2 operator*(const Vector2 &p_v) const { return Vector2(x * p_v.x, y * p_v.y); }
	_FORCE_INLINE_ Vector2 operator/(const Vector2 &p_v) const { return Vector2(x / p_v.x, y / p_v.y); }
	_FORCE_INLINE_ Vector2 operator*(real_t p_s) const { return Vector2(x * p_s, y * p_s); }
	_FORCE_INLINE_ Vector2 operator/(real_t p_s) const { return Vector2(x / p_s, y / p_s); }
	_FORCE_INLINE_ Vector2 operator-() const { return Vector2(-x, -y); }
	_FORCE_INLINE_ Vector2 &operator+=(const Vector2 &p_v) {
		x += p_v.x;
		y += p_v.y;
		return *this;
	}
	_FORCE_INLINE_ Vector2 &operator-=(const Vector2 &p_v) {
		x -= p_v.x;
		y -= p_v.y;
		return *this;
	}
	_FORCE_INLINE_ Vector2 &operator*=(const Vector2 &p_v) {
		x *= p_v.x;
		y *= p_v.y;
		return *this;
	}
	_FORCE_INLINE_ Vector2 &operator/=(const Vector2 &p_v) {
		x /= p_v.x;
		y /= p_v.y;
		return *this;
	}
	_FORCE_INLINE_ Vector2 &operator*=(real_t p_s) {
		x *= p_s;
		y *= p_s;
		return *this;
	}
	_FORCE_INLINE_ Vector2 &operator/=(real_t p_s) {
		x /= p_s;
		y /= p_s;
		return *this;
	}
	_FORCE_INLINE_ bool operator==(const Vector2 &p_v) const { return x == p_v.x && y == p_v.y; }
	_FORCE_INLINE_ bool operator!=(const Vector2 &p_v) const { return x != p_v.x || y != p_v.y; }

	// Text form, e.g. (1.0, 2.5).
	operator String() const;

	constexpr Vector2() :
			coord{ 0, 0 } {}
	constexpr Vector2(real_t p_x, real_t p_y) :
			coord{ p_x, p_y } {}
};

_FORCE_INLINE_ Vector2 operator*(real_t p_scalar, const Vector2 &p_vec) { return p_vec * p_scalar; }

static_assert(sizeof(Vector2) == 8);

#pragma once

// 2D integer vector: grid cells, integer points and sizes. Two signed 32-bit
// components, x then y.

#include "core/math/vector2.h"

class String;

struct [[nodiscard]] Vector2i {
	static constexpr int AXIS_COUNT = 2;

	enum Axis {
		AXIS_X,
		AXIS_Y,
	};

	union {
		struct {
			int32_t x;
			int32_t y;
		};
		struct {
			int32_t width;
			int32_t height;
		};
		int32_t coord[2];
	};

	_FORCE_INLINE_ int32_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Snapping computes in double precision and truncates; a zero step keeps
	// the component.
	_FORCE_INLINE_ Vector2i snapped(const Vector2i &p_step) const {
		return Vector2i((int32_t)Math::snapped(x, p_step.x), (int32_t)Math::snapped(y, p_step.y));
	}
	_FORCE_INLINE_ Vector2i snappedi(int32_t p_step) const {
		return Vector2i((int32_t)Math::snapped(x, p_step), (int32_t)Math::snapped(y, p_step));
	}

	_FORCE_INLINE_ Vector2i abs() const { return Vector2i(Math::abs(x), Math::abs(y)); }
	_FORCE_INLINE_ Vector2i sign() const { return Vector2i(Math::sign(x), Math::sign(y)); }
	_FORCE_INLINE_ Vector2i min(const Vector2i &p_b) const { return Vector2i(Math::min(x, p_b.x), Math::min(y, p_b.y)); }
	_FORCE_INLINE_ Vector2i max(const Vector2i &p_b) const { return Vector2i(Math::max(x, p_b.x), Math::max(y, p_b.y)); }

	_FORCE_INLINE_ Vector2i operator+(const Vector2i &p_v) const { return Vector2i(Math::wrapping_add(x, p_v.x), Math::wrapping_add(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator-(const Vector2i &p_v) const { return Vector2i(Math::wrapping_sub(x, p_v.x), Math::wrapping_sub(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator*(const Vector2i &p_v) const { return Vector2i(Math::wrapping_mul(x, p_v.x), Math::wrapping_mul(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator/(const Vector2i &p_v) const { return Vector2i(x / p_v.x, y / p_v.y); }
	_FORCE_INLINE_ Vector2i operator*(int32_t p_s) const { return Vector2i(Math::wrapping_mul(x, p_s), Math::wrapping_mul(y, p_s)); }
	_FORCE_INLINE_ Vector2i operator/(int32_t p_s) const { return Vector2i(x / p_s, y / p_s); }
	_FORCE_INLINE_ Vector2i operator-() const { return Vector2i(Math::wrapping_neg(x), Math::wrapping_neg(y)); }
	_FORCE_INLINE_ Vector2i &operator+=(const Vector2i &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector2i &operator-=(const Vector2i &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector2i &operator*=(const Vector2i &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector2i &operator/=(const Vector2i &p_v) { return *this = *this / p_v; }
	_FORCE_INLINE_ Vector2i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Vector2i &operator/=(int32_t p_s) { return *this = *this / p_s; }
	_FORCE_INLINE_ bool operator==(const Vector2i &p_v) const { return x == p_v.x && y == p_v.y; }
	_FORCE_INLINE_ bool operator!=(const Vector2i &p_v) const { return x != p_v.x || y != p_v.y; }

	_FORCE_INLINE_ operator Vector2() const { return Vector2((real_t)x, (real_t)y); }

	// Text form, e.g. (1, -2).
	operator String() const;

	constexpr Vector2i() :
			coord{ 0, 0 } {}
	constexpr Vector2i(int32_t p_x, int32_t p_y) :
			coord{ p_x, p_y } {}
	// Truncates each component (NaN gives 0, values out of range saturate).
	explicit Vector2i(const Vector2 &p_v) :
			coord{ Math::truncate_to_int32(p_v.x), Math::truncate_to_int32(p_v.y) } {}
};

static_assert(sizeof(Vector2i) == 8);

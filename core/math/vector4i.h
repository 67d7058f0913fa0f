#pragma once

// 4D integer vector: four signed 32-bit components, x, y, z, w.

#include "core/math/vector4.h"

class String;

struct [[nodiscard]] Vector4i {
	static constexpr int AXIS_COUNT = 4;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
		AXIS_W,
	};

	union {
		struct {
			int32_t x;
			int32_t y;
			int32_t z;
			int32_t w;
		};
		int32_t coord[4];
	};

	_FORCE_INLINE_ int32_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Snapping computes in double precision and truncates; a zero step keeps
	// the component.
	_FORCE_INLINE_ Vector4i snapped(const Vector4i &p_step) const {
		return Vector4i((int32_t)Math::snapped(x, p_step.x), (int32_t)Math::snapped(y, p_step.y), (int32_t)Math::snapped(z, p_step.z), (int32_t)Math::snapped(w, p_step.w));
	}
	_FORCE_INLINE_ Vector4i snappedi(int32_t p_step) const {
		return Vector4i((int32_t)Math::snapped(x, p_step), (int32_t)Math::snapped(y, p_step), (int32_t)Math::snapped(z, p_step), (int32_t)Math::snapped(w, p_step));
	}

	_FORCE_INLINE_ Vector4i abs() const { return Vector4i(Math::abs(x), Math::abs(y), Math::abs(z), Math::abs(w)); }
	_FORCE_INLINE_ Vector4i sign() const { return Vector4i(Math::sign(x), Math::sign(y), Math::sign(z), Math::sign(w)); }
	_FORCE_INLINE_ Vector4i min(const Vector4i &p_b) const { return Vector4i(Math::min(x, p_b.x), Math::min(y, p_b.y), Math::min(z, p_b.z), Math::min(w, p_b.w)); }
	_FORCE_INLINE_ Vector4i max(const Vector4i &p_b) const { return Vector4i(Math::max(x, p_b.x), Math::max(y, p_b.y), Math::max(z, p_b.z), Math::max(w, p_b.w)); }

	_FORCE_INLINE_ Vector4i operator+(const Vector4i &p_v) const { return Vector4i(Math::wrapping_add(x, p_v.x), Math::wrapping_add(y, p_v.y), Math::wrapping_add(z, p_v.z), Math::wrapping_add(w, p_v.w)); }
	_FORCE_INLINE_ Vector4i operator-(const Vector4i &p_v) const { return Vector4i(Math::wrapping_sub(x, p_v.x), Math::wrapping_sub(y, p_v.y), Math::wrapping_sub(z, p_v.z), Math::wrapping_sub(w, p_v.w)); }
	_FORCE_INLINE_ Vector4i operator*(const Vector4i &p_v) const { return Vector4i(Math::wrapping_mul(x, p_v.x), Math::wrapping_mul(y, p_v.y), Math::wrapping_mul(z, p_v.z), Math::wrapping_mul(w, p_v.w)); }
	_FORCE_INLINE_ Vector4i operator/(const Vector4i &p_v) const { return Vector4i(x / p_v.x, y / p_v.y, z / p_v.z, w / p_v.w); }
	_FORCE_INLINE_ Vector4i operator*(int32_t p_s) const { return Vector4i(Math::wrapping_mul(x, p_s), Math::wrapping_mul(y, p_s), Math::wrapping_mul(z, p_s), Math::wrapping_mul(w, p_s)); }
	_FORCE_INLINE_ Vector4i operator/(int32_t p_s) const { return Vector4i(x / p_s, y / p_s, z / p_s, w / p_s); }
	_FORCE_INLINE_ Vector4i operator-() const { return Vector4i(Math::wrapping_neg(x), Math::wrapping_neg(y), Math::wrapping_neg(z), Math::wrapping_neg(w)); }
	_FORCE_INLINE_ Vector4i &operator+=(const Vector4i &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector4i &operator-=(const Vector4i &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector4i &operator*=(const Vector4i &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector4i &operator/=(const Vector4i &p_v) { return *this = *this / p_v; }
	_FORCE_INLINE_ Vector4i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Vector4i &operator/=(int32_t p_s) { return *this = *this / p_s; }
	_FORCE_INLINE_ bool operator==(const Vector4i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w; }
	_FORCE_INLINE_ bool operator!=(const Vector4i &p_v) const { return !(*this == p_v); }

	_FORCE_INLINE_ operator Vector4() const { return Vector4((real_t)x, (real_t)y, (real_t)z, (real_t)w); }

	// Text form, e.g. (1, -2, 3, 4).
	operator String() const;

	constexpr Vector4i() :
			coord{ 0, 0, 0, 0 } {}
	constexpr Vector4i(int32_t p_x, int32_t p_y, int32_t p_z, int32_t p_w) :
			coord{ p_x, p_y, p_z, p_w } {}
	// Truncates each component (NaN gives 0, values out of range saturate).
	explicit Vector4i(const Vector4 &p_v) :
			coord{ Math::truncate_to_int32(p_v.x), Math::truncate_to_int32(p_v.y), Math::truncate_to_int32(p_v.z), Math::truncate_to_int32(p_v.w) } {}
};

static_assert(sizeof(Vector4i) == 16);

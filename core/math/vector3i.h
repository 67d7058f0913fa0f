#pragma once

// 3D integer vector: three signed 32-bit components, x, y, z.

#include "core/math/vector3.h"

class String;

struct [[nodiscard]] Vector3i {
	static constexpr int AXIS_COUNT = 3;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
	};

	union {
		struct {
			int32_t x;
			int32_t y;
			int32_t z;
		};
		int32_t coord[3];
	};

	_FORCE_INLINE_ int32_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Snapping computes in double precision and truncates; a zero step keeps
	// the component.
	_FORCE_INLINE_ Vector3i snapped(const Vector3i &p_step) const {
		return Vector3i((int32_t)Math::snapped(x, p_step.x), (int32_t)Math::snapped(y, p_step.y), (int32_t)Math::snapped(z, p_step.z));
	}
	_FORCE_INLINE_ Vector3i snappedi(int32_t p_step) const {
		return Vector3i((int32_t)Math::snapped(x, p_step), (int32_t)Math::snapped(y, p_step), (int32_t)Math::snapped(z, p_step));
	}

	_FORCE_INLINE_ Vector3i abs() const { return Vector3i(Math::abs(x), Math::abs(y), Math::abs(z)); }
	_FORCE_INLINE_ Vector3i sign() const { return Vector3i(Math::sign(x), Math::sign(y), Math::sign(z)); }
	_FORCE_INLINE_ Vector3i min(const Vector3i &p_b) const { return Vector3i(Math::min(x, p_b.x), Math::min(y, p_b.y), Math::min(z, p_b.z)); }
	_FORCE_INLINE_ Vector3i max(const Vector3i &p_b) const { return Vector3i(Math::max(x, p_b.x), Math::max(y, p_b.y), Math::max(z, p_b.z)); }

	_FORCE_INLINE_ Vector3i operator+(const Vector3i &p_v) const { return Vector3i(Math::wrapping_add(x, p_v.x), Math::wrapping_add(y, p_v.y), Math::wrapping_add(z, p_v.z)); }
	_FORCE_INLINE_ Vector3i operator-(const Vector3i &p_v) const { return Vector3i(Math::wrapping_sub(x, p_v.x), Math::wrapping_sub(y, p_v.y), Math::wrapping_sub(z, p_v.z)); }
	_FORCE_INLINE_ Vector3i operator*(const Vector3i &p_v) const { return Vector3i(Math::wrapping_mul(x, p_v.x), Math::wrapping_mul(y, p_v.y), Math::wrapping_mul(z, p_v.z)); }
	_FORCE_INLINE_ Vector3i operator/(const Vector3i &p_v) const { return Vector3i(x / p_v.x, y / p_v.y, z / p_v.z); }
	_FORCE_INLINE_ Vector3i operator*(int32_t p_s) const { return Vector3i(Math::wrapping_mul(x, p_s), Math::wrapping_mul(y, p_s), Math::wrapping_mul(z, p_s)); }
	_FORCE_INLINE_ Vector3i operator/(int32_t p_s) const { return Vector3i(x / p_s, y / p_s, z / p_s); }
	_FORCE_INLINE_ Vector3i operator-() const { return Vector3i(Math::wrapping_neg(x), Math::wrapping_neg(y), Math::wrapping_neg(z)); }
	_FORCE_INLINE_ Vector3i &operator+=(const Vector3i &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector3i &operator-=(const Vector3i &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector3i &operator*=(const Vector3i &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector3i &operator/=(const Vector3i &p_v) { return *this = *this / p_v; }
	_FORCE_INLINE_ Vector3i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Vector3i &operator/=(int32_t p_s) { return *this = *this / p_s; }
	_FORCE_INLINE_ bool operator==(const Vector3i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	_FORCE_INLINE_ bool operator!=(const Vector3i &p_v) const { return !(*this == p_v); }

	_FORCE_INLINE_ operator Vector3() const { return Vector3((real_t)x, (real_t)y, (real_t)z); }

	// Text form, e.g. (1, -2, 3).
	operator String() const;

	constexpr Vector3i() :
			coord{ 0, 0, 0 } {}
	constexpr Vector3i(int32_t p_x, int32_t p_y, int32_t p_z) :
			coord{ p_x, p_y, p_z } {}
	// Truncates each component (NaN gives 0, values out of range saturate).
	explicit Vector3i(const Vector3 &p_v) :
			coord{ Math::truncate_to_int32(p_v.x), Math::truncate_to_int32(p_v.y), Math::truncate_to_int32(p_v.z) } {}
};

static_assert(sizeof(Vector3i) == 12);

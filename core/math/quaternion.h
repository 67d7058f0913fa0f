#pragma once

// Rotation quaternion: x, y, z (vector part) and w (scalar part), binary32, in
// that order. The default value is the identity. Nothing here checks that a
// quaternion has unit length; callers normalise where it matters.

#include "core/math/vector3.h"

struct Basis;

struct [[nodiscard]] Quaternion {
	union {
		struct {
			real_t x;
			real_t y;
			real_t z;
			real_t w;
		};
		real_t components[4];
	};

	_FORCE_INLINE_ real_t &operator[](int p_idx) { return components[p_idx]; }
	_FORCE_INLINE_ const real_t &operator[](int p_idx) const { return components[p_idx]; }

	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y + z * z + w * w; }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(length_squared()); }
	_FORCE_INLINE_ real_t dot(const Quaternion &p_q) const { return x * p_q.x + y * p_q.y + z * p_q.z + w * p_q.w; }
	// Division by the length, without a zero check.
	_FORCE_INLINE_ void normalize() { *this /= length(); }
	_FORCE_INLINE_ Quaternion normalized() const { return *this / length(); }
	_FORCE_INLINE_ bool is_normalized() const { return Math::is_equal_approx(length_squared(), (real_t)1, NORMALIZED_TOLERANCE); }
	// The conjugate; equal to the inverse for a unit quaternion.
	_FORCE_INLINE_ Quaternion inverse() const { return Quaternion(-x, -y, -z, w); }

	bool is_equal_approx(const Quaternion &p_q) const;
	_FORCE_INLINE_ bool is_same(const Quaternion &p_q) const {
		return Math::is_same(x, p_q.x) && Math::is_same(y, p_q.y) && Math::is_same(z, p_q.z) && Math::is_same(w, p_q.w);
	}
	_FORCE_INLINE_ bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z) && Math::is_finite(w); }

	real_t angle_to(const Quaternion &p_to) const;
	Vector3 get_axis() const;
	real_t get_angle() const;
	Quaternion log() const;
	Quaternion exp() const;

	Quaternion slerp(const Quaternion &p_to, real_t p_weight) const;
	Quaternion slerpni(const Quaternion &p_to, real_t p_weight) const;
	Quaternion spherical_cubic_interpolate(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight) const;
	Quaternion spherical_cubic_interpolate_in_time(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight,
			real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;

	// Euler angles always in YXZ order.
	static Quaternion from_euler(const Vector3 &p_euler);
	Vector3 get_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;

	// Rotates a vector.
	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_v) const {
		Vector3 u(x, y, z);
		Vector3 uv = u.cross(p_v);
		return p_v + ((uv * w) + u.cross(uv)) * ((real_t)2);
	}
	_FORCE_INLINE_ Vector3 xform_inv(const Vector3 &p_v) const { return inverse().xform(p_v); }

	// Hamilton product: p_q is applied first, then this.
	_FORCE_INLINE_ void operator*=(const Quaternion &p_q) {
		real_t xx = w * p_q.x + x * p_q.w + y * p_q.z - z * p_q.y;
		real_t yy = w * p_q.y + y * p_q.w + z * p_q.x - x * p_q.z;
		real_t zz = w * p_q.z + z * p_q.w + x * p_q.y - y * p_q.x;
		w = w * p_q.w - x * p_q.x - y * p_q.y - z * p_q.z;
		x = xx;
		y = yy;
		z = zz;
	}
	_FORCE_INLINE_ Quaternion operator*(const Quaternion &p_q) const {
		Quaternion r = *this;
		r *= p_q;
		return r;
	}
	_FORCE_INLINE_ Quaternion operator+(const Quaternion &p_q) const { return Quaternion(x + p_q.x, y + p_q.y, z + p_q.z, w + p_q.w); }
	_FORCE_INLINE_ Quaternion operator-(const Quaternion &p_q) const { return Quaternion(x - p_q.x, y - p_q.y, z - p_q.z, w - p_q.w); }
	_FORCE_INLINE_ Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
	_FORCE_INLINE_ Quaternion operator*(real_t p_s) const { return Quaternion(x * p_s, y * p_s, z * p_s, w * p_s); }
	_FORCE_INLINE_ Quaternion operator/(real_t p_s) const { return Quaternion(x / p_s, y / p_s, z / p_s, w / p_s); }
	_FORCE_INLINE_ Quaternion &operator+=(const Quaternion &p_q) { return *this = *this + p_q; }
	_FORCE_INLINE_ Quaternion &operator-=(const Quaternion &p_q) { return *this = *this - p_q; }
	_FORCE_INLINE_ Quaternion &operator*=(real_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Quaternion &operator/=(real_t p_s) { return *this = *this / p_s; }
	_FORCE_INLINE_ bool operator==(const Quaternion &p_q) const { return x == p_q.x && y == p_q.y && z == p_q.z && w == p_q.w; }
	_FORCE_INLINE_ bool operator!=(const Quaternion &p_q) const { return !(*this == p_q); }

	constexpr Quaternion() :
			components{ 0, 0, 0, 1 } {}
	constexpr Quaternion(real_t p_x, real_t p_y, real_t p_z, real_t p_w) :
			components{ p_x, p_y, p_z, p_w } {}
	// Rotation by the angle about the axis; the axis is divided by its length
	// (a zero axis gives the zero quaternion).
	Quaternion(const Vector3 &p_axis, real_t p_angle);
	// The shortest-arc rotation turning the direction of p_from into that of p_to.
	Quaternion(const Vector3 &p_from, const Vector3 &p_to);
	// The quaternion of a rotation basis (Basis::get_quaternion).
	explicit Quaternion(const Basis &p_basis);
};

_FORCE_INLINE_ Quaternion operator*(real_t p_s, const Quaternion &p_q) { return p_q * p_s; }

static_assert(sizeof(Quaternion) == 16);

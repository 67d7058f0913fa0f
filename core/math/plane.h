#pragma once

// Oriented plane: the points p with normal . p = d. The signed distance of a
// point is (normal . p) - d, positive on the side the normal points to ("over").
// Layout: normal (three binary32) then d.

#include "core/math/vector3.h"

class String;

class Variant;

struct [[nodiscard]] Plane {
	Vector3 normal;
	real_t d = 0;

	void normalize();
	Plane normalized() const;

	_FORCE_INLINE_ Vector3 get_center() const { return normal * d; }
	_FORCE_INLINE_ real_t distance_to(const Vector3 &p_point) const { return normal.dot(p_point) - d; }
	_FORCE_INLINE_ bool is_point_over(const Vector3 &p_point) const { return normal.dot(p_point) > d; }
	// Whether the point lies within p_tolerance of the plane (inclusive).
	_FORCE_INLINE_ bool has_point(const Vector3 &p_point, real_t p_tolerance = APPROX_EPSILON) const { return Math::abs(distance_to(p_point)) <= p_tolerance; }
	// The closest point of the plane.
	_FORCE_INLINE_ Vector3 project(const Vector3 &p_point) const { return p_point - normal * distance_to(p_point); }

	// The point shared with two other planes; false (r_result untouched) when
	// two of the normals are parallel.
	bool intersect_3(const Plane &p_plane1, const Plane &p_plane2, Vector3 *r_result = nullptr) const;
	// A ray starting on the plane hits at its origin; a plane behind the ray
	// misses.
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *p_intersection) const;
	// Small margins let a segment ending exactly on the plane count as crossing.
	bool intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 *p_intersection) const;

	// Script forms: the crossing point as a Vector3, or nil.
	Variant intersects_ray_bind(const Vector3 &p_from, const Vector3 &p_dir) const;
	Variant intersects_segment_bind(const Vector3 &p_begin, const Vector3 &p_end) const;

	// A unit direction lying in the plane of the given unit normal, or the zero
	// vector when none can be made.
	static Vector3 in_plane_direction(const Vector3 &p_normal);

	bool is_equal_approx(const Plane &p_plane) const;
	_FORCE_INLINE_ bool is_same(const Plane &p_plane) const { return normal.is_same(p_plane.normal) && Math::is_same(d, p_plane.d); }
	_FORCE_INLINE_ bool is_finite() const { return normal.is_finite() && Math::is_finite(d); }

	_FORCE_INLINE_ Plane operator-() const { return Plane(-normal, -d); }
	_FORCE_INLINE_ bool operator==(const Plane &p_plane) const { return normal == p_plane.normal && d == p_plane.d; }
	_FORCE_INLINE_ bool operator!=(const Plane &p_plane) const { return !(*this == p_plane); }

	// Text form, e.g. [N: (0.0, 1.0, 0.0), D: 2.0].
	operator String() const;

	constexpr Plane() = default;
	constexpr Plane(real_t p_a, real_t p_b, real_t p_c, real_t p_d) :
			normal(p_a, p_b, p_c), d(p_d) {}
	constexpr Plane(const Vector3 &p_normal, real_t p_d = 0.0) :
			normal(p_normal), d(p_d) {}
	// Through a point with the given normal.
	Plane(const Vector3 &p_normal, const Vector3 &p_point) :
			normal(p_normal), d(p_normal.dot(p_point)) {}
	// Through three points; collinear or non-finite points give a zero normal.
	Plane(const Vector3 &p_point1, const Vector3 &p_point2, const Vector3 &p_point3) :
			normal((p_point1 - p_point3).cross(p_point1 - p_point2)) {
		normal.normalize();
		d = normal.dot(p_point1);
	}
};

static_assert(sizeof(Plane) == 16);

#include "core/math/plane.h"

void Plane::normalize() {
	real_t l = normal.length();
	if (l == 0) {
		*this = Plane(0, 0, 0, 0);
		return;
	}
	normal /= l;
	d /= l;
}

Plane Plane::normalized() const {
	Plane p = *this;
	p.normalize();
	return p;
}

bool Plane::intersect_3(const Plane &p_plane1, const Plane &p_plane2, Vector3 *r_result) const {
	const Plane &p_plane0 = *this;
	Vector3 normal0 = p_plane0.normal;
	Vector3 normal1 = p_plane1.normal;
	Vector3 normal2 = p_plane2.normal;

	real_t denom = normal0.cross(normal1).dot(normal2);
	if (Math::is_zero_approx(denom)) {
		return false;
	}
	if (r_result) {
		*r_result = ((normal1.cross(normal2) * p_plane0.d) +
							(normal2.cross(normal0) * p_plane1.d) +
							(normal0.cross(normal1) * p_plane2.d)) /
				denom;
	}
	return true;
}

bool Plane::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *p_intersection) const {
	Vector3 segment = p_dir;
	real_t den = normal.dot(segment);
	if (Math::is_zero_approx(den)) {
		return false;
	}
	real_t dist = (normal.dot(p_from) - d) / den;
	if (dist > APPROX_EPSILON) {
		return false; // The plane is behind the ray's origin.
	}
	dist = -dist;
	*p_intersection = p_from + segment * dist;
	return true;
}

bool Plane::intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 *p_intersection) const {
	Vector3 segment = p_begin - p_end;
	real_t den = normal.dot(segment);
	if (Math::is_zero_approx(den)) {
		return false;
	}
	real_t dist = (normal.dot(p_begin) - d) / den;
	if (dist < -APPROX_EPSILON || dist > (1.0f + APPROX_EPSILON)) {
		return false;
	}
	dist = -dist;
	*p_intersection = p_begin + segment * dist;
	return true;
}

Vector3 Plane::in_plane_direction(const Vector3 &p_normal) {
	Vector3 p = Math::abs(p_normal.x) > 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
	p = p - p_normal * p_normal.dot(p);
	return p.normalized();
}

bool Plane::is_equal_approx(const Plane &p_plane) const {
	return normal.is_equal_approx(p_plane.normal) && Math::is_equal_approx(d, p_plane.d);
}

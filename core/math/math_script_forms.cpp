// Script forms of the intersection tests: a Variant holding the point, or nil
// when there is no hit.
#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/variant/variant.h"

Variant AABB::intersects_segment_bind(const Vector3 &p_from, const Vector3 &p_to) const {
	Vector3 point;
	if (intersects_segment(p_from, p_to, &point)) {
		return point;
	}
	return Variant();
}

Variant AABB::intersects_ray_bind(const Vector3 &p_from, const Vector3 &p_dir) const {
	Vector3 point;
	bool inside = false;
	if (!intersects_ray(p_from, p_dir, inside, &point)) {
		return Variant();
	}
	return inside ? p_from : point;
}

Variant Plane::intersects_ray_bind(const Vector3 &p_from, const Vector3 &p_dir) const {
	Vector3 point;
	if (intersects_ray(p_from, p_dir, &point)) {
		return point;
	}
	return Variant();
}

Variant Plane::intersects_segment_bind(const Vector3 &p_begin, const Vector3 &p_end) const {
	Vector3 point;
	if (intersects_segment(p_begin, p_end, &point)) {
		return point;
	}
	return Variant();
}

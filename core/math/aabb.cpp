#include "core/math/aabb.h"

#include "core/math/box_segment.h"
#include "core/math/plane.h"
#include "core/math/rect_ops.h"
#include "core/reporting/error_macros.h"

AABB AABB::intersection(const AABB &p_aabb) const {
	// Strict tests: touching boxes give a flat box, not the empty value.
	const Vector3 end = position + size;
	const Vector3 other_end = p_aabb.position + p_aabb.size;
	for (int i = 0; i < 3; i++) {
		if (position[i] > other_end[i] || p_aabb.position[i] > end[i]) {
			return AABB();
		}
	}
	return RectOps::clip(*this, p_aabb);
}

void AABB::merge_with(const AABB &p_aabb) {
	*this = RectOps::merge(*this, p_aabb);
}

AABB AABB::merge(const AABB &p_aabb) const {
	AABB aabb = *this;
	aabb.merge_with(p_aabb);
	return aabb;
}

void AABB::expand_to(const Vector3 &p_vector) {
	*this = RectOps::expand(*this, p_vector);
}

AABB AABB::expand(const Vector3 &p_vector) const {
	AABB aabb = *this;
	aabb.expand_to(p_vector);
	return aabb;
}

AABB AABB::grow(real_t p_by) const {
	AABB aabb = *this;
	aabb.position -= Vector3(p_by, p_by, p_by);
	aabb.size += Vector3(p_by, p_by, p_by) * 2.0f;
	return aabb;
}

AABB AABB::abs() const {
	return AABB(position + size.min(Vector3()), size.abs());
}

Vector3 AABB::get_endpoint(int p_point) const {
	if (unlikely((uint32_t)p_point > 7)) {
		ERR_FAIL_V(Vector3());
	}
	return Vector3(
			position.x + ((p_point & 4) ? size.x : 0),
			position.y + ((p_point & 2) ? size.y : 0),
			position.z + ((p_point & 1) ? size.z : 0));
}

int AABB::get_longest_axis_index() const {
	int axis = 0;
	real_t max_size = size.x;
	if (size.y > max_size) {
		axis = 1;
		max_size = size.y;
	}
	if (size.z > max_size) {
		axis = 2;
	}
	return axis;
}

Vector3 AABB::get_longest_axis() const {
	Vector3 axis;
	axis[get_longest_axis_index()] = 1;
	return axis;
}

real_t AABB::get_longest_axis_size() const {
	return size[get_longest_axis_index()];
}

int AABB::get_shortest_axis_index() const {
	int axis = 0;
	real_t min_size = size.x;
	if (size.y < min_size) {
		axis = 1;
		min_size = size.y;
	}
	if (size.z < min_size) {
		axis = 2;
	}
	return axis;
}

Vector3 AABB::get_shortest_axis() const {
	Vector3 axis;
	axis[get_shortest_axis_index()] = 1;
	return axis;
}

real_t AABB::get_shortest_axis_size() const {
	return size[get_shortest_axis_index()];
}

bool AABB::intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_intersection_point, Vector3 *r_normal) const {
	return box_intersects_segment(position, position + size, p_from, p_to, r_intersection_point, r_normal);
}

bool AABB::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, bool &r_inside, Vector3 *r_intersection_point) const {
	r_inside = false;
	const Vector3 end = position + size;
	real_t tmin = -1e20f;
	real_t tmax = 1e20f;
	int axis = 0;

	for (int i = 0; i < 3; i++) {
		if (p_dir[i] == 0) {
			// Parallel to this slab: the origin must lie within it.
			if ((p_from[i] < position[i]) || (p_from[i] > end[i])) {
				return false;
			}
		} else {
			real_t t1 = (position[i] - p_from[i]) / p_dir[i];
			real_t t2 = (end[i] - p_from[i]) / p_dir[i];
			if (t1 > t2) {
				SWAP(t1, t2);
			}
			if (t1 >= tmin) {
				tmin = t1;
				axis = i;
			}
			if (t2 < tmax) {
				if (t2 < 0) {
					return false; // The box is behind the ray.
				}
				tmax = t2;
			}
			if (tmin > tmax) {
				return false;
			}
		}
	}

	r_inside = tmin < 0;
	if (r_intersection_point) {
		*r_intersection_point = p_from + p_dir * tmin;
		// Put the point exactly on the entry face.
		(*r_intersection_point)[axis] = (p_dir[axis] >= 0) ? position[axis] : end[axis];
	}
	return true;
}

bool AABB::intersects_plane(const Plane &p_plane) const {
	bool over = false;
	bool under = false;
	for (int i = 0; i < 8; i++) {
		const Vector3 corner(
				position.x + ((i & 4) ? size.x : 0),
				position.y + ((i & 2) ? size.y : 0),
				position.z + ((i & 1) ? size.z : 0));
		if (p_plane.distance_to(corner) > 0) {
			over = true;
		} else {
			under = true;
		}
	}
	return under && over;
}

bool AABB::is_equal_approx(const AABB &p_aabb) const {
	return position.is_equal_approx(p_aabb.position) && size.is_equal_approx(p_aabb.size);
}

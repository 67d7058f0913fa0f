#pragma once

// Axis-aligned 3D bounding box: position (the smallest corner) and size. The
// far corner (end) is derived. Unlike Rect2, has_point includes the far faces.

#include "core/math/vector3.h"

class String;

struct Plane;
class Variant;

struct [[nodiscard]] AABB {
	Vector3 position;
	Vector3 size;

	_FORCE_INLINE_ const Vector3 &get_position() const { return position; }
	_FORCE_INLINE_ void set_position(const Vector3 &p_pos) { position = p_pos; }
	_FORCE_INLINE_ const Vector3 &get_size() const { return size; }
	_FORCE_INLINE_ void set_size(const Vector3 &p_size) { size = p_size; }
	_FORCE_INLINE_ Vector3 get_end() const { return position + size; }
	_FORCE_INLINE_ void set_end(const Vector3 &p_end) { size = p_end - position; }

	_FORCE_INLINE_ real_t get_volume() const { return size.x * size.y * size.z; }
	_FORCE_INLINE_ bool has_volume() const { return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f; }
	_FORCE_INLINE_ Vector3 get_center() const { return position + (size * 0.5f); }

	// Whether any size component is positive (the box is at least a face).
	_FORCE_INLINE_ bool has_surface() const { return size.x > 0.0f || size.y > 0.0f || size.z > 0.0f; }

	// Both faces inclusive. Written as rejections, so a NaN coordinate fails
	// none of them and the point counts as inside.
	_FORCE_INLINE_ bool has_point(const Vector3 &p_point) const {
		const Vector3 end = position + size;
		return !(p_point.x < position.x || p_point.y < position.y || p_point.z < position.z ||
				p_point.x > end.x || p_point.y > end.y || p_point.z > end.z);
	}
	// Touching faces do not intersect.
	_FORCE_INLINE_ bool intersects(const AABB &p_aabb) const {
		const Vector3 end = position + size;
		const Vector3 other_end = p_aabb.position + p_aabb.size;
		return !(position.x >= other_end.x || p_aabb.position.x >= end.x ||
				position.y >= other_end.y || p_aabb.position.y >= end.y ||
				position.z >= other_end.z || p_aabb.position.z >= end.z);
	}
	_FORCE_INLINE_ bool encloses(const AABB &p_aabb) const {
		const Vector3 end = position + size;
		const Vector3 other_end = p_aabb.position + p_aabb.size;
		return p_aabb.position.x >= position.x && p_aabb.position.y >= position.y && p_aabb.position.z >= position.z &&
				other_end.x <= end.x && other_end.y <= end.y && other_end.z <= end.z;
	}
	// Per axis the far corner where the direction is positive, else the position.
	_FORCE_INLINE_ Vector3 get_support(const Vector3 &p_direction) const {
		const Vector3 end = position + size;
		return Vector3(p_direction.x > 0 ? end.x : position.x, p_direction.y > 0 ? end.y : position.y, p_direction.z > 0 ? end.z : position.z);
	}

	// Touching boxes give a flat box of zero thickness, not the empty value.
	AABB intersection(const AABB &p_aabb) const;
	void merge_with(const AABB &p_aabb);
	AABB merge(const AABB &p_aabb) const;
	void expand_to(const Vector3 &p_vector);
	AABB expand(const Vector3 &p_vector) const;
	AABB grow(real_t p_by) const;
	AABB abs() const;

	// Corner p_point (0..7): bit 2 selects the far x, bit 1 the far y, bit 0 the
	// far z. Any other index is reported and gives (0, 0, 0).
	Vector3 get_endpoint(int p_point) const;
	Vector3 get_longest_axis() const;
	int get_longest_axis_index() const;
	real_t get_longest_axis_size() const;
	Vector3 get_shortest_axis() const;
	int get_shortest_axis_index() const;
	real_t get_shortest_axis_size() const;

	bool intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_intersection_point = nullptr, Vector3 *r_normal = nullptr) const;
	// r_inside is set when the ray starts inside; the point lies exactly on
	// the entry face.
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, bool &r_inside, Vector3 *r_intersection_point = nullptr) const;
	// Script forms: the entry point as a Vector3 (the ray's origin when it
	// starts inside), or nil when there is no hit.
	Variant intersects_segment_bind(const Vector3 &p_from, const Vector3 &p_to) const;
	Variant intersects_ray_bind(const Vector3 &p_from, const Vector3 &p_dir) const;
	// True when corners lie on both sides (a corner on the plane counts as under).
	bool intersects_plane(const Plane &p_plane) const;

	bool is_equal_approx(const AABB &p_aabb) const;
	_FORCE_INLINE_ bool is_same(const AABB &p_aabb) const { return position.is_same(p_aabb.position) && size.is_same(p_aabb.size); }
	_FORCE_INLINE_ bool is_finite() const { return position.is_finite() && size.is_finite(); }

	_FORCE_INLINE_ bool operator==(const AABB &p_aabb) const { return position == p_aabb.position && size == p_aabb.size; }
	_FORCE_INLINE_ bool operator!=(const AABB &p_aabb) const { return !(*this == p_aabb); }

	// Text form, e.g. [P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.0)].
	operator String() const;

	constexpr AABB() = default;
	constexpr AABB(const Vector3 &p_pos, const Vector3 &p_size) :
			position(p_pos), size(p_size) {}
};

static_assert(sizeof(AABB) == 24);

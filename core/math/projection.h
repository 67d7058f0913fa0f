#pragma once

// 4x4 projection matrix: four Vector4 columns (sixteen binary32 values,
// column-major; element (c, r) is columns[c][r]). Perspective, frustum and
// orthogonal projections, their stereo variants, clip planes, corner points and
// a general inverse. The default value is the identity. Perspective angles are
// in degrees.

#include "core/math/vector4.h"

struct AABB;
struct Plane;
struct Rect2;
struct Transform3D;
struct Vector2;
struct Vector3;
template <typename T>
class Vector;

struct [[nodiscard]] Projection {
	enum Planes {
		PLANE_NEAR,
		PLANE_FAR,
		PLANE_LEFT,
		PLANE_TOP,
		PLANE_RIGHT,
		PLANE_BOTTOM
	};

	Vector4 columns[4] = {
		{ 1, 0, 0, 0 },
		{ 0, 1, 0, 0 },
		{ 0, 0, 1, 0 },
		{ 0, 0, 0, 1 }
	};

	_FORCE_INLINE_ const Vector4 &operator[](int p_axis) const { return columns[p_axis]; }
	_FORCE_INLINE_ Vector4 &operator[](int p_axis) { return columns[p_axis]; }

	void set_identity();
	// The full 4x4 determinant: the signed sum over the 24 permutations.
	real_t determinant() const;

	// Degenerate input (aspect 0, equal near and far, zero sine) leaves the
	// matrix unchanged.
	void set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov = false);
	// Reports and leaves the matrix unchanged unless left < right, bottom < top
	// and near < far.
	void set_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far);
	void set_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear, real_t p_zfar);
	// Size is the height, or the width with p_flip_fov.
	void set_orthogonal(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar, bool p_flip_fov = false);

	static Projection create_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov = false);
	// Eye 1 is the left eye, 2 the right one, anything else mono.
	static Projection create_perspective_hmd(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov, int p_eye,
			real_t p_intraocular_dist, real_t p_convergence_dist);
	static Projection create_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far);
	static Projection create_for_hmd(int p_eye, real_t p_aspect, real_t p_intraocular_dist, real_t p_display_width, real_t p_display_to_lens,
			real_t p_oversample, real_t p_z_near, real_t p_z_far);
	static Projection create_orthogonal_aspect(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar, bool p_flip_fov = false);
	static Projection create_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear, real_t p_zfar);
	static Projection create_frustum_aspect(real_t p_size, real_t p_aspect, const Vector2 &p_offset, real_t p_near, real_t p_far, bool p_flip_fov = false);
	// Maps depth z/w from -1..1 to 1..0; p_flip_y mirrors the y axis.
	static Projection create_depth_correction(bool p_flip_y);
	// Places the unit square into a rectangle of a light atlas.
	static Projection create_light_atlas_rect(const Rect2 &p_rect);
	// Maps the box onto the cube -1..1 (z not mirrored).
	static Projection create_fit_aabb(const AABB &p_aabb);
	// The vertical field of view in degrees for a horizontal one and an aspect ratio.
	static real_t get_fovy(real_t p_fovx, real_t p_aspect);

	// Queries of a perspective or orthogonal projection.
	real_t get_z_far() const;
	real_t get_z_near() const;
	real_t get_aspect() const;
	real_t get_fov() const;
	bool is_orthogonal() const;
	Vector2 get_viewport_half_extents() const;
	Vector2 get_far_plane_half_extents() const;
	int get_pixels_per_meter(int p_for_pixel_width) const;
	real_t get_lod_multiplier() const;

	// Derived projections.
	Projection perspective_znear_adjusted(real_t p_new_znear) const;
	Projection flipped_y() const;
	Projection jitter_offseted(const Vector2 &p_offset) const;

	// Clip planes pointing out of the view volume; (0, 0, 0, 0) for a
	// degenerate plane or an index outside the enumeration.
	Plane get_projection_plane(Planes p_plane) const;
	// NEAR, FAR, LEFT, TOP, RIGHT, BOTTOM, each transformed by p_transform.
	Vector<Plane> get_projection_planes(const Transform3D &p_transform) const;
	// The eight corners of the view volume, far ones first, transformed.
	bool get_endpoints(const Transform3D &p_transform, Vector3 *p_8points) const;

	// Gauss-Jordan with partial pivoting; a singular matrix is reported and
	// left unchanged.
	void invert();
	Projection inverse() const;

	// Exact comparison in which NaN is the same as NaN.
	bool is_same(const Projection &p_cam) const;

	_FORCE_INLINE_ Vector4 xform(const Vector4 &p_vec4) const {
		return columns[0] * p_vec4.x + columns[1] * p_vec4.y + columns[2] * p_vec4.z + columns[3] * p_vec4.w;
	}
	Projection operator*(const Projection &p_matrix) const;
	bool operator==(const Projection &p_cam) const;
	bool operator!=(const Projection &p_cam) const { return !(*this == p_cam); }

	constexpr Projection() = default;
	constexpr Projection(const Vector4 &p_x, const Vector4 &p_y, const Vector4 &p_z, const Vector4 &p_w) :
			columns{ p_x, p_y, p_z, p_w } {}
	// Basis columns with w = 0, then (origin, 1).
	explicit Projection(const Transform3D &p_transform);
};

static_assert(sizeof(Projection) == 64);

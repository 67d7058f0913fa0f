#include "core/math/projection.h"

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/rect2.h"
#include "core/math/transform_3d.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

void Projection::set_identity() {
	*this = Projection();
}

real_t Projection::determinant() const {
	// Every permutation of the rows, with the parity of its inversions.
	real_t sum = 0;
	int perm[4] = { 0, 1, 2, 3 };
	for (int i = 0; i < 24; i++) {
		int inversions = 0;
		for (int a = 0; a < 4; a++) {
			for (int b = a + 1; b < 4; b++) {
				inversions += perm[a] > perm[b];
			}
		}
		real_t term = columns[0][perm[0]] * columns[1][perm[1]] * columns[2][perm[2]] * columns[3][perm[3]];
		sum += (inversions & 1) ? -term : term;
		// Next permutation in lexicographic order.
		int k = 2;
		while (k >= 0 && perm[k] > perm[k + 1]) {
			k--;
		}
		if (k < 0) {
			break;
		}
		int l = 3;
		while (perm[l] < perm[k]) {
			l--;
		}
		SWAP(perm[k], perm[l]);
		for (int a = k + 1, b = 3; a < b; a++, b--) {
			SWAP(perm[a], perm[b]);
		}
	}
	return sum;
}

namespace ProjectionMath {

// Converts a horizontal field of view into the vertical one, in degrees.
real_t fovy_from_fovx(real_t p_fovx_degrees, real_t p_aspect) {
	const double deg_to_rad = (double)0.017453292f;
	const double rad_to_deg = 57.29577951308232;
	double half = (double)p_fovx_degrees * deg_to_rad / 2.0;
	return (real_t)(2.0 * ::atan(::tan(half) * (1.0 / (double)p_aspect)) * rad_to_deg);
}

} // namespace ProjectionMath

void Projection::set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov) {
	if (p_flip_fov) {
		p_fovy_degrees = ProjectionMath::fovy_from_fovx(p_fovy_degrees, p_aspect);
	}
	real_t radians = (real_t)((double)p_fovy_degrees * 0.5 * 0.017453292519943295);
	real_t delta_z = p_z_far - p_z_near;
	real_t sine = Math::sin(radians);
	if (p_aspect == 0 || delta_z == 0 || sine == 0) {
		return;
	}
	real_t cotangent = Math::cos(radians) / sine;

	set_identity();
	columns[0][0] = cotangent / p_aspect;
	columns[1][1] = cotangent;
	columns[2][2] = -(p_z_near + p_z_far) / delta_z;
	columns[2][3] = -1;
	columns[3][2] = (p_z_near * -2 * p_z_far) / delta_z;
	columns[3][3] = 0;
}

void Projection::set_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far) {
	ERR_FAIL_COND(p_right <= p_left);
	ERR_FAIL_COND(p_top <= p_bottom);
	ERR_FAIL_COND(p_far <= p_near);

	const real_t x = 2 * p_near / (p_right - p_left);
	const real_t y = 2 * p_near / (p_top - p_bottom);
	const real_t a = (p_right + p_left) / (p_right - p_left);
	const real_t b = (p_top + p_bottom) / (p_top - p_bottom);
	const real_t c = -(p_far + p_near) / (p_far - p_near);
	const real_t d = (p_far * -2 * p_near) / (p_far - p_near);

	columns[0] = Vector4(x, 0, 0, 0);
	columns[1] = Vector4(0, y, 0, 0);
	columns[2] = Vector4(a, b, c, -1);
	columns[3] = Vector4(0, 0, d, 0);
}

void Projection::set_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear, real_t p_zfar) {
	set_identity();
	columns[0][0] = 2.0f / (p_right - p_left);
	columns[3][0] = -((p_right + p_left) / (p_right - p_left));
	columns[1][1] = 2.0f / (p_top - p_bottom);
	columns[3][1] = -((p_top + p_bottom) / (p_top - p_bottom));
	columns[2][2] = -2.0f / (p_zfar - p_znear);
	columns[3][2] = -((p_zfar + p_znear) / (p_zfar - p_znear));
	columns[3][3] = 1.0f;
}

void Projection::set_orthogonal(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar, bool p_flip_fov) {
	if (!p_flip_fov) {
		p_size *= p_aspect;
	}
	set_orthogonal(-p_size / 2, +p_size / 2, -p_size / p_aspect / 2, +p_size / p_aspect / 2, p_znear, p_zfar);
}

Projection Projection::create_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov) {
	Projection proj;
	proj.set_perspective(p_fovy_degrees, p_aspect, p_z_near, p_z_far, p_flip_fov);
	return proj;
}

Projection Projection::create_perspective_hmd(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov, int p_eye,
		real_t p_intraocular_dist, real_t p_convergence_dist) {
	if (p_flip_fov) {
		p_fovy_degrees = ProjectionMath::fovy_from_fovx(p_fovy_degrees, p_aspect);
	}
	real_t ymax = (real_t)((double)p_z_near * ::tan((double)Math::deg_to_rad(p_fovy_degrees * 0.5f)));
	real_t xmax = ymax * p_aspect;
	real_t frustum_shift = (real_t)(((double)p_intraocular_dist * 0.5) * (double)p_z_near / (double)p_convergence_dist);

	real_t left, right, model_translation;
	switch (p_eye) {
		case 1: { // Left eye.
			left = -xmax + frustum_shift;
			right = xmax + frustum_shift;
			model_translation = p_intraocular_dist / 2.0f;
		} break;
		case 2: { // Right eye.
			left = -xmax - frustum_shift;
			right = xmax - frustum_shift;
			model_translation = -p_intraocular_dist / 2.0f;
		} break;
		default: { // Mono.
			left = -xmax;
			right = xmax;
			model_translation = 0.0f;
		} break;
	}

	Projection proj;
	proj.set_frustum(left, right, -ymax, ymax, p_z_near, p_z_far);
	// Move the eye sideways.
	Projection translation;
	translation.columns[3][0] = model_translation;
	return proj * translation;
}

Projection Projection::create_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far) {
	Projection proj;
	proj.set_frustum(p_left, p_right, p_bottom, p_top, p_near, p_far);
	return proj;
}

Projection Projection::create_for_hmd(int p_eye, real_t p_aspect, real_t p_intraocular_dist, real_t p_display_width, real_t p_display_to_lens,
		real_t p_oversample, real_t p_z_near, real_t p_z_far) {
	// Lens geometry: the inner and outer extents of the display seen from
	// each eye, and the vertical extent.
	real_t f1 = (real_t)(((double)p_intraocular_dist * 0.5) / (double)p_display_to_lens);
	real_t f2 = (real_t)((((double)p_display_width - (double)p_intraocular_dist) * 0.5) / (double)p_display_to_lens);
	real_t f3 = (real_t)(((double)p_display_width / 4.0) / (double)p_display_to_lens);

	real_t add = (p_oversample - 1.0f) * (f1 + f2) * 0.5f;
	f1 += add;
	f2 += add;
	f3 = p_oversample * f3 / p_aspect;

	Projection proj;
	switch (p_eye) {
		case 1: {
			proj.set_frustum(-f2 * p_z_near, f1 * p_z_near, -f3 * p_z_near, f3 * p_z_near, p_z_near, p_z_far);
		} break;
		case 2: {
			proj.set_frustum(-f1 * p_z_near, f2 * p_z_near, -f3 * p_z_near, f3 * p_z_near, p_z_near, p_z_far);
		} break;
		default:
			break;
	}
	return proj;
}

Projection Projection::create_orthogonal_aspect(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar, bool p_flip_fov) {
	Projection proj;
	proj.set_orthogonal(p_size, p_aspect, p_znear, p_zfar, p_flip_fov);
	return proj;
}

Projection Projection::create_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear, real_t p_zfar) {
	Projection proj;
	proj.set_orthogonal(p_left, p_right, p_bottom, p_top, p_znear, p_zfar);
	return proj;
}

Projection Projection::create_frustum_aspect(real_t p_size, real_t p_aspect, const Vector2 &p_offset, real_t p_near, real_t p_far, bool p_flip_fov) {
	if (!p_flip_fov) {
		p_size *= p_aspect;
	}
	const real_t half_height = (p_size / p_aspect) * 0.5f;
	Projection proj;
	proj.set_frustum(p_offset.x - p_size * 0.5f, p_offset.x + p_size * 0.5f, p_offset.y - half_height, p_offset.y + half_height, p_near, p_far);
	return proj;
}

Projection Projection::create_depth_correction(bool p_flip_y) {
	Projection proj;
	proj.columns[1][1] = p_flip_y ? -1.0f : 1.0f;
	proj.columns[2][2] = -0.5f;
	proj.columns[3][2] = 0.5f;
	return proj;
}

Projection Projection::create_light_atlas_rect(const Rect2 &p_rect) {
	Projection proj;
	proj.columns[0][0] = p_rect.size.x;
	proj.columns[1][1] = p_rect.size.y;
	proj.columns[3][0] = p_rect.position.x;
	proj.columns[3][1] = p_rect.position.y;
	return proj;
}

Projection Projection::create_fit_aabb(const AABB &p_aabb) {
	const Vector3 min = p_aabb.position;
	const Vector3 max = p_aabb.position + p_aabb.size;
	Projection proj;
	proj.columns[0][0] = 2 / (max.x - min.x);
	proj.columns[1][1] = 2 / (max.y - min.y);
	proj.columns[2][2] = 2 / (max.z - min.z);
	proj.columns[3][0] = -(max.x + min.x) / (max.x - min.x);
	proj.columns[3][1] = -(max.y + min.y) / (max.y - min.y);
	proj.columns[3][2] = -(max.z + min.z) / (max.z - min.z);
	return proj;
}

real_t Projection::get_fovy(real_t p_fovx, real_t p_aspect) {
	// The angle is taken to radians in single precision, the rest in double.
	const real_t radians = p_fovx * (real_t)(Math_PI / 180.0);
	return (real_t)(2.0 * ::atan((double)p_aspect * ::tan((double)radians * 0.5)) * 57.29577951308232);
}

real_t Projection::get_z_far() const {
	return (columns[3][3] - columns[3][2]) / (columns[2][3] - columns[2][2]);
}

real_t Projection::get_z_near() const {
	return (columns[3][3] + columns[3][2]) / (columns[2][3] + columns[2][2]);
}

real_t Projection::get_aspect() const {
	return columns[1][1] / columns[0][0];
}

real_t Projection::get_fov() const {
	real_t angle;
	if (columns[2][0] == 0) {
		angle = 2 * Math::atan2((real_t)1, columns[0][0]);
	} else {
		// Asymmetric frustum: the two half angles differ.
		angle = Math::atan2(columns[2][0] + 1, columns[0][0]) - Math::atan2(columns[2][0] - 1, columns[0][0]);
	}
	return angle * (real_t)(180.0 / Math_PI);
}

bool Projection::is_orthogonal() const {
	return columns[2][3] == 0.0f;
}

Vector2 Projection::get_viewport_half_extents() const {
	const real_t w = columns[3][3] - get_z_near() * columns[2][3];
	return Vector2(w / columns[0][0], w / columns[1][1]);
}

Vector2 Projection::get_far_plane_half_extents() const {
	const real_t w = columns[3][3] - get_z_far() * columns[2][3];
	return Vector2(w / columns[0][0], w / columns[1][1]);
}

int Projection::get_pixels_per_meter(int p_for_pixel_width) const {
	const real_t w = columns[3][3] - get_z_near() * columns[2][3];
	const real_t width = 2 * w / columns[0][0];
	const real_t pixels = (real_t)p_for_pixel_width / width;
	// A degenerate matrix gives an infinite or NaN count, which has no int
	// value: it saturates, and NaN counts as 0.
	if (Math::is_nan(pixels)) {
		return 0;
	}
	if (pixels >= 2147483648.0f) {
		return INT32_MAX;
	}
	if (pixels <= -2147483648.0f) {
		return INT32_MIN;
	}
	return (int)pixels;
}

real_t Projection::get_lod_multiplier() const {
	return 2 / columns[0][0];
}

Projection Projection::perspective_znear_adjusted(real_t p_new_znear) const {
	Projection proj = *this;
	const real_t z_far = get_z_far();
	proj.columns[2][2] = -(z_far + p_new_znear) / (z_far - p_new_znear);
	proj.columns[3][2] = ((p_new_znear * -2) * z_far) / (z_far - p_new_znear);
	return proj;
}

Projection Projection::flipped_y() const {
	Projection proj = *this;
	proj.columns[1] = -proj.columns[1];
	return proj;
}

Projection Projection::jitter_offseted(const Vector2 &p_offset) const {
	Projection proj = *this;
	proj.columns[3][0] += p_offset.x;
	proj.columns[3][1] += p_offset.y;
	return proj;
}

Plane Projection::get_projection_plane(Planes p_plane) const {
	const real_t *matrix = (const real_t *)columns;
	// Rows 0..3 of the matrix are matrix[r], matrix[4 + r], ...; each plane is
	// row 3 plus or minus another row.
	int row;
	real_t sign;
	switch (p_plane) {
		case PLANE_NEAR:
			row = 2;
			sign = 1;
			break;
		case PLANE_FAR:
			row = 2;
			sign = -1;
			break;
		case PLANE_LEFT:
			row = 0;
			sign = 1;
			break;
		case PLANE_TOP:
			row = 1;
			sign = -1;
			break;
		case PLANE_RIGHT:
			row = 0;
			sign = -1;
			break;
		case PLANE_BOTTOM:
			row = 1;
			sign = 1;
			break;
		default:
			return Plane(0, 0, 0, 0);
	}
	Plane new_plane = sign > 0
			? Plane(matrix[3] + matrix[row], matrix[7] + matrix[4 + row], matrix[11] + matrix[8 + row], matrix[15] + matrix[12 + row])
			: Plane(matrix[3] - matrix[row], matrix[7] - matrix[4 + row], matrix[11] - matrix[8 + row], matrix[15] - matrix[12 + row]);
	new_plane.normal = -new_plane.normal;
	new_plane.normalize();
	return new_plane;
}

Vector<Plane> Projection::get_projection_planes(const Transform3D &p_transform) const {
	Vector<Plane> planes;
	planes.resize(6);
	Plane *w = planes.ptrw();
	Basis inverse_transpose = p_transform.basis.inverse();
	inverse_transpose.transpose();
	for (int i = 0; i < 6; i++) {
		w[i] = p_transform.xform_fast(get_projection_plane((Planes)i), inverse_transpose);
	}
	return planes;
}

bool Projection::get_endpoints(const Transform3D &p_transform, Vector3 *p_8points) const {
	Vector<Plane> planes = get_projection_planes(Transform3D());
	const Planes intersections[8][3] = {
		{ PLANE_FAR, PLANE_LEFT, PLANE_TOP },
		{ PLANE_FAR, PLANE_LEFT, PLANE_BOTTOM },
		{ PLANE_FAR, PLANE_RIGHT, PLANE_TOP },
		{ PLANE_FAR, PLANE_RIGHT, PLANE_BOTTOM },
		{ PLANE_NEAR, PLANE_LEFT, PLANE_TOP },
		{ PLANE_NEAR, PLANE_LEFT, PLANE_BOTTOM },
		{ PLANE_NEAR, PLANE_RIGHT, PLANE_TOP },
		{ PLANE_NEAR, PLANE_RIGHT, PLANE_BOTTOM },
	};
	for (int i = 0; i < 8; i++) {
		Vector3 point;
		const Plane &a = planes[intersections[i][0]];
		const Plane &b = planes[intersections[i][1]];
		const Plane &c = planes[intersections[i][2]];
		bool res = a.intersect_3(b, c, &point);
		ERR_FAIL_COND_V(!res, false);
		p_8points[i] = p_transform.xform(point);
	}
	return true;
}

void Projection::invert() {
	// Row r of the work array: row r of the matrix, then row r of the identity.
	// Rows are swapped through their pointers.
	real_t wtmp[4][8];
	for (int r = 0; r < 4; r++) {
		for (int c = 0; c < 4; c++) {
			wtmp[r][c] = columns[c][r];
			wtmp[r][4 + c] = r == c ? 1.0f : 0.0f;
		}
	}
	real_t *r0 = wtmp[0], *r1 = wtmp[1], *r2 = wtmp[2], *r3 = wtmp[3];
	real_t m0, m1, m2, m3, s;

	// Column 0: largest magnitude to the top (equal magnitudes keep their order).
	if (Math::abs(r3[0]) > Math::abs(r2[0])) {
		SWAP(r3, r2);
	}
	if (Math::abs(r2[0]) > Math::abs(r1[0])) {
		SWAP(r2, r1);
	}
	if (Math::abs(r1[0]) > Math::abs(r0[0])) {
		SWAP(r1, r0);
	}
	ERR_FAIL_COND(0.0 == r0[0]);

	m1 = r1[0] / r0[0];
	m2 = r2[0] / r0[0];
	m3 = r3[0] / r0[0];
	for (int c = 1; c < 4; c++) {
		s = r0[c];
		r1[c] -= m1 * s;
		r2[c] -= m2 * s;
		r3[c] -= m3 * s;
	}
	for (int c = 4; c < 8; c++) {
		s = r0[c];
		if (s != 0.0f) {
			r1[c] -= m1 * s;
			r2[c] -= m2 * s;
			r3[c] -= m3 * s;
		}
	}

	// Column 1.
	if (Math::abs(r3[1]) > Math::abs(r2[1])) {
		SWAP(r3, r2);
	}
	if (Math::abs(r2[1]) > Math::abs(r1[1])) {
		SWAP(r2, r1);
	}
	ERR_FAIL_COND(0.0 == r1[1]);

	m2 = r2[1] / r1[1];
	m3 = r3[1] / r1[1];
	for (int c = 2; c < 4; c++) {
		r2[c] -= m2 * r1[c];
		r3[c] -= m3 * r1[c];
	}
	for (int c = 4; c < 8; c++) {
		s = r1[c];
		if (s != 0.0f) {
			r2[c] -= m2 * s;
			r3[c] -= m3 * s;
		}
	}

	// Column 2.
	if (Math::abs(r3[2]) > Math::abs(r2[2])) {
		SWAP(r3, r2);
	}
	ERR_FAIL_COND(0.0 == r2[2]);

	m3 = r3[2] / r2[2];
	for (int c = 3; c < 8; c++) {
		r3[c] -= m3 * r2[c];
	}

	// Column 3.
	ERR_FAIL_COND(0.0 == r3[3]);

	// Back substitution over the right halves.
	s = 1.0f / r3[3];
	for (int c = 4; c < 8; c++) {
		r3[c] *= s;
	}
	m2 = r2[3];
	for (int c = 4; c < 8; c++) {
		r2[c] = (r2[c] - r3[c] * m2) / r2[2];
	}
	m1 = r1[3];
	m0 = r0[3];
	for (int c = 4; c < 8; c++) {
		r1[c] -= r3[c] * m1;
		r0[c] -= r3[c] * m0;
	}
	m1 = r1[2];
	for (int c = 4; c < 8; c++) {
		r1[c] = (r1[c] - r2[c] * m1) / r1[1];
	}
	m0 = r0[2];
	for (int c = 4; c < 8; c++) {
		r0[c] -= r2[c] * m0;
	}
	m0 = r0[1];
	for (int c = 4; c < 8; c++) {
		r0[c] = (r0[c] - r1[c] * m0) / r0[0];
	}

	real_t *rows[4] = { r0, r1, r2, r3 };
	for (int r = 0; r < 4; r++) {
		for (int c = 0; c < 4; c++) {
			columns[c][r] = rows[r][4 + c];
		}
	}
}

Projection Projection::inverse() const {
	Projection cm = *this;
	cm.invert();
	return cm;
}

bool Projection::is_same(const Projection &p_cam) const {
	return columns[0].is_same(p_cam.columns[0]) && columns[1].is_same(p_cam.columns[1]) && columns[2].is_same(p_cam.columns[2]) && columns[3].is_same(p_cam.columns[3]);
}

Projection Projection::operator*(const Projection &p_matrix) const {
	Projection new_matrix;
	for (int j = 0; j < 4; j++) {
		for (int i = 0; i < 4; i++) {
			real_t ab = 0;
			for (int k = 0; k < 4; k++) {
				ab += columns[k][i] * p_matrix.columns[j][k];
			}
			new_matrix.columns[j][i] = ab;
		}
	}
	return new_matrix;
}

bool Projection::operator==(const Projection &p_cam) const {
	for (int i = 0; i < 4; i++) {
		if (columns[i] != p_cam.columns[i]) {
			return false;
		}
	}
	return true;
}

Projection::Projection(const Transform3D &p_transform) {
	const Basis &b = p_transform.basis;
	columns[0] = Vector4(b.rows[0][0], b.rows[1][0], b.rows[2][0], 0);
	columns[1] = Vector4(b.rows[0][1], b.rows[1][1], b.rows[2][1], 0);
	columns[2] = Vector4(b.rows[0][2], b.rows[1][2], b.rows[2][2], 0);
	columns[3] = Vector4(p_transform.origin.x, p_transform.origin.y, p_transform.origin.z, 1);
}

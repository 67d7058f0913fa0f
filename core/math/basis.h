#pragma once

// 3x3 rotation-and-scale matrix: the linear part of every 3D transform. Stored
// as three row vectors (nine binary32 values, row-major); column c is the image
// of axis c. The default value is the identity.

#include "core/math/quaternion.h"
#include "core/math/vector3.h"

struct [[nodiscard]] Basis {
private:
	_FORCE_INLINE_ real_t _cofac(int p_row1, int p_col1, int p_row2, int p_col2) const {
		return rows[p_row1][p_col1] * rows[p_row2][p_col2] - rows[p_row1][p_col2] * rows[p_row2][p_col1];
	}

public:
	Vector3 rows[3] = {
		Vector3(1, 0, 0),
		Vector3(0, 1, 0),
		Vector3(0, 0, 1)
	};

	_FORCE_INLINE_ const Vector3 &operator[](int p_row) const { return rows[p_row]; }
	_FORCE_INLINE_ Vector3 &operator[](int p_row) { return rows[p_row]; }

	_FORCE_INLINE_ Vector3 get_column(int p_index) const { return Vector3(rows[0][p_index], rows[1][p_index], rows[2][p_index]); }
	_FORCE_INLINE_ void set_column(int p_index, const Vector3 &p_value) {
		rows[0][p_index] = p_value.x;
		rows[1][p_index] = p_value.y;
		rows[2][p_index] = p_value.z;
	}
	_FORCE_INLINE_ void set_columns(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z) {
		set_column(0, p_x);
		set_column(1, p_y);
		set_column(2, p_z);
	}

	// Cofactor inversion; no singularity check: a zero determinant gives
	// non-finite elements. Inline: it is on hot paths (affine inverses).
	_FORCE_INLINE_ Basis inverse() const {
		const real_t co0 = _cofac(1, 1, 2, 2);
		const real_t co1 = _cofac(1, 2, 2, 0);
		const real_t co2 = _cofac(1, 0, 2, 1);
		const real_t det = rows[0][0] * co0 + rows[0][1] * co1 + rows[0][2] * co2;
		const real_t s = 1.0f / det;
		return Basis(co0 * s, _cofac(0, 2, 2, 1) * s, _cofac(0, 1, 1, 2) * s,
				co1 * s, _cofac(0, 0, 2, 2) * s, _cofac(0, 2, 1, 0) * s,
				co2 * s, _cofac(0, 1, 2, 0) * s, _cofac(0, 0, 1, 1) * s);
	}
	_FORCE_INLINE_ void invert() { *this = inverse(); }
	void transpose();
	_FORCE_INLINE_ Basis transposed() const {
		return Basis(rows[0].x, rows[1].x, rows[2].x, rows[0].y, rows[1].y, rows[2].y, rows[0].z, rows[1].z, rows[2].z);
	}
	_FORCE_INLINE_ real_t determinant() const {
		return rows[0][0] * (rows[1][1] * rows[2][2] - rows[2][1] * rows[1][2]) -
				rows[1][0] * (rows[0][1] * rows[2][2] - rows[2][1] * rows[0][2]) +
				rows[2][0] * (rows[0][1] * rows[1][2] - rows[1][1] * rows[0][2]);
	}

	// Gram-Schmidt over the columns, X then Y then Z; a degenerate column
	// becomes zero.
	void orthonormalize();
	Basis orthonormalized() const;

	// Column lengths times the sign of the determinant (0 for a singular basis).
	Vector3 get_scale() const;
	bool is_orthonormal() const;
	bool is_conformal() const;
	bool is_equal_approx(const Basis &p_basis) const;
	// Exact comparison in which NaN is the same as NaN.
	bool is_same(const Basis &p_basis) const;
	bool is_finite() const;

	// Parent-space scale: row i times p_scale[i].
	void scale(const Vector3 &p_scale);
	Basis scaled(const Vector3 &p_scale) const;
	// Local scale: column j times p_scale[j].
	void scale_local(const Vector3 &p_scale);
	Basis scaled_local(const Vector3 &p_scale) const;

	// The rotation by p_angle about p_axis; the axis is used as given (it should
	// be of unit length).
	void set_axis_angle(const Vector3 &p_axis, real_t p_angle);
	// R * this: rotation about a parent-space axis.
	void rotate(const Vector3 &p_axis, real_t p_angle);
	Basis rotated(const Vector3 &p_axis, real_t p_angle) const;
	// this * R: rotation about a local axis.
	void rotate_local(const Vector3 &p_axis, real_t p_angle);
	Basis rotated_local(const Vector3 &p_axis, real_t p_angle) const;
	// Turns p_start onto p_end (unchanged when they are parallel).
	void rotate_to_align(Vector3 p_start_direction, Vector3 p_end_direction);

	void set_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ);
	Vector3 get_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;
	// Euler angles of the rotation part (orthonormalised, reflection removed).
	Vector3 get_euler_normalized(EulerOrder p_order = EULER_ORDER_YXZ) const;
	static Basis from_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ) {
		Basis b;
		b.set_euler(p_euler, p_order);
		return b;
	}

	// Scales by 2 / |q|^2, so a non-unit quaternion is normalised implicitly.
	void set_quaternion(const Quaternion &p_quaternion);
	Quaternion get_quaternion() const;
	Quaternion get_rotation_quaternion() const;
	void get_axis_angle(Vector3 &r_axis, real_t &r_angle) const;

	void set_euler_scale(const Vector3 &p_euler, const Vector3 &p_scale, EulerOrder p_order = EULER_ORDER_YXZ);
	void set_quaternion_scale(const Quaternion &p_quaternion, const Vector3 &p_scale);

	Basis slerp(const Basis &p_to, real_t p_weight) const;
	// Rotates nine real spherical-harmonic coefficients (bands 0 to 2) in place.
	void rotate_sh(real_t *p_values) const;
	static Basis looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0), bool p_use_model_front = false);
	static Basis from_scale(const Vector3 &p_scale) {
		return Basis(p_scale.x, 0, 0, 0, p_scale.y, 0, 0, 0, p_scale.z);
	}

	// Dot products of the columns with a vector (the transposed transform).
	_FORCE_INLINE_ real_t tdotx(const Vector3 &p_v) const { return rows[0][0] * p_v[0] + rows[1][0] * p_v[1] + rows[2][0] * p_v[2]; }
	_FORCE_INLINE_ real_t tdoty(const Vector3 &p_v) const { return rows[0][1] * p_v[0] + rows[1][1] * p_v[1] + rows[2][1] * p_v[2]; }
	_FORCE_INLINE_ real_t tdotz(const Vector3 &p_v) const { return rows[0][2] * p_v[0] + rows[1][2] * p_v[1] + rows[2][2] * p_v[2]; }

	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_v) const { return Vector3(rows[0].dot(p_v), rows[1].dot(p_v), rows[2].dot(p_v)); }
	_FORCE_INLINE_ Vector3 xform_inv(const Vector3 &p_v) const { return Vector3(tdotx(p_v), tdoty(p_v), tdotz(p_v)); }

	_FORCE_INLINE_ void operator*=(const Basis &p_m) {
		set(p_m.tdotx(rows[0]), p_m.tdoty(rows[0]), p_m.tdotz(rows[0]),
				p_m.tdotx(rows[1]), p_m.tdoty(rows[1]), p_m.tdotz(rows[1]),
				p_m.tdotx(rows[2]), p_m.tdoty(rows[2]), p_m.tdotz(rows[2]));
	}
	_FORCE_INLINE_ Basis operator*(const Basis &p_m) const {
		return Basis(p_m.tdotx(rows[0]), p_m.tdoty(rows[0]), p_m.tdotz(rows[0]),
				p_m.tdotx(rows[1]), p_m.tdoty(rows[1]), p_m.tdotz(rows[1]),
				p_m.tdotx(rows[2]), p_m.tdoty(rows[2]), p_m.tdotz(rows[2]));
	}
	_FORCE_INLINE_ Basis operator+(const Basis &p_m) const { return Basis(rows[0] + p_m.rows[0], rows[1] + p_m.rows[1], rows[2] + p_m.rows[2]); }
	_FORCE_INLINE_ Basis operator-(const Basis &p_m) const { return Basis(rows[0] - p_m.rows[0], rows[1] - p_m.rows[1], rows[2] - p_m.rows[2]); }
	_FORCE_INLINE_ Basis operator*(real_t p_s) const { return Basis(rows[0] * p_s, rows[1] * p_s, rows[2] * p_s); }
	_FORCE_INLINE_ bool operator==(const Basis &p_m) const { return rows[0] == p_m.rows[0] && rows[1] == p_m.rows[1] && rows[2] == p_m.rows[2]; }
	_FORCE_INLINE_ bool operator!=(const Basis &p_m) const { return !(*this == p_m); }

	_FORCE_INLINE_ void set(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx, real_t p_zy, real_t p_zz) {
		rows[0] = Vector3(p_xx, p_xy, p_xz);
		rows[1] = Vector3(p_yx, p_yy, p_yz);
		rows[2] = Vector3(p_zx, p_zy, p_zz);
	}

	constexpr Basis() = default;
	// Nine elements, row by row.
	constexpr Basis(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx, real_t p_zy, real_t p_zz) :
			rows{ Vector3(p_xx, p_xy, p_xz), Vector3(p_yx, p_yy, p_yz), Vector3(p_zx, p_zy, p_zz) } {}
	// Three rows.
	constexpr Basis(const Vector3 &p_row0, const Vector3 &p_row1, const Vector3 &p_row2) :
			rows{ p_row0, p_row1, p_row2 } {}
	explicit Basis(const Quaternion &p_quaternion) { set_quaternion(p_quaternion); }
	Basis(const Quaternion &p_quaternion, const Vector3 &p_scale) { set_quaternion_scale(p_quaternion, p_scale); }
	Basis(const Vector3 &p_axis, real_t p_angle) { set_axis_angle(p_axis, p_angle); }
};

static_assert(sizeof(Basis) == 36);

#include "core/math/basis.h"

#include "core/reporting/error_macros.h"

void Basis::transpose() {
	SWAP(rows[0][1], rows[1][0]);
	SWAP(rows[0][2], rows[2][0]);
	SWAP(rows[1][2], rows[2][1]);
}

void Basis::orthonormalize() {
	Vector3 x = get_column(0);
	Vector3 y = get_column(1);
	Vector3 z = get_column(2);
	x.normalize();
	y = (y - x * (x.dot(y)));
	y.normalize();
	// Both projections are taken against the input column.
	z = (z - x * (x.dot(z)) - y * (y.dot(z)));
	z.normalize();
	set_columns(x, y, z);
}

Basis Basis::orthonormalized() const {
	Basis c = *this;
	c.orthonormalize();
	return c;
}

Vector3 Basis::get_scale() const {
	real_t det_sign = Math::sign(determinant());
	return Vector3(get_column(0).length(), get_column(1).length(), get_column(2).length()) * det_sign;
}

bool Basis::is_orthonormal() const {
	Vector3 x = get_column(0);
	Vector3 y = get_column(1);
	Vector3 z = get_column(2);
	return Math::is_equal_approx(x.length_squared(), 1) && Math::is_equal_approx(y.length_squared(), 1) && Math::is_equal_approx(z.length_squared(), 1) &&
			Math::is_zero_approx(x.dot(y)) && Math::is_zero_approx(x.dot(z)) && Math::is_zero_approx(y.dot(z));
}

bool Basis::is_conformal() const {
	Vector3 x = get_column(0);
	Vector3 y = get_column(1);
	Vector3 z = get_column(2);
	const real_t x_len_sq = x.length_squared();
	return Math::is_equal_approx(x_len_sq, y.length_squared()) && Math::is_equal_approx(x_len_sq, z.length_squared()) &&
			Math::is_zero_approx(x.dot(y)) && Math::is_zero_approx(x.dot(z)) && Math::is_zero_approx(y.dot(z));
}

bool Basis::is_equal_approx(const Basis &p_basis) const {
	return rows[0].is_equal_approx(p_basis.rows[0]) && rows[1].is_equal_approx(p_basis.rows[1]) && rows[2].is_equal_approx(p_basis.rows[2]);
}

bool Basis::is_same(const Basis &p_basis) const {
	return rows[0].is_same(p_basis.rows[0]) && rows[1].is_same(p_basis.rows[1]) && rows[2].is_same(p_basis.rows[2]);
}

bool Basis::is_finite() const {
	return rows[0].is_finite() && rows[1].is_finite() && rows[2].is_finite();
}

void Basis::scale(const Vector3 &p_scale) {
	rows[0] *= p_scale.x;
	rows[1] *= p_scale.y;
	rows[2] *= p_scale.z;
}

Basis Basis::scaled(const Vector3 &p_scale) const {
	Basis m = *this;
	m.scale(p_scale);
	return m;
}

void Basis::scale_local(const Vector3 &p_scale) {
	for (int i = 0; i < 3; i++) {
		rows[i] *= p_scale;
	}
}

Basis Basis::scaled_local(const Vector3 &p_scale) const {
	Basis m = *this;
	m.scale_local(p_scale);
	return m;
}

void Basis::set_axis_angle(const Vector3 &p_axis, real_t p_angle) {
	// Rodrigues' rotation formula in matrix form.
	Vector3 axis_sq(p_axis.x * p_axis.x, p_axis.y * p_axis.y, p_axis.z * p_axis.z);
	real_t sine, cosine;
	Math::sincos(p_angle, sine, cosine);
	rows[0][0] = axis_sq.x + cosine * (1.0f - axis_sq.x);
	rows[1][1] = axis_sq.y + cosine * (1.0f - axis_sq.y);
	rows[2][2] = axis_sq.z + cosine * (1.0f - axis_sq.z);

	real_t t = 1 - cosine;

	real_t xyzt = p_axis.x * p_axis.y * t;
	real_t zyxs = p_axis.z * sine;
	rows[0][1] = xyzt - zyxs;
	rows[1][0] = xyzt + zyxs;

	xyzt = p_axis.x * p_axis.z * t;
	zyxs = p_axis.y * sine;
	rows[0][2] = xyzt + zyxs;
	rows[2][0] = xyzt - zyxs;

	xyzt = p_axis.y * p_axis.z * t;
	zyxs = p_axis.x * sine;
	rows[1][2] = xyzt - zyxs;
	rows[2][1] = xyzt + zyxs;
}

void Basis::rotate(const Vector3 &p_axis, real_t p_angle) {
	*this = Basis(p_axis, p_angle) * (*this);
}

Basis Basis::rotated(const Vector3 &p_axis, real_t p_angle) const {
	return Basis(p_axis, p_angle) * (*this);
}

void Basis::rotate_local(const Vector3 &p_axis, real_t p_angle) {
	*this = (*this) * Basis(p_axis, p_angle);
}

Basis Basis::rotated_local(const Vector3 &p_axis, real_t p_angle) const {
	return (*this) * Basis(p_axis, p_angle);
}

void Basis::rotate_to_align(Vector3 p_start_direction, Vector3 p_end_direction) {
	const Vector3 axis = p_start_direction.cross(p_end_direction).normalized();
	if (axis.length_squared() != 0) {
		real_t dot = p_start_direction.dot(p_end_direction);
		dot = Math::clamp(dot, (real_t)-1.0, (real_t)1.0);
		const real_t angle_rads = Math::acos(dot);
		*this = Basis(axis, angle_rads) * (*this);
	}
}

void Basis::set_euler(const Vector3 &p_euler, EulerOrder p_order) {
	real_t c, s;

	c = Math::cos(p_euler.x);
	s = Math::sin(p_euler.x);
	Basis xmat(1, 0, 0, 0, c, -s, 0, s, c);

	c = Math::cos(p_euler.y);
	s = Math::sin(p_euler.y);
	Basis ymat(c, 0, s, 0, 1, 0, -s, 0, c);

	c = Math::cos(p_euler.z);
	s = Math::sin(p_euler.z);
	Basis zmat(c, -s, 0, s, c, 0, 0, 0, 1);

	switch (p_order) {
		case EULER_ORDER_XYZ:
			*this = xmat * (ymat * zmat);
			break;
		case EULER_ORDER_XZY:
			*this = xmat * zmat * ymat;
			break;
		case EULER_ORDER_YXZ:
			*this = ymat * xmat * zmat;
			break;
		case EULER_ORDER_YZX:
			*this = ymat * zmat * xmat;
			break;
		case EULER_ORDER_ZXY:
			*this = zmat * xmat * ymat;
			break;
		case EULER_ORDER_ZYX:
			*this = zmat * ymat * xmat;
			break;
		default:
			ERR_FAIL_MSG("Invalid Euler order parameter.");
	}
}

Vector3 Basis::get_euler(EulerOrder p_order) const {
	// The middle rotation is locked at +-pi/2 (gimbal lock) once its sine is
	// within 2^-22 of 1; a NaN key takes the s >= T branch.
	const real_t threshold = 1.0f - 0x1p-22f;
	const real_t half_pi = (real_t)(Math_PI / 2.0);
	Vector3 euler;
	switch (p_order) {
		case EULER_ORDER_XYZ: {
			real_t sy = rows[0][2];
			if (sy < threshold) {
				if (sy > -threshold) {
					if (rows[1][0] == 0 && rows[0][1] == 0 && rows[1][2] == 0 && rows[2][1] == 0 && rows[1][1] == 1) {
						// Rotation about Y alone.
						euler.x = 0;
						euler.y = Math::atan2(rows[0][2], rows[0][0]);
						euler.z = 0;
					} else {
						euler.x = Math::atan2(-rows[1][2], rows[2][2]);
						euler.y = Math::asin(sy);
						euler.z = Math::atan2(-rows[0][1], rows[0][0]);
					}
				} else {
					euler.x = Math::atan2(rows[2][1], rows[1][1]);
					euler.y = -half_pi;
					euler.z = 0;
				}
			} else {
				euler.x = Math::atan2(rows[2][1], rows[1][1]);
				euler.y = half_pi;
				euler.z = 0;
			}
			return euler;
		}
		case EULER_ORDER_XZY: {
			real_t sz = rows[0][1];
			if (sz < threshold) {
				if (sz > -threshold) {
					euler.x = Math::atan2(rows[2][1], rows[1][1]);
					euler.y = Math::atan2(rows[0][2], rows[0][0]);
					euler.z = Math::asin(-sz);
				} else {
					euler.x = -Math::atan2(rows[1][2], rows[2][2]);
					euler.y = 0;
					euler.z = half_pi;
				}
			} else {
				euler.x = -Math::atan2(rows[1][2], rows[2][2]);
				euler.y = 0;
				euler.z = -half_pi;
			}
			return euler;
		}
		case EULER_ORDER_YXZ: {
			real_t m12 = rows[1][2];
			if (m12 < threshold) {
				if (m12 > -threshold) {
					if (rows[1][0] == 0 && rows[0][1] == 0 && rows[0][2] == 0 && rows[2][0] == 0 && rows[0][0] == 1) {
						// Rotation about X alone.
						euler.x = Math::atan2(-m12, rows[1][1]);
						euler.y = 0;
						euler.z = 0;
					} else {
						euler.x = Math::asin(-m12);
						euler.y = Math::atan2(rows[0][2], rows[2][2]);
						euler.z = Math::atan2(rows[1][0], rows[1][1]);
					}
				} else {
					euler.x = half_pi;
					euler.y = Math::atan2(rows[0][1], rows[0][0]);
					euler.z = 0;
				}
			} else {
				euler.x = -half_pi;
				euler.y = -Math::atan2(rows[0][1], rows[0][0]);
				euler.z = 0;
			}
			return euler;
		}
		case EULER_ORDER_YZX: {
			real_t sz = rows[1][0];
			if (sz < threshold) {
				if (sz > -threshold) {
					euler.x = Math::atan2(-rows[1][2], rows[1][1]);
					euler.y = Math::atan2(-rows[2][0], rows[0][0]);
					euler.z = Math::asin(sz);
				} else {
					euler.x = Math::atan2(rows[2][1], rows[2][2]);
					euler.y = 0;
					euler.z = -half_pi;
				}
			} else {
				euler.x = Math::atan2(rows[2][1], rows[2][2]);
				euler.y = 0;
				euler.z = half_pi;
			}
			return euler;
		}
		case EULER_ORDER_ZXY: {
			real_t sx = rows[2][1];
			if (sx < threshold) {
				if (sx > -threshold) {
					euler.x = Math::asin(sx);
					euler.y = Math::atan2(-rows[2][0], rows[2][2]);
					euler.z = Math::atan2(-rows[0][1], rows[1][1]);
				} else {
					euler.x = -half_pi;
					euler.y = Math::atan2(rows[0][2], rows[0][0]);
					euler.z = 0;
				}
			} else {
				euler.x = half_pi;
				euler.y = Math::atan2(rows[0][2], rows[0][0]);
				euler.z = 0;
			}
			return euler;
		}
		case EULER_ORDER_ZYX: {
			real_t sy = rows[2][0];
			if (sy < threshold) {
				if (sy > -threshold) {
					euler.x = Math::atan2(rows[2][1], rows[2][2]);
					euler.y = Math::asin(-sy);
					euler.z = Math::atan2(rows[1][0], rows[0][0]);
				} else {
					euler.x = 0;
					euler.y = half_pi;
					euler.z = -Math::atan2(rows[0][1], rows[1][1]);
				}
			} else {
				euler.x = 0;
				euler.y = -half_pi;
				euler.z = -Math::atan2(rows[0][1], rows[1][1]);
			}
			return euler;
		}
		default: {
			ERR_FAIL_V_MSG(Vector3(), "Invalid parameter for get_euler(order)");
		}
	}
}

Vector3 Basis::get_euler_normalized(EulerOrder p_order) const {
	Basis m = orthonormalized();
	if (m.determinant() < 0) {
		m.scale(Vector3(-1, -1, -1));
	}
	return m.get_euler(p_order);
}

void Basis::set_quaternion(const Quaternion &p_quaternion) {
	real_t d = p_quaternion.length_squared();
	real_t s = 2.0f / d;
	real_t xs = p_quaternion.x * s, ys = p_quaternion.y * s, zs = p_quaternion.z * s;
	real_t wx = p_quaternion.w * xs, wy = p_quaternion.w * ys, wz = p_quaternion.w * zs;
	real_t xx = p_quaternion.x * xs, xy = p_quaternion.x * ys, xz = p_quaternion.x * zs;
	real_t yy = p_quaternion.y * ys, yz = p_quaternion.y * zs, zz = p_quaternion.z * zs;
	set(1.0f - (yy + zz), xy - wz, xz + wy,
			xy + wz, 1.0f - (xx + zz), yz - wx,
			xz - wy, yz + wx, 1.0f - (xx + yy));
}

Quaternion Basis::get_quaternion() const {
	// Trace method; no check that the basis is a rotation.
	real_t trace = rows[0][0] + rows[1][1] + rows[2][2];
	real_t temp[4];

	if (trace > 0.0f) {
		real_t s = Math::sqrt(trace + 1.0f);
		temp[3] = (s * 0.5f);
		s = 0.5f / s;
		temp[0] = ((rows[2][1] - rows[1][2]) * s);
		temp[1] = ((rows[0][2] - rows[2][0]) * s);
		temp[2] = ((rows[1][0] - rows[0][1]) * s);
	} else {
		// Start from the largest diagonal element (the earlier one on ties).
		int i = rows[0][0] < rows[1][1]
				? (rows[1][1] < rows[2][2] ? 2 : 1)
				: (rows[0][0] < rows[2][2] ? 2 : 0);
		int j = (i + 1) % 3;
		int k = (i + 2) % 3;

		real_t s = Math::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
		temp[i] = s * 0.5f;
		s = 0.5f / s;

		temp[3] = (rows[k][j] - rows[j][k]) * s;
		temp[j] = (rows[j][i] + rows[i][j]) * s;
		temp[k] = (rows[k][i] + rows[i][k]) * s;
	}
	return Quaternion(temp[0], temp[1], temp[2], temp[3]);
}

Quaternion Basis::get_rotation_quaternion() const {
	// Remove scale and any reflection first.
	Basis m = orthonormalized();
	if (m.determinant() < 0) {
		m.scale(Vector3(-1, -1, -1));
	}
	return m.get_quaternion();
}

void Basis::get_axis_angle(Vector3 &r_axis, real_t &r_angle) const {
	real_t x, y, z;
	if (Math::is_zero_approx(rows[0][1] - rows[1][0]) && Math::is_zero_approx(rows[0][2] - rows[2][0]) && Math::is_zero_approx(rows[1][2] - rows[2][1])) {
		// Symmetric matrix: the angle is 0 or pi.
		bool diagonal = Math::is_zero_approx(rows[0][1]) && Math::is_zero_approx(rows[0][2]) && Math::is_zero_approx(rows[1][0]) &&
				Math::is_zero_approx(rows[1][2]) && Math::is_zero_approx(rows[2][0]) && Math::is_zero_approx(rows[2][1]);
		if (diagonal && (Math::abs(rows[0][0] + rows[1][1] + rows[2][2] - 3) < 3 * APPROX_EPSILON)) {
			r_axis = Vector3(0, 1, 0);
			r_angle = 0;
			return;
		}
		const real_t sqrt12 = (real_t)Math_SQRT12;
		real_t xx = (rows[0][0] + 1) / 2;
		real_t yy = (rows[1][1] + 1) / 2;
		real_t zz = (rows[2][2] + 1) / 2;
		real_t xy = (rows[0][1] + rows[1][0]) / 4;
		real_t xz = (rows[0][2] + rows[2][0]) / 4;
		real_t yz = (rows[1][2] + rows[2][1]) / 4;

		if ((xx > yy) && (xx > zz)) {
			if (xx < APPROX_EPSILON) {
				x = 0;
				y = sqrt12;
				z = sqrt12;
			} else {
				x = Math::sqrt(xx);
				y = xy / x;
				z = xz / x;
			}
		} else if (yy > zz) {
			if (yy < APPROX_EPSILON) {
				x = sqrt12;
				y = 0;
				z = sqrt12;
			} else {
				y = Math::sqrt(yy);
				x = xy / y;
				z = yz / y;
			}
		} else {
			if (zz < APPROX_EPSILON) {
				x = sqrt12;
				y = sqrt12;
				z = 0;
			} else {
				z = Math::sqrt(zz);
				x = xz / z;
				y = yz / z;
			}
		}
		r_axis = Vector3(x, y, z);
		r_angle = (real_t)Math_PI;
		return;
	}

	real_t sum = (rows[2][1] - rows[1][2]) * (rows[2][1] - rows[1][2]) + (rows[0][2] - rows[2][0]) * (rows[0][2] - rows[2][0]) +
			(rows[1][0] - rows[0][1]) * (rows[1][0] - rows[0][1]);
	double s = (double)Math::sqrt(sum);
	if (sum == 0 || Math::abs(s) < (double)APPROX_EPSILON) {
		s = 1;
	}
	x = (real_t)((double)(rows[2][1] - rows[1][2]) / s);
	y = (real_t)((double)(rows[0][2] - rows[2][0]) / s);
	z = (real_t)((double)(rows[1][0] - rows[0][1]) / s);

	r_axis = Vector3(x, y, z);
	r_angle = Math::acos((rows[0][0] + rows[1][1] + rows[2][2] - 1) / 2);
}

void Basis::set_euler_scale(const Vector3 &p_euler, const Vector3 &p_scale, EulerOrder p_order) {
	Basis rotation;
	rotation.set_euler(p_euler, p_order);
	*this = rotation * from_scale(p_scale);
}

void Basis::set_quaternion_scale(const Quaternion &p_quaternion, const Vector3 &p_scale) {
	*this = Basis(p_quaternion) * from_scale(p_scale);
}

Basis Basis::slerp(const Basis &p_to, real_t p_weight) const {
	Quaternion from(*this);
	Quaternion to(p_to);

	Basis b(from.slerp(to, p_weight));
	// Rows, not columns, carry the interpolated lengths.
	b.rows[0] *= Math::lerp(rows[0].length(), p_to.rows[0].length(), p_weight);
	b.rows[1] *= Math::lerp(rows[1].length(), p_to.rows[1].length(), p_weight);
	b.rows[2] *= Math::lerp(rows[2].length(), p_to.rows[2].length(), p_weight);
	return b;
}

void Basis::rotate_sh(real_t *p_values) const {
	// Band 2 is rotated by projecting onto five fixed directions. The
	// constants are binary32: sqrt(3), sqrt(3)/2, 1/3, 2/3 and the normalising
	// factor one unit above 0.5.
	const real_t sqrt3 = 1.7320509f;
	const real_t half_sqrt3 = 0.8660254f;
	const real_t one_third = 1.0f / 3.0f;
	const real_t two_thirds = 2.0f / 3.0f;
	const real_t s8_factor = 0.50000006f;

	const real_t src[9] = {
		p_values[0], p_values[1], p_values[2], p_values[3], p_values[4], p_values[5], p_values[6], p_values[7], p_values[8]
	};

	// Band 1.
	p_values[1] = rows[1][1] * src[1] - rows[1][2] * src[2] + rows[1][0] * src[3];
	p_values[2] = -rows[2][1] * src[1] + rows[2][2] * src[2] - rows[2][0] * src[3];
	p_values[3] = rows[0][1] * src[1] - rows[0][2] * src[2] + rows[0][0] * src[3];

	// Band 2.
	const real_t h[5] = {
		src[7] + 2.0f * src[8] - src[5],
		src[4] + sqrt3 * src[6] + src[7] + src[8],
		src[4],
		-src[7],
		-src[5]
	};
	const Vector3 a[5] = {
		Vector3(rows[0][0], rows[1][0], rows[2][0]),
		Vector3(rows[0][2], rows[1][2], rows[2][2]),
		Vector3(rows[0][0] + rows[0][1], rows[1][0] + rows[1][1], rows[2][0] + rows[2][1]),
		Vector3(rows[0][0] + rows[0][2], rows[1][0] + rows[1][2], rows[2][0] + rows[2][2]),
		Vector3(rows[0][1] + rows[0][2], rows[1][1] + rows[1][2], rows[2][1] + rows[2][2])
	};

	real_t s4 = 0, s5 = 0, s7 = 0, s8 = 0;
	for (int k = 0; k < 5; k++) {
		s4 += h[k] * a[k].x * a[k].y;
		s5 += h[k] * a[k].y * a[k].z;
		s7 += h[k] * a[k].x * a[k].z;
		s8 += h[k] * (a[k].x * a[k].x - a[k].y * a[k].y);
	}
	real_t s6 = h[0] * (a[0].z * a[0].z - one_third) + h[1] * (a[1].z * a[1].z - one_third);
	for (int k = 2; k < 5; k++) {
		s6 += h[k] * (a[k].z * a[k].z - two_thirds);
	}
	p_values[4] = s4;
	p_values[5] = -s5;
	p_values[6] = half_sqrt3 * s6;
	p_values[7] = -s7;
	p_values[8] = s8_factor * s8;
}

Basis Basis::looking_at(const Vector3 &p_target, const Vector3 &p_up, bool p_use_model_front) {
	Vector3 v_z = p_target.normalized();
	if (!p_use_model_front) {
		v_z = -v_z;
	}
	Vector3 v_x = p_up.cross(v_z);
	if (v_x.is_zero_approx()) {
		WARN_PRINT("Target and up vectors are colinear. This is not advised as it may cause unwanted rotation around local Z axis.");
		v_x = p_up.get_any_perpendicular();
	}
	v_x.normalize();
	Vector3 v_y = v_z.cross(v_x);

	Basis basis;
	basis.set_columns(v_x, v_y, v_z);
	return basis;
}

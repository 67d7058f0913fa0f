#include "core/math/transform_interpolator.h"

void TransformInterpolator::interpolate_transform_2d(const Transform2D &p_prev, const Transform2D &p_curr, Transform2D &r_result, real_t p_fraction) {
	// A flip between ticks cannot be interpolated through: snap the basis.
	if ((p_prev.determinant() >= 0) == (p_curr.determinant() >= 0)) {
		r_result = p_prev.interpolate_with(p_curr, p_fraction);
		return;
	}
	r_result.columns[0] = p_curr.columns[0];
	r_result.columns[1] = p_curr.columns[1];
	r_result.columns[2] = p_prev.columns[2].lerp(p_curr.columns[2], p_fraction);
}

void TransformInterpolator::interpolate_transform_3d(const Transform3D &p_prev, const Transform3D &p_curr, Transform3D &r_result, real_t p_fraction) {
	r_result.origin = p_prev.origin + ((p_curr.origin - p_prev.origin) * p_fraction);

	Quaternion qa;
	if (test_basis_for_slerp(p_prev.basis, qa) == SLERP_INVALID) {
		interpolate_basis_linear(p_prev.basis, p_curr.basis, r_result.basis, p_fraction);
		return;
	}
	Quaternion qb;
	int method = test_basis_for_slerp(p_curr.basis, qb);
	if (method == SLERP_INVALID) {
		interpolate_basis_linear(p_prev.basis, p_curr.basis, r_result.basis, p_fraction);
		return;
	}
	// Nearly the same rotation: the linear blend is cheaper and as good.
	real_t d = qa.dot(qb);
	if (d != 0 && 1 - Math::abs(d) <= APPROX_EPSILON) {
		interpolate_basis_linear(p_prev.basis, p_curr.basis, r_result.basis, p_fraction);
		return;
	}
	if (method == SLERP_ROTATION) {
		interpolate_basis_rotation(p_prev.basis, p_curr.basis, r_result.basis, p_fraction);
	} else {
		interpolate_basis_scaled_rotation(p_prev.basis, p_curr.basis, r_result.basis, p_fraction);
	}
}

void TransformInterpolator::interpolate_basis_linear(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction) {
	for (int n = 0; n < 3; n++) {
		r_result.rows[n] = p_prev.rows[n].lerp(p_curr.rows[n], p_fraction);
	}
	// Never leave a zero axis: it would make the basis singular.
	const real_t min_length_squared = 0.0001f * 0.0001f;
	for (int n = 0; n < 3; n++) {
		if (r_result.rows[n].length_squared() < min_length_squared) {
			r_result.rows[n][n] = 0.0001f;
		}
	}
}

void TransformInterpolator::interpolate_basis_rotation(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction) {
	Quaternion from = basis_to_quaternion_unchecked(p_prev);
	Quaternion to = basis_to_quaternion_unchecked(p_curr);
	// set_quaternion scales by 2 / |q|^2, so a slightly non-unit result is fine.
	r_result.set_quaternion(quaternion_slerp_unchecked(from, to, p_fraction));
}

void TransformInterpolator::interpolate_basis_scaled_rotation(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction) {
	Basis prev = p_prev;
	Basis curr = p_curr;
	Vector3 lengths_prev = basis_orthonormalize_with_scale(prev);
	Vector3 lengths_curr = basis_orthonormalize_with_scale(curr);
	interpolate_basis_rotation(prev, curr, r_result, p_fraction);
	Vector3 lengths = lengths_prev + ((lengths_curr - lengths_prev) * p_fraction);
	r_result.scale_local(lengths);
}

int TransformInterpolator::test_basis_for_slerp(Basis p_basis, Quaternion &r_quat) {
	int result = SLERP_ROTATION;
	Vector3 columns[3] = { p_basis.get_column(0), p_basis.get_column(1), p_basis.get_column(2) };
	real_t lengths_squared[3] = { columns[0].length_squared(), columns[1].length_squared(), columns[2].length_squared() };

	const real_t unit_tolerance = 0.001f;
	if (!Math::is_equal_approx(lengths_squared[0], 1.0f, unit_tolerance) || !Math::is_equal_approx(lengths_squared[1], 1.0f, unit_tolerance) ||
			!Math::is_equal_approx(lengths_squared[2], 1.0f, unit_tolerance)) {
		const real_t min_length_squared = 0.00001f;
		if (lengths_squared[0] < min_length_squared || lengths_squared[1] < min_length_squared || lengths_squared[2] < min_length_squared) {
			return SLERP_INVALID;
		}
		for (int i = 0; i < 3; i++) {
			p_basis.set_column(i, columns[i] / Math::sqrt(lengths_squared[i]));
		}
		result = SLERP_SCALED_ROTATION;
	}

	// Must be a proper rotation within 0.01: unit determinant, B * Bt = I.
	const real_t rotation_tolerance = 0.01f;
	if (!Math::is_equal_approx(p_basis.determinant(), 1.0f, rotation_tolerance)) {
		return SLERP_INVALID;
	}
	const Basis identity_test = p_basis * p_basis.transposed();
	for (int r = 0; r < 3; r++) {
		for (int c = 0; c < 3; c++) {
			if (!Math::is_equal_approx(identity_test.rows[r][c], r == c ? 1.0f : 0.0f, rotation_tolerance)) {
				return SLERP_INVALID;
			}
		}
	}

	r_quat = basis_to_quaternion_unchecked(p_basis);
	if (!Math::is_equal_approx(r_quat.length_squared(), 1.0f, unit_tolerance)) {
		return SLERP_INVALID;
	}
	return result;
}

Quaternion TransformInterpolator::basis_to_quaternion_unchecked(const Basis &p_basis) {
	const Vector3 *m = p_basis.rows;
	real_t trace = m[0][0] + m[1][1] + m[2][2];
	real_t temp[4];

	if (trace > 0) {
		real_t s = Math::sqrt(trace + 1);
		temp[3] = s * 0.5f;
		real_t k = 0.5f / s;
		temp[0] = (m[2][1] - m[1][2]) * k;
		temp[1] = (m[0][2] - m[2][0]) * k;
		temp[2] = (m[1][0] - m[0][1]) * k;
	} else {
		int i = m[1][1] > m[0][0] ? (m[2][2] > m[1][1] ? 2 : 1) : (m[2][2] > m[0][0] ? 2 : 0);
		int j = (i + 1) % 3;
		int k = (i + 2) % 3;
		real_t s = Math::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
		temp[i] = s * 0.5f;
		real_t f = 0.5f / s;
		temp[3] = (m[k][j] - m[j][k]) * f;
		temp[j] = (m[j][i] + m[i][j]) * f;
		temp[k] = (m[k][i] + m[i][k]) * f;
	}
	return Quaternion(temp[0], temp[1], temp[2], temp[3]);
}

Quaternion TransformInterpolator::quaternion_slerp_unchecked(const Quaternion &p_from, const Quaternion &p_to, real_t p_fraction) {
	Quaternion to = p_to;
	real_t cosom = p_from.dot(to);
	if (cosom < 0) {
		cosom = -cosom;
		to = -to;
	}
	real_t scale0, scale1;
	if ((1 - cosom) > APPROX_EPSILON) {
		real_t omega = Math::acos(cosom);
		real_t sinom = Math::sin(omega);
		scale0 = Math::sin((1 - p_fraction) * omega) / sinom;
		scale1 = Math::sin(p_fraction * omega) / sinom;
	} else {
		scale0 = 1 - p_fraction;
		scale1 = p_fraction;
	}
	return Quaternion(
			scale0 * p_from.x + scale1 * to.x,
			scale0 * p_from.y + scale1 * to.y,
			scale0 * p_from.z + scale1 * to.z,
			scale0 * p_from.w + scale1 * to.w);
}

Vector3 TransformInterpolator::basis_orthonormalize_with_scale(Basis &r_basis) {
	// Unlike Vector3::normalize there is no finiteness check here.
	auto normalize_keep_length = [](Vector3 &r_v) -> real_t {
		real_t l = r_v.length();
		if (l != 0) {
			r_v /= l;
		}
		return l;
	};
	Vector3 x = r_basis.get_column(0);
	Vector3 y = r_basis.get_column(1);
	Vector3 z = r_basis.get_column(2);
	Vector3 lengths;
	lengths.x = normalize_keep_length(x);
	y = y - x * x.dot(y);
	lengths.y = normalize_keep_length(y);
	z = z - x * x.dot(z) - y * y.dot(z);
	lengths.z = normalize_keep_length(z);
	r_basis.set_columns(x, y, z);
	return lengths;
}

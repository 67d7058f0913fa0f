#include "core/math/quaternion.h"

#include "core/math/basis.h"

bool Quaternion::is_equal_approx(const Quaternion &p_q) const {
	return Math::is_equal_approx(x, p_q.x) && Math::is_equal_approx(y, p_q.y) && Math::is_equal_approx(z, p_q.z) && Math::is_equal_approx(w, p_q.w);
}

real_t Quaternion::angle_to(const Quaternion &p_to) const {
	real_t d = dot(p_to);
	return Math::acos(d * d * 2 - 1);
}

Vector3 Quaternion::get_axis() const {
	// Near the identity the axis is ill-defined; the vector part is returned as is.
	if ((double)Math::abs(w) > 1.0 - 0.00001) {
		return Vector3(x, y, z);
	}
	real_t r = ((real_t)1) / Math::sqrt(1 - w * w);
	return Vector3(x * r, y * r, z * r);
}

real_t Quaternion::get_angle() const {
	return 2 * Math::acos(w);
}

Quaternion Quaternion::log() const {
	Quaternion src = *this;
	Vector3 src_v = src.get_axis() * src.get_angle();
	return Quaternion(src_v.x, src_v.y, src_v.z, 0);
}

Quaternion Quaternion::exp() const {
	Quaternion src = *this;
	Vector3 src_v = Vector3(src.x, src.y, src.z);
	real_t theta = src_v.length();
	src_v = src_v.normalized();
	if ((double)theta < 0.00001 || !src_v.is_normalized()) {
		return Quaternion(0, 0, 0, 1);
	}
	return Quaternion(src_v, theta);
}

Quaternion Quaternion::slerp(const Quaternion &p_to, real_t p_weight) const {
	Quaternion to1;
	real_t omega, cosom, sinom, scale0, scale1;

	// Take the shorter way round: q and -q are the same rotation.
	cosom = dot(p_to);
	if (cosom < 0.0f) {
		cosom = -cosom;
		to1 = -p_to;
	} else {
		to1 = p_to;
	}

	if ((1.0f - cosom) > APPROX_EPSILON) {
		omega = Math::acos(cosom);
		sinom = Math::sin(omega);
		scale0 = (real_t)(::sin((1.0 - (double)p_weight) * (double)omega) / (double)sinom);
		scale1 = Math::sin(p_weight * omega) / sinom;
	} else {
		// Nearly the same rotation: a linear blend avoids dividing by ~0.
		scale0 = 1.0f - p_weight;
		scale1 = p_weight;
	}
	return Quaternion(
			scale0 * x + scale1 * to1.x,
			scale0 * y + scale1 * to1.y,
			scale0 * z + scale1 * to1.z,
			scale0 * w + scale1 * to1.w);
}

Quaternion Quaternion::slerpni(const Quaternion &p_to, real_t p_weight) const {
	const Quaternion &from = *this;
	real_t d = from.dot(p_to);
	if (Math::abs(d) > 0.9999f) {
		return from;
	}
	real_t theta = Math::acos(d);
	real_t sin_t = 1.0f / Math::sin(theta);
	real_t new_factor = Math::sin(p_weight * theta) * sin_t;
	real_t inv_factor = Math::sin((1.0f - p_weight) * theta) * sin_t;
	return Quaternion(
			inv_factor * from.x + new_factor * p_to.x,
			inv_factor * from.y + new_factor * p_to.y,
			inv_factor * from.z + new_factor * p_to.z,
			inv_factor * from.w + new_factor * p_to.w);
}

namespace QuaternionCubic {

// The four inputs on their basis-conversion sign, then flipped onto the
// shortest paths from `from` (pre, to) and from `to` (post).
void align(const Quaternion &p_from, const Quaternion &p_to, const Quaternion &p_pre, const Quaternion &p_post,
		Quaternion &r_from, Quaternion &r_to, Quaternion &r_pre, Quaternion &r_post) {
	r_from = Basis(p_from).get_rotation_quaternion();
	r_pre = Basis(p_pre).get_rotation_quaternion();
	r_to = Basis(p_to).get_rotation_quaternion();
	r_post = Basis(p_post).get_rotation_quaternion();

	bool flip1 = std::signbit(r_from.dot(r_pre));
	r_pre = flip1 ? -r_pre : r_pre;
	bool flip2 = std::signbit(r_from.dot(r_to));
	r_to = flip2 ? -r_to : r_to;
	bool flip3 = flip2 ? r_to.dot(r_post) <= 0 : std::signbit(r_to.dot(r_post));
	r_post = flip3 ? -r_post : r_post;
}

// Interpolates the logarithms of from, to, pre and post taken in one space.
template <typename TCubic>
Quaternion blend_logs(const Quaternion &p_from, const Quaternion &p_to, const Quaternion &p_pre, const Quaternion &p_post, TCubic p_cubic) {
	Quaternion ln(0, 0, 0, 0);
	ln.x = p_cubic(p_from.x, p_to.x, p_pre.x, p_post.x);
	ln.y = p_cubic(p_from.y, p_to.y, p_pre.y, p_post.y);
	ln.z = p_cubic(p_from.z, p_to.z, p_pre.z, p_post.z);
	return ln;
}

template <typename TCubic>
Quaternion interpolate(const Quaternion &p_from, const Quaternion &p_to, const Quaternion &p_pre, const Quaternion &p_post, real_t p_weight, TCubic p_cubic) {
	Quaternion from_q, to_q, pre_q, post_q;
	align(p_from, p_to, p_pre, p_post, from_q, to_q, pre_q, post_q);

	// Exponential map in from's space.
	Quaternion ln_from(0, 0, 0, 0);
	Quaternion ln_to = (from_q.inverse() * to_q).log();
	Quaternion ln_pre = (from_q.inverse() * pre_q).log();
	Quaternion ln_post = (from_q.inverse() * post_q).log();
	Quaternion q1 = from_q * blend_logs(ln_from, ln_to, ln_pre, ln_post, p_cubic).exp();

	// Exponential map in to's space.
	ln_from = (to_q.inverse() * from_q).log();
	ln_to = Quaternion(0, 0, 0, 0);
	ln_pre = (to_q.inverse() * pre_q).log();
	ln_post = (to_q.inverse() * post_q).log();
	Quaternion q2 = to_q * blend_logs(ln_from, ln_to, ln_pre, ln_post, p_cubic).exp();

	// The two maps disagree away from their own origin; blend between them.
	return q1.slerp(q2, p_weight);
}

} // namespace QuaternionCubic

Quaternion Quaternion::spherical_cubic_interpolate(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight) const {
	return QuaternionCubic::interpolate(*this, p_b, p_pre_a, p_post_b, p_weight, [p_weight](real_t p_f, real_t p_t, real_t p_pr, real_t p_po) {
		return Math::cubic_interpolate(p_f, p_t, p_pr, p_po, p_weight);
	});
}

Quaternion Quaternion::spherical_cubic_interpolate_in_time(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight,
		real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	return QuaternionCubic::interpolate(*this, p_b, p_pre_a, p_post_b, p_weight, [=](real_t p_f, real_t p_t, real_t p_pr, real_t p_po) {
		return Math::cubic_interpolate_in_time(p_f, p_t, p_pr, p_po, p_weight, p_b_t, p_pre_a_t, p_post_b_t);
	});
}

Quaternion Quaternion::from_euler(const Vector3 &p_euler) {
	real_t half_a1 = p_euler.y * 0.5f;
	real_t half_a2 = p_euler.x * 0.5f;
	real_t half_a3 = p_euler.z * 0.5f;

	// R = Y(a1).X(a2).Z(a3)
	real_t cos_a1 = Math::cos(half_a1);
	real_t sin_a1 = Math::sin(half_a1);
	real_t cos_a2 = Math::cos(half_a2);
	real_t sin_a2 = Math::sin(half_a2);
	real_t cos_a3 = Math::cos(half_a3);
	real_t sin_a3 = Math::sin(half_a3);

	return Quaternion(
			sin_a1 * cos_a2 * sin_a3 + cos_a1 * sin_a2 * cos_a3,
			sin_a1 * cos_a2 * cos_a3 - cos_a1 * sin_a2 * sin_a3,
			-sin_a1 * sin_a2 * cos_a3 + cos_a1 * cos_a2 * sin_a3,
			sin_a1 * sin_a2 * sin_a3 + cos_a1 * cos_a2 * cos_a3);
}

Vector3 Quaternion::get_euler(EulerOrder p_order) const {
	return Basis(*this).get_euler(p_order);
}

Quaternion::Quaternion(const Vector3 &p_axis, real_t p_angle) {
	real_t d = p_axis.length();
	if (d == 0) {
		x = y = z = w = 0;
	} else {
		real_t sin_angle, cos_angle;
		Math::sincos(p_angle * 0.5f, sin_angle, cos_angle);
		real_t s = sin_angle / d;
		x = p_axis.x * s;
		y = p_axis.y * s;
		z = p_axis.z * s;
		w = cos_angle;
	}
}

Quaternion::Quaternion(const Vector3 &p_from, const Vector3 &p_to) {
	x = y = z = 0;
	w = 1;
	Vector3 n0 = p_from.normalized();
	Vector3 n1 = p_to.normalized();
	real_t d = n0.dot(n1);
	// 1 - 2^-22: closer than this the cross product is too small to use.
	const real_t parallel_limit = 1.0f - 0x1p-22f;
	if (d != 0 && Math::abs(d) > parallel_limit) {
		if (d >= 0) {
			return; // Same direction: the identity.
		}
		// Opposite directions: a half turn about any perpendicular axis.
		Vector3 axis = n0.get_any_perpendicular();
		x = axis.x;
		y = axis.y;
		z = axis.z;
		w = 0;
	} else {
		Vector3 c = n0.cross(n1);
		real_t s = Math::sqrt((1.0f + d) * 2.0f);
		x = c.x / s;
		y = c.y / s;
		z = c.z / s;
		w = s * 0.5f;
	}
	normalize();
}

Quaternion::Quaternion(const Basis &p_basis) {
	*this = p_basis.get_quaternion();
}

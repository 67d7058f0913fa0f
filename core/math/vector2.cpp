#include "core/math/vector2.h"

Vector2 Vector2::limit_length(real_t p_len) const {
	const real_t l2 = length_squared();
	const real_t l = Math::sqrt(l2);
	Vector2 v = *this;
	if (l2 > 0 && p_len < l) {
		v /= l;
		v *= p_len;
	}
	return v;
}

Vector2 Vector2::move_toward(const Vector2 &p_to, real_t p_delta) const {
	Vector2 v = *this;
	Vector2 vd = p_to - v;
	real_t len = vd.length();
	return len <= p_delta || len < APPROX_EPSILON ? p_to : v + vd / len * p_delta;
}

Vector2 Vector2::cubic_interpolate_in_time(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	Vector2 res;
	for (int i = 0; i < AXIS_COUNT; i++) {
		res.coord[i] = Math::cubic_interpolate_in_time(coord[i], p_b.coord[i], p_pre_a.coord[i], p_post_b.coord[i], p_weight, p_b_t, p_pre_a_t, p_post_b_t);
	}
	return res;
}

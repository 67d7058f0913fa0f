#pragma once

// Bodies shared by the float vector types (Vector2, Vector3, Vector4), written
// once over the component count. Included only by their .cpp files.

#include "core/math/math_funcs.h"

namespace VectorOps {

template <typename TVector>
TVector limit_length(const TVector &p_v, real_t p_len) {
	const real_t l2 = p_v.length_squared();
	const real_t l = Math::sqrt(l2);
	TVector v = p_v;
	if (l2 > 0 && p_len < l) {
		v /= l;
		v *= p_len;
	}
	return v;
}

// Lands exactly on p_to when within p_delta or closer than APPROX_EPSILON.
template <typename TVector>
TVector move_toward(const TVector &p_from, const TVector &p_to, real_t p_delta) {
	TVector vd = p_to - p_from;
	real_t len = vd.length();
	return len <= p_delta || len < APPROX_EPSILON ? p_to : p_from + vd / len * p_delta;
}

template <typename TVector>
TVector cubic_interpolate_in_time(const TVector &p_a, const TVector &p_b, const TVector &p_pre_a, const TVector &p_post_b, real_t p_weight,
		real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) {
	TVector res;
	for (int i = 0; i < TVector::AXIS_COUNT; i++) {
		res.coord[i] = Math::cubic_interpolate_in_time(p_a.coord[i], p_b.coord[i], p_pre_a.coord[i], p_post_b.coord[i], p_weight, p_b_t, p_pre_a_t, p_post_b_t);
	}
	return res;
}

} // namespace VectorOps

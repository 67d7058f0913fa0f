#include "core/math/vector4.h"

Vector4 Vector4::cubic_interpolate_in_time(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	Vector4 res;
	for (int i = 0; i < AXIS_COUNT; i++) {
		res.coord[i] = Math::cubic_interpolate_in_time(coord[i], p_b.coord[i], p_pre_a.coord[i], p_post_b.coord[i], p_weight, p_b_t, p_pre_a_t, p_post_b_t);
	}
	return res;
}

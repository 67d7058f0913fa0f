#include "core/math/vector2.h"

#include "core/math/vector_ops.h"

Vector2 Vector2::limit_length(real_t p_len) const {
	return VectorOps::limit_length(*this, p_len);
}

Vector2 Vector2::move_toward(const Vector2 &p_to, real_t p_delta) const {
	return VectorOps::move_toward(*this, p_to, p_delta);
}

Vector2 Vector2::cubic_interpolate_in_time(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	return VectorOps::cubic_interpolate_in_time(*this, p_b, p_pre_a, p_post_b, p_weight, p_b_t, p_pre_a_t, p_post_b_t);
}

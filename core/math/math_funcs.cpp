#include "core/math/math_funcs.h"

#include "core/math/random_pcg.h"

namespace Math {

// Starts in the default state; the scene tree randomises it when created.
static RandomPCG math_default_rand_instance;

RandomPCG &default_rand() {
	return math_default_rand_instance;
}

double random_range(double p_from, double p_to) {
	return (p_to - p_from) * math_default_rand_instance.randd() + p_from;
}

double randfn(double p_mean, double p_deviation) {
	double u1 = math_default_rand_instance.randd();
	double angle = math_default_rand_instance.randd() * Math_TAU;
	if (u1 < 0.00001) {
		u1 += 0.00001;
	}
	return p_mean + p_deviation * (::sqrt(-2.0 * ::log(u1)) * ::cos(angle));
}

double ease(double p_x, double p_curve) {
	if (p_x < 0) {
		p_x = 0;
	} else if (p_x > 1.0) {
		p_x = 1.0;
	}
	if (p_curve > 0) {
		if (p_curve < 1.0) {
			return 1.0 - ::pow(1.0 - p_x, 1.0 / p_curve);
		}
		return ::pow(p_x, p_curve);
	} else if (p_curve < 0) {
		if (p_x < 0.5) {
			return ::pow(p_x * 2.0, -p_curve) * 0.5;
		}
		return (1.0 - ::pow(1.0 - (p_x - 0.5) * 2.0, -p_curve)) * 0.5 + 0.5;
	}
	return 0; // No easing (also a NaN curve).
}

float cubic_interpolate_in_time(float p_from, float p_to, float p_pre, float p_post, float p_weight,
		float p_to_t, float p_pre_t, float p_post_t) {
	float t = 0.0f + p_to_t * p_weight;
	float a1 = lerp(p_pre, p_from, p_pre_t == 0 ? 0.0f : (t - p_pre_t) / -p_pre_t);
	float a2 = lerp(p_from, p_to, p_to_t == 0 ? 0.5f : t / p_to_t);
	float a3 = lerp(p_to, p_post, p_post_t - p_to_t == 0 ? 1.0f : (t - p_to_t) / (p_post_t - p_to_t));
	float b1 = lerp(a1, a2, p_to_t - p_pre_t == 0 ? 0.0f : (t - p_pre_t) / (p_to_t - p_pre_t));
	float b2 = lerp(a2, a3, p_post_t == 0 ? 1.0f : t / p_post_t);
	return lerp(b1, b2, p_to_t == 0 ? 0.5f : t / p_to_t);
}

} // namespace Math

#include "core/math/random_pcg.h"

#include "core/math/math_funcs.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <cstdio>
#include <ctime>

namespace RandomPCGClock {

// Seconds since the Unix epoch with microsecond resolution.
double system_unix_time() {
	timespec ts;
	clock_gettime(CLOCK_REALTIME, &ts);
	return (double)ts.tv_sec + (double)(ts.tv_nsec / 1000) / 1000000.0;
}

// Microseconds of the monotonic clock since the first call.
uint64_t ticks_usec() {
	static const uint64_t start = []() {
		timespec ts;
		clock_gettime(CLOCK_MONOTONIC, &ts);
		return (uint64_t)ts.tv_sec * 1000000ULL + (uint64_t)ts.tv_nsec / 1000ULL;
	}();
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (uint64_t)ts.tv_sec * 1000000ULL + (uint64_t)ts.tv_nsec / 1000ULL - start;
}

} // namespace RandomPCGClock

void RandomPCG::randomize() {
	uint64_t t = (uint64_t)RandomPCGClock::system_unix_time() + RandomPCGClock::ticks_usec();
	seed(t * state + DEFAULT_STREAM);
}

float RandomPCG::randf() {
	uint32_t r1 = rand();
	if (r1 == 0) {
		return 0.0f;
	}
	uint32_t r2 = rand();
	return ::ldexpf((float)(r2 | 0x80000001u), -32 - __builtin_clz(r1));
}

double RandomPCG::randd() {
	uint32_t r1 = rand();
	if (r1 == 0) {
		return 0.0;
	}
	uint64_t r2 = rand();
	uint64_t r3 = rand();
	uint64_t significand = (r2 << 32) | r3 | 0x8000000000000001ULL;
	return ::ldexp((double)significand, -64 - __builtin_clz(r1));
}

float RandomPCG::randfn(float p_mean, float p_deviation) {
	float u1 = randf();
	float u2 = randf();
	if ((double)u1 < 0.00001) {
		u1 = (float)((double)u1 + 0.00001);
	}
	// log and cos in single precision, the rest in double.
	double l = (double)Math::log(u1);
	double c = (double)Math::cos((float)Math_TAU * u2);
	return (float)((double)p_mean + (double)p_deviation * (Math::sqrt(-2.0 * l) * c));
}

float RandomPCG::random_float_range(float p_from, float p_to) {
	return (p_to - p_from) * randf() + p_from;
}

int32_t RandomPCG::random_int_range(int32_t p_from, int32_t p_to) {
	if (p_from == p_to) {
		return p_from;
	}
	uint32_t low = (uint32_t)(p_from < p_to ? p_from : p_to);
	uint32_t high = (uint32_t)(p_from < p_to ? p_to : p_from);
	uint32_t difference = high - low;
	uint32_t r;
	if (difference == UINT32_MAX) {
		r = rand();
	} else {
		// Unbiased bounded draw: reject the short tail of the 32-bit range.
		uint32_t bound = difference + 1;
		uint32_t threshold = (0u - bound) % bound;
		do {
			r = rand();
		} while (r < threshold);
		r %= bound;
	}
	return (int32_t)(low + r);
}

int64_t RandomPCG::rand_weighted(const Vector<float> &p_weights) {
	ERR_FAIL_COND_V_MSG(p_weights.is_empty(), -1, "Weights array is empty.");
	const float *weights = p_weights.ptr();
	const int64_t weights_size = p_weights.size();

	float weights_sum = 0.0f;
	for (int64_t i = 0; i < weights_size; i++) {
		if (unlikely(weights[i] < 0.0)) {
			char message[128];
			snprintf(message, sizeof(message), "Weight array contains the negative value %f at index %d.", (double)weights[i], (int)i);
			ERR_FAIL_COND_V_MSG(weights[i] < 0.0, -1, message);
		}
		weights_sum += weights[i];
	}

	float remaining = weights_sum * randf();
	for (int64_t i = 0; i < weights_size; i++) {
		remaining -= weights[i];
		if (remaining < 0) {
			return i;
		}
	}
	// Rounding left a remainder (or every weight is zero): the last positive
	// weight wins.
	for (int64_t i = weights_size - 1; i >= 0; i--) {
		if (weights[i] > 0) {
			return i;
		}
	}
	return -1;
}

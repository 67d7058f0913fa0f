#pragma once

// PCG32 pseudo-random generator with the engine's ways of making floats,
// ranges, normal deviates and weighted choices. A generator has no lock: every
// draw rewrites its state, so one generator must not be drawn from on two
// threads at once.

#include "core/math/math_defs.h"
#include "core/typedefs.h"

template <typename T>
class Vector;

class RandomPCG {
public:
	static constexpr uint64_t MULTIPLIER = 6364136223846793005ULL; // 0x5851F42D4C957F2D
	static constexpr uint64_t DEFAULT_SEED = 12047754176567800795ULL; // 0xA7323897838D73DB
	static constexpr uint64_t DEFAULT_STREAM = 1442695040888963407ULL; // 0x14057B7EF767814F

private:
	// Field order is part of the layout: state, increment, last seed, stream.
	uint64_t state = 0;
	uint64_t increment = 1; // Always odd.
	uint64_t last_seed = 0;
	uint64_t stream = 0;

public:
	constexpr explicit RandomPCG(uint64_t p_seed = DEFAULT_SEED, uint64_t p_stream = DEFAULT_STREAM) :
			stream(p_stream) {
		seed(p_seed);
	}

	// Reference PCG32 seeding: state 0, one step, add the seed, one step.
	constexpr void seed(uint64_t p_seed) {
		last_seed = p_seed;
		increment = stream * 2 + 1;
		state = (p_seed + increment) * MULTIPLIER + increment;
	}
	constexpr uint64_t get_seed() const { return last_seed; }
	// Overwrites the state only; the seed and the increment are kept, so a saved
	// state replays the sequence from that point.
	constexpr void set_state(uint64_t p_state) { state = p_state; }
	constexpr uint64_t get_state() const { return state; }

	// Reseeds from the wall clock and the monotonic clock.
	void randomize();

	_FORCE_INLINE_ uint32_t rand() {
		uint64_t old = state;
		state = old * MULTIPLIER + (increment | 1);
		uint32_t xorshifted = (uint32_t)(((old >> 18u) ^ old) >> 27u);
		uint32_t rot = (uint32_t)(old >> 59u);
		return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
	}

	// Uniform in [0, 1]: the leading zeros of one draw choose the binade and a
	// second draw fills the mantissa; rounding can give exactly 1.
	float randf();
	double randd();
	// Box-Muller with one deviate.
	float randfn(float p_mean, float p_deviation);
	float random_float_range(float p_from, float p_to);
	// Both bounds included; reversed bounds give the same distribution.
	int32_t random_int_range(int32_t p_from, int32_t p_to);
	// An index drawn with probability proportional to its weight, or -1.
	int64_t rand_weighted(const Vector<float> &p_weights);
};

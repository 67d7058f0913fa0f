#pragma once

// Script-facing random number generator: one RandomPCG per object, seeded
// from the clock at construction. Draws from one object must not run on two
// threads at once; separate objects are independent.

#include "core/math/random_pcg.h"
#include "core/object/ref_counted.h"

class RandomNumberGenerator : public RefCounted {
	KXCLASS(RandomNumberGenerator, RefCounted);

	RandomPCG randbase;

protected:
	static void _bind_methods();

public:
	// Restarts the sequence reproducibly.
	void set_seed(uint64_t p_seed) { randbase.seed(p_seed); }
	// The last seed given, also after draws and set_state.
	uint64_t get_seed() { return randbase.get_seed(); }
	// Restores a saved state without touching the seed or the stream.
	void set_state(uint64_t p_state) { randbase.set_state(p_state); }
	uint64_t get_state() const { return randbase.get_state(); }
	void randomize() { randbase.randomize(); }

	uint32_t randi() { return randbase.rand(); }
	float randf() { return randbase.randf(); }
	float randf_range(float p_from, float p_to) { return randbase.random_float_range(p_from, p_to); }
	float randfn(float p_mean = 0.0f, float p_deviation = 1.0f) { return randbase.randfn(p_mean, p_deviation); }
	int32_t randi_range(int32_t p_from, int32_t p_to) { return randbase.random_int_range(p_from, p_to); }
	int64_t rand_weighted(const Vector<float> &p_weights) { return randbase.rand_weighted(p_weights); }

	RandomNumberGenerator() { randbase.randomize(); }
};

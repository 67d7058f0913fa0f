// The random number utility functions. All but rand_from_seed draw from (or
// reseed) the process-wide generator, which other engine code shares; it has
// no lock, so concurrent draws from several threads are not serialised.
#include "core/math/random_pcg.h"
#include "core/variant/variant_utility_math.h"

struct VariantUtilityRandom {
	static void randomize() { Math::default_rand().randomize(); }
	// The 32-bit output, zero-extended.
	static int64_t randi() { return Math::default_rand().rand(); }
	// One output scaled by 2^-32 in binary32, so outputs of 4294967168 and
	// more round up to exactly 1.0.
	static double randf() { return (double)((float)Math::default_rand().rand() * (1.0f / 4294967296.0f)); }
	// Both bounds are reduced to their low 32 bits.
	static int64_t randi_range(int64_t p_from, int64_t p_to) { return Math::default_rand().random_int_range((int32_t)p_from, (int32_t)p_to); }
	static double randf_range(double p_from, double p_to) { return Math::random_range(p_from, p_to); }
	static double randfn(double p_mean, double p_deviation) { return Math::randfn(p_mean, p_deviation); }
	static void seed(int64_t p_base) { Math::default_rand().seed((uint64_t)p_base); }
	// The first output of a fresh generator seeded with the seed, and the seed
	// itself; the process-wide generator is left alone.
	static PackedInt64Array rand_from_seed(int64_t p_seed) {
		RandomPCG generator((uint64_t)p_seed);
		PackedInt64Array result;
		result.resize(2);
		result.write[0] = generator.rand();
		result.write[1] = p_seed;
		return result;
	}
};

#define KX_RANDOM(m_number, m_func, ...) KX_UTILITY(r_stage, m_number, VariantUtilityRandom, m_func, UTILITY_CATEGORY_RANDOM, __VA_ARGS__)

void variant_utility_bind_random(UtilityFunctionStage &r_stage) {
	KX_RANDOM(79, randomize);
	KX_RANDOM(80, randi);
	KX_RANDOM(81, randf);
	KX_RANDOM(82, randi_range, "from", "to");
	KX_RANDOM(83, randf_range, "from", "to");
	KX_RANDOM(84, randfn, "mean", "deviation");
	KX_RANDOM(85, seed, "base");
	KX_RANDOM(86, rand_from_seed, "seed");
}

#undef KX_RANDOM

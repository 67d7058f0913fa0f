#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/templates/vector.h"
#include "math_test_support.h"

#include <set>

using RandomPCGTest = math_test::ReportTest;

namespace random_pcg_test {
Vector<float> weights(std::initializer_list<float> p_values) {
	Vector<float> v;
	for (float f : p_values) {
		v.push_back(f);
	}
	return v;
}
} // namespace random_pcg_test

TEST(RandomPCG, DefaultStateMatchesTheReferenceSeeding) {
	RandomPCG rng;
	EXPECT_EQ(rng.get_seed(), 12047754176567800795ULL);
	EXPECT_EQ(rng.get_state(), 0xA81D966E14D85C11ULL);
	// The process-wide generator starts in the same state.
	EXPECT_EQ(Math::default_rand().get_seed(), 12047754176567800795ULL);
}

TEST(RandomPCG, MatchesTheReferencePcg32Stream) {
	// pcg32_srandom(42, 54) from the PCG reference demo.
	RandomPCG rng(42, 54);
	const uint32_t expected[] = { 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e };
	for (uint32_t e : expected) {
		EXPECT_EQ(rng.rand(), e);
	}
}

TEST(RandomPCG, SeedingIsReproducibleAndStateRestores) {
	RandomPCG a, b;
	a.seed(0);
	b.seed(0);
	uint32_t a1 = a.rand(), a2 = a.rand();
	EXPECT_EQ(a1, b.rand());
	EXPECT_EQ(a2, b.rand());
	EXPECT_EQ(a.get_seed(), 0u);

	uint64_t saved = a.get_state();
	uint32_t next = a.rand();
	a.set_state(saved);
	EXPECT_EQ(a.get_state(), saved);
	EXPECT_EQ(a.rand(), next);
	EXPECT_EQ(a.get_seed(), 0u); // set_state keeps the seed.
}

TEST(RandomPCG, RandomizeChangesTheState) {
	RandomPCG rng;
	uint64_t before = rng.get_state();
	rng.randomize();
	EXPECT_NE(rng.get_state(), before);
}

TEST(RandomPCG, FloatsAreInTheUnitInterval) {
	RandomPCG rng(7);
	for (int i = 0; i < 10000; i++) {
		float f = rng.randf();
		double d = rng.randd();
		ASSERT_GE(f, 0.0f);
		ASSERT_LE(f, 1.0f);
		ASSERT_GE(d, 0.0);
		ASSERT_LE(d, 1.0);
	}
}

TEST(RandomPCG, ZeroFirstDrawGivesZeroAfterOneStep) {
	RandomPCG rng;
	// A zero state outputs 0.
	rng.set_state(0);
	EXPECT_EQ(rng.randf(), 0.0f);
	EXPECT_EQ(rng.get_state(), 2885390081777926815ULL); // One step: 0 * M + increment.
	rng.set_state(0);
	EXPECT_EQ(rng.randd(), 0.0);
	EXPECT_EQ(rng.get_state(), 2885390081777926815ULL);
}

TEST(RandomPCG, FloatFromTwoDraws) {
	RandomPCG rng(99);
	RandomPCG copy = rng;
	uint32_t r1 = copy.rand();
	uint32_t r2 = copy.rand();
	float expected = ldexpf((float)(r2 | 0x80000001u), -32 - __builtin_clz(r1));
	EXPECT_EQ(rng.randf(), expected);
	EXPECT_EQ(rng.get_state(), copy.get_state());
}

TEST(RandomPCG, IntegerRanges) {
	RandomPCG rng(3);
	uint64_t state = rng.get_state();
	EXPECT_EQ(rng.random_int_range(5, 5), 5);
	EXPECT_EQ(rng.get_state(), state); // No draw.

	std::set<int32_t> seen;
	for (int i = 0; i < 2000; i++) {
		int32_t v = rng.random_int_range(10, 1); // Reversed bounds.
		ASSERT_GE(v, 1);
		ASSERT_LE(v, 10);
		seen.insert(v);
	}
	EXPECT_EQ(seen.size(), 10u);

	// The whole 32-bit range takes exactly one draw.
	RandomPCG copy = rng;
	int32_t full = rng.random_int_range(INT32_MIN, INT32_MAX);
	EXPECT_EQ(full, (int32_t)(uint32_t)((uint32_t)INT32_MIN + copy.rand()));
	EXPECT_EQ(rng.get_state(), copy.get_state());
}

TEST(RandomPCG, FloatRangeAndNormalDeviates) {
	RandomPCG rng(11);
	for (int i = 0; i < 1000; i++) {
		float f = rng.random_float_range(-2.0f, 3.0f);
		ASSERT_GE(f, -2.0f);
		ASSERT_LE(f, 3.0f);
	}
	EXPECT_EQ(rng.randfn(4.5f, 0.0f), 4.5f);
	double sum = 0;
	for (int i = 0; i < 20000; i++) {
		sum += rng.randfn(1.0f, 2.0f);
	}
	EXPECT_NEAR(sum / 20000, 1.0, 0.1);
}

TEST(RandomPCG, EngineWideHelpers) {
	for (int i = 0; i < 100; i++) {
		double v = Math::random_range(5.0, -5.0);
		ASSERT_GE(v, -5.0);
		ASSERT_LE(v, 5.0);
	}
	EXPECT_EQ(Math::randfn(2.0, 0.0), 2.0);
}

TEST_F(RandomPCGTest, WeightedChoice) {
	RandomPCG rng(5);
	EXPECT_EQ(rng.rand_weighted(random_pcg_test::weights({ 0, 0, 0 })), -1);
	EXPECT_TRUE(take_reports().empty());

	const Vector<float> middle = random_pcg_test::weights({ 0, 1, 0 });
	for (int i = 0; i < 100; i++) {
		ASSERT_EQ(rng.rand_weighted(middle), 1);
	}

	const Vector<float> skewed = random_pcg_test::weights({ 1, 3 });
	int ones = 0;
	for (int i = 0; i < 4000; i++) {
		ones += rng.rand_weighted(skewed) == 1;
	}
	EXPECT_NEAR(ones / 4000.0, 0.75, 0.05);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(RandomPCGTest, WeightedChoiceRejectsBadWeights) {
	RandomPCG rng;
	EXPECT_EQ(rng.rand_weighted(Vector<float>()), -1);
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"p_weights.is_empty()\" is true. Returning: -1");
	EXPECT_EQ(r[0].detail, "Weights array is empty.");

	EXPECT_EQ(rng.rand_weighted(random_pcg_test::weights({ 1, -1 })), -1);
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"weights[i] < 0.0\" is true. Returning: -1");
	EXPECT_EQ(r[0].detail, "Weight array contains the negative value -1.000000 at index 1.");
}

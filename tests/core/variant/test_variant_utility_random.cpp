#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "test_variant_utility_support.h"

namespace {

// Leaves the process-wide generator as it found it.
class VariantUtilityRandomTest : public ::testing::Test {
protected:
	uint64_t saved_state = 0;
	uint64_t saved_seed = 0;

	void SetUp() override {
		saved_seed = Math::default_rand().get_seed();
		saved_state = Math::default_rand().get_state();
	}
	void TearDown() override {
		Math::default_rand().seed(saved_seed);
		Math::default_rand().set_state(saved_state);
	}
	static Variant call(const char *p_name, std::vector<Variant> p_args) { return UtilityTest::call(p_name, p_args); }
	static void seed0() { call("seed", { 0 }); }
};

TEST_F(VariantUtilityRandomTest, SequenceAfterSeedZero) {
	seed0();
	EXPECT_EQ(call("randi", {}), Variant(881477183));
	seed0();
	EXPECT_EQ(call("randi_range", { 1, 6 }), Variant(6));
	seed0();
	const Variant unit = call("randf", {});
	EXPECT_EQ(unit.get_type(), Variant::FLOAT);
	EXPECT_EQ((double)unit, 0.20523490011692047);
	seed0();
	EXPECT_EQ((double)call("randf_range", { 0, 10 }), 2.022718504979995);
}

TEST_F(VariantUtilityRandomTest, RandFromSeedLeavesTheGeneratorAlone) {
	seed0();
	const Variant pair = call("rand_from_seed", { 0 });
	ASSERT_EQ(pair.get_type(), Variant::PACKED_INT64_ARRAY);
	const PackedInt64Array values = pair;
	ASSERT_EQ(values.size(), 2);
	EXPECT_EQ(values[0], 881477183);
	EXPECT_EQ(values[1], 0);
	EXPECT_EQ(call("randi", {}), Variant(881477183));
	// The seed comes back as given, not as an advanced state.
	const PackedInt64Array other = call("rand_from_seed", { -12345 });
	EXPECT_EQ(other[1], -12345);
}

TEST_F(VariantUtilityRandomTest, BoundedIntegers) {
	seed0();
	const uint64_t state = Math::default_rand().get_state();
	EXPECT_EQ(call("randi_range", { 5, 5 }), Variant(5));
	EXPECT_EQ(Math::default_rand().get_state(), state);

	// Reversed bounds draw exactly what the ordered ones do.
	std::vector<Variant> forward, backward;
	for (int i = 0; i < 8; i++) {
		forward.push_back(call("randi_range", { 1, 6 }));
	}
	seed0();
	for (int i = 0; i < 8; i++) {
		backward.push_back(call("randi_range", { 6, 1 }));
	}
	EXPECT_EQ(forward, backward);

	// The whole 32-bit range: the low bound plus one output.
	seed0();
	EXPECT_EQ(call("randi_range", { INT32_MIN, INT32_MAX }), Variant((int64_t)(int32_t)(881477183u + 0x80000000u)));
	// Only the low 32 bits of each bound count.
	EXPECT_EQ(call("randi_range", { 0, int64_t(1) << 32 }), Variant(0));
}

TEST_F(VariantUtilityRandomTest, UnitAndNormalDraws) {
	// An output of 4294967168 or more rounds up to exactly 1.0.
	EXPECT_EQ((double)(float)4294967168u * (1.0 / 4294967296.0), 1.0);
	EXPECT_EQ(call("randfn", { 3.5, 0.0 }), Variant(3.5));
	seed0();
	const double normal = call("randfn", { 0.0, 1.0 });
	EXPECT_TRUE(std::isfinite(normal));
	// Reseeding repeats the sequence whatever came before.
	call("seed", { 42 });
	const Variant first = call("randf", {});
	call("randi", {});
	call("seed", { 42 });
	EXPECT_EQ(call("randf", {}), first);
}

TEST_F(VariantUtilityRandomTest, RandomizeReseeds) {
	seed0();
	call("randomize", {});
	EXPECT_NE(Math::default_rand().get_seed(), 0u);
	for (int i = 0; i < 16; i++) {
		const double u = call("randf", {});
		EXPECT_GE(u, 0.0);
		EXPECT_LE(u, 1.0);
	}
}

TEST_F(VariantUtilityRandomTest, PointerForms) {
	seed0();
	int64_t out = 0;
	Variant::get_ptr_utility_function(StringName("randi"))(&out, nullptr, 0);
	EXPECT_EQ(out, 881477183);
	int64_t from = 1, to = int64_t(6) + (int64_t(1) << 32);
	const void *args[] = { &from, &to };
	seed0();
	Variant::get_ptr_utility_function(StringName("randi_range"))(&out, args, 2);
	EXPECT_EQ(out, 6);
	int64_t seed = 0;
	const void *seed_args[] = { &seed };
	PackedInt64Array pair;
	Variant::get_ptr_utility_function(StringName("rand_from_seed"))(&pair, seed_args, 1);
	ASSERT_EQ(pair.size(), 2);
	EXPECT_EQ(pair[0], 881477183);
}

} // namespace

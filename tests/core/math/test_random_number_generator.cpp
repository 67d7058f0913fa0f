#include "core/math/random_number_generator.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/templates/list.h"
#include "math_test_support.h"
#include "support/string_text.h"

namespace random_number_generator_test {

void register_once() {
	static bool done = false;
	if (!done) {
		done = true;
		ClassDB::register_class<Object>();
		ClassDB::register_class<RefCounted>();
		ClassDB::register_class<RandomNumberGenerator>();
	}
}

} // namespace random_number_generator_test

class RandomNumberGeneratorTest : public math_test::ReportTest {
protected:
	void SetUp() override {
		math_test::ReportTest::SetUp();
		random_number_generator_test::register_once();
	}
};

TEST_F(RandomNumberGeneratorTest, MethodsInRegistrationOrder) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("RandomNumberGenerator", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &m : methods) {
		names.push_back(utf8_text(m.name));
	}
	const std::vector<std::string> expected = { "set_seed", "get_seed", "set_state", "get_state", "randi", "randf", "randfn",
		"randf_range", "randi_range", "rand_weighted", "randomize" };
	EXPECT_EQ(names, expected);

	MethodBind *randfn = ClassDB::get_method("RandomNumberGenerator", "randfn");
	ASSERT_NE(randfn, nullptr);
	EXPECT_EQ(randfn->get_default_argument_count(), 2);
	EXPECT_EQ(double(randfn->get_default_argument(0)), 0.0);
	EXPECT_EQ(double(randfn->get_default_argument(1)), 1.0);
	MethodBind *weighted = ClassDB::get_method("RandomNumberGenerator", "rand_weighted");
	ASSERT_NE(weighted, nullptr);
	EXPECT_EQ(weighted->get_argument_type(0), Variant::PACKED_FLOAT32_ARRAY);
	EXPECT_EQ(weighted->get_argument_type(-1), Variant::INT);
	EXPECT_TRUE(ClassDB::get_method("RandomNumberGenerator", "get_state")->is_const());

	EXPECT_EQ(int64_t(ClassDB::class_get_property_default_value("RandomNumberGenerator", "seed")), 0);
	EXPECT_EQ(int64_t(ClassDB::class_get_property_default_value("RandomNumberGenerator", "state")), 0);
	EXPECT_TRUE(ClassDB::get_property_setter("RandomNumberGenerator", "seed") == StringName("set_seed"));
}

TEST_F(RandomNumberGeneratorTest, SeedAndStateThroughScriptCalls) {
	Ref<RandomNumberGenerator> rng;
	rng.instantiate();
	Ref<RandomNumberGenerator> other;
	other.instantiate();
	rng->call("set_seed", 0);
	other->set_seed(0);
	const int64_t first = int64_t(rng->call("randi"));
	EXPECT_EQ(first, int64_t(other->randi()));
	EXPECT_EQ(int64_t(rng->call("randi")), int64_t(other->randi()));
	EXPECT_EQ(uint64_t(rng->call("get_seed")), 0u);

	const uint64_t saved = rng->get_state();
	const uint32_t next = rng->randi();
	rng->call("set_state", (int64_t)saved);
	EXPECT_EQ(rng->get_state(), saved);
	EXPECT_EQ(rng->randi(), next);
	EXPECT_EQ(rng->get_seed(), 0u);

	const uint64_t before = rng->get_state();
	EXPECT_EQ(int64_t(rng->call("randi_range", 5, 5)), 5);
	EXPECT_EQ(rng->get_state(), before);
	EXPECT_EQ(double(rng->call("randfn", 2.5, 0.0)), 2.5);
	const double f = double(rng->call("randf_range", -1.0, 1.0));
	EXPECT_GE(f, -1.0);
	EXPECT_LE(f, 1.0);

	PackedFloat32Array weights;
	weights.push_back(0);
	weights.push_back(1);
	EXPECT_EQ(int64_t(rng->call("rand_weighted", weights)), 1);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(RandomNumberGeneratorTest, NewObjectsStartFromTheClock) {
	Ref<RandomNumberGenerator> a;
	a.instantiate();
	EXPECT_NE(a->get_state(), RandomPCG().get_state());
	const uint64_t state = a->get_state();
	a->call("randomize");
	EXPECT_NE(a->get_state(), state);
}

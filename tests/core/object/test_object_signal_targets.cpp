// Emission calls a method connection the way a call by name would, whatever
// the emission remembers of the target between emissions: a class's own call
// by name, a script attached later and "free" all still decide the call.

#include "core/object/object_db.h"
#include "test_script_support.h"

#include <string>

namespace {

// Counts the calls by name that reach it before doing what Object does.
class TestCallRouter : public Object {
	KXCLASS(TestCallRouter, Object);

public:
	int routed = 0;
	int hits = 0;
	void hit(int p_amount) { hits += p_amount; }
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		routed++;
		return Object::call_method(p_method, p_args, p_argcount, r_error);
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("hit", "amount"), &TestCallRouter::hit);
	}
};

class SignalTargetTest : public ScriptTest {
protected:
	TestBase *source = nullptr;

	void SetUp() override {
		ScriptTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<TestCallRouter>();
		}
		source = memnew(TestBase);
	}
	void TearDown() override {
		memdelete(source);
		ScriptTest::TearDown();
	}
};

TEST_F(SignalTargetTest, EmissionGoesThroughAClassesOwnCallByName) {
	TestCallRouter *router = memnew(TestCallRouter);
	ASSERT_EQ(source->connect("value_changed", Callable(router, "hit")), OK);
	source->emit_signal("value_changed", 2);
	source->emit_signal("value_changed", 3);
	EXPECT_EQ(router->routed, 2);
	EXPECT_EQ(router->hits, 5);
	memdelete(router);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SignalTargetTest, EmissionFollowsAScriptAttachedOrRemovedBetweenEmissions) {
	TestBase *target = memnew(TestBase);
	ASSERT_EQ(source->connect("value_changed", Callable(target, "set_value")), OK);
	source->emit_signal("value_changed", 5);
	EXPECT_EQ(target->value, 5);

	std::vector<int> scripted;
	script->add_method("set_value", 1, [&](Object *, const Variant **p_args) {
		scripted.push_back(int(*p_args[0]));
		return Variant();
	});
	target->set_script(Variant(script));
	source->emit_signal("value_changed", 6);
	EXPECT_EQ(scripted, std::vector<int>{ 6 });
	EXPECT_EQ(target->value, 5);

	target->set_script(Variant());
	source->emit_signal("value_changed", 7);
	EXPECT_EQ(scripted, std::vector<int>{ 6 });
	EXPECT_EQ(target->value, 7);
	memdelete(target);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SignalTargetTest, EmissionReachesANewTargetOfAnotherClassOnlyThroughItsId) {
	// The connection names the target by id: once it is freed, an object made
	// after it is never called, whatever its class.
	TestBase *target = memnew(TestBase);
	ASSERT_EQ(source->connect("value_changed", Callable(target, "set_value")), OK);
	source->emit_signal("value_changed", 1);
	memdelete(target);
	TestDerived *successor = memnew(TestDerived);
	EXPECT_EQ(source->emit_signal("value_changed", 2), ERR_UNAVAILABLE);
	EXPECT_EQ(successor->value, 0);
	memdelete(successor);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SignalTargetTest, EmissionToFreeFreesTheTarget) {
	TestBase *target = memnew(TestBase);
	const ObjectID id = target->get_instance_id();
	ASSERT_EQ(source->connect("pinged_twice", Callable(target, "free")), ERR_INVALID_PARAMETER);
	take_err();
	source->add_user_signal(MethodInfo("pinged_twice"));
	ASSERT_EQ(source->connect("pinged_twice", Callable(target, "free")), OK);
	EXPECT_EQ(source->emit_signal("pinged_twice"), OK);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_EQ(take_err(), "");
}

} // namespace

#include "core/object/object_test_classes.h"

#include "core/variant/array.h"
#include "core/variant/callable_bind.h"
#include "core/variant/variant.h"
#include "support/string_text.h"

namespace {

// Records the arguments of every call as text.
class CallableBindTarget : public Object {
	KXCLASS(CallableBindTarget, Object);

public:
	String last;
	int three(int p_x, int p_y, int p_z) {
		last = String::num_int64(p_x) + "," + String::num_int64(p_y) + "," + String::num_int64(p_z);
		return p_x * 100 + p_y * 10 + p_z;
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("three", "x", "y", "z"), &CallableBindTarget::three);
	}
};

class CallableBindTest : public ObjectTest {
protected:
	CallableBindTarget *target = nullptr;
	Callable f;
	void SetUp() override {
		ObjectTest::SetUp();
		ClassDB::register_class<CallableBindTarget>();
		target = memnew(CallableBindTarget);
		f = Callable(target, StringName("three"));
	}
	void TearDown() override {
		f = Callable();
		memdelete(target);
		ObjectTest::TearDown();
	}
	static std::string args_text(const Array &p_array) { return utf8_text(Variant(p_array).stringify()); }
};

TEST_F(CallableBindTest, NestedBindsAndUnbinds) {
	struct Case {
		Callable callable;
		std::vector<int> call_with;
		int result;
		std::string bound;
		int bound_count;
		int unbound_count;
		int argument_count;
	};
	const Case cases[] = {
		{ f.bind(3).bind(2), { 1 }, 123, "[2, 3]", 2, 0, 1 },
		{ f.unbind(1).bind(2, 9), { 1, 2 }, 122, "[2]", 1, 0, 2 },
		{ f.bind(3).unbind(2), { 1, 2, 7, 8 }, 123, "[3]", 1, 2, 4 },
		{ f.unbind(2).bind(5), { 1, 2, 3 }, -1, "[]", 0, 1, 4 },
	};
	for (const Case &c : cases) {
		Array args;
		for (int v : c.call_with) {
			args.push_back(v);
		}
		const Variant ret = c.callable.callv(args);
		if (c.result >= 0) {
			EXPECT_EQ(int(ret), c.result) << utf8_text(target->last);
		}
		EXPECT_EQ(args_text(c.callable.get_bound_arguments()), c.bound);
		EXPECT_EQ(c.callable.get_bound_arguments_count(), c.bound_count);
		EXPECT_EQ(c.callable.get_unbound_arguments_count(), c.unbound_count);
		bool valid = false;
		EXPECT_EQ(c.callable.get_argument_count(&valid), c.argument_count);
		EXPECT_TRUE(valid);
		// Wrappers hash, print and compare through their innermost callable.
		EXPECT_EQ(c.callable.hash(), f.hash());
		EXPECT_EQ(utf8_text(String(c.callable)), "CallableBindTarget::three");
		EXPECT_TRUE(*c.callable.get_base_comparator() == f);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(CallableBindTest, EqualityOfWrappers) {
	const Callable empty_bind = f.bindp(nullptr, 0);
	EXPECT_TRUE(empty_bind.is_custom());
	EXPECT_FALSE(empty_bind == f);
	EXPECT_EQ(int(empty_bind.call(1, 2, 3)), 123);
	EXPECT_TRUE(f.bindv(Array()) == f);

	const Callable b1 = f.bind(1);
	const Callable b2 = f.bind(2);
	EXPECT_TRUE(b1 == b2); // Values are not compared, only their number.
	EXPECT_FALSE(b1 < b2);
	EXPECT_FALSE(b2 < b1);
	EXPECT_FALSE(f.bind(1, 2) == b1);
	EXPECT_TRUE(b1 < f.bind(1, 2));
	EXPECT_FALSE(f.bind(1) == f.unbind(1));
	EXPECT_FALSE(f.unbind(1) == f.unbind(2));
	EXPECT_TRUE(f.unbind(1) == f.unbind(1));

	bool valid = false;
	EXPECT_EQ(f.bind(1, 2, 3, 4).get_argument_count(&valid), -1);
	EXPECT_TRUE(valid);
}

TEST_F(CallableBindTest, UnbindRefusalsAndShortCalls) {
	for (int count : { 0, -1 }) {
		const Callable copy = f.unbind(count);
		EXPECT_TRUE(copy == f);
		EXPECT_FALSE(copy.is_custom());
		EXPECT_EQ(single_report(take_err(), "unbind", "core/variant/callable_bind.cpp"), "ERROR: Amount of unbind() arguments must be 1 or greater.");
	}
	const Callable u = f.unbind(2);
	const Variant one = 1;
	const Variant *args[1] = { &one };
	Variant ret = 42;
	Callable::CallError ce;
	ce.arg_index = 9;
	u.callp(args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(ce.expected, 2);
	EXPECT_EQ(ce.arg_index, 9);
	EXPECT_EQ(int(ret), 42);
}

TEST_F(CallableBindTest, WrapperOfFreedTargetIsInvalid) {
	const Callable b = f.bind(1, 2, 3);
	EXPECT_TRUE(b.is_valid());
	memdelete(target);
	target = nullptr;
	EXPECT_FALSE(b.is_valid());
	Variant ret;
	Callable::CallError ce;
	b.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	target = memnew(CallableBindTarget);
}

} // namespace

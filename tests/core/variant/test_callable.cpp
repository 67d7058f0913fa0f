#include "core/object/object_test_classes.h"

#include "core/object/object_db.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"
#include "support/string_text.h"

namespace {

using CallableTest = ObjectTest;

// A custom with an integer key; two customs of this class compare by key.
class KeyedCustom : public CallableCustom {
public:
	static int calls;
	static int destroyed;
	int key = 0;
	ObjectID target;

	static bool equal_keys(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const KeyedCustom *>(p_a)->key == static_cast<const KeyedCustom *>(p_b)->key;
	}
	static bool less_keys(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const KeyedCustom *>(p_a)->key < static_cast<const KeyedCustom *>(p_b)->key;
	}
	uint32_t hash() const override { return uint32_t(key); }
	String get_as_text() const override { return "keyed" + String::num_int64(key); }
	CompareEqualFunc get_equal_function() const override { return equal_keys; }
	CompareLessFunc get_less_function() const override { return less_keys; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return target; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		calls++;
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = key * 1000 + p_argcount;
	}
	explicit KeyedCustom(int p_key) :
			key(p_key) {}
	~KeyedCustom() override { destroyed++; }
};
int KeyedCustom::calls = 0;
int KeyedCustom::destroyed = 0;

// Same shape, other class: never equal to a KeyedCustom.
class OtherCustom : public KeyedCustom {
public:
	static bool equal_other(const CallableCustom *p_a, const CallableCustom *p_b) { return true; }
	CompareEqualFunc get_equal_function() const override { return equal_other; }
	explicit OtherCustom(int p_key) :
			KeyedCustom(p_key) {}
};

TEST_F(CallableTest, NullCallable) {
	const Callable c;
	EXPECT_TRUE(c.is_null());
	EXPECT_FALSE(c.is_valid());
	EXPECT_EQ(utf8_text(String(c)), "null::null");
	EXPECT_EQ(c.get_object(), nullptr);
	EXPECT_TRUE(c.get_method().is_empty());
	Variant ret = 5;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(ret.get_type(), Variant::NIL);
	EXPECT_TRUE(c == Callable());
	const Callable custom(memnew(KeyedCustom(1)));
	EXPECT_TRUE(c < custom);
	EXPECT_FALSE(custom < c);
	EXPECT_EQ(take_err(), "");
}

TEST_F(CallableTest, StandardCallableCallsAndDescribes) {
	TestBase *object = memnew(TestBase);
	const Callable c(object, StringName("add"));
	EXPECT_TRUE(c.is_standard());
	EXPECT_TRUE(c.is_valid());
	EXPECT_EQ(c.get_object(), object);
	EXPECT_EQ(c.get_object_id(), object->get_instance_id());
	EXPECT_EQ(utf8_text(String(c)), "TestBase::add");
	EXPECT_EQ(int(c.call(1, 2, 3)), 6);
	EXPECT_EQ(int(c.call(1)), 111);
	Array args;
	args.push_back(4);
	args.push_back(5);
	EXPECT_EQ(int(c.callv(args)), 109);
	bool valid = false;
	EXPECT_EQ(c.get_argument_count(&valid), 3);
	EXPECT_TRUE(valid);
	EXPECT_FALSE(Callable(object, StringName("missing")).is_valid());

	const ObjectID id = object->get_instance_id();
	memdelete(object);
	EXPECT_FALSE(c.is_valid());
	EXPECT_EQ(utf8_text(String(c)), "null::add");
	EXPECT_TRUE(c == Callable(id, StringName("add")));
	EXPECT_EQ(c.hash(), Callable(id, StringName("add")).hash());
	Variant ret;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	// A failed callv gives Nil without a report.
	EXPECT_EQ(c.callv(Array()).get_type(), Variant::NIL);
	valid = true;
	EXPECT_EQ(c.get_argument_count(&valid), 0);
	EXPECT_FALSE(valid);
	EXPECT_EQ(take_err(), "");
}

TEST_F(CallableTest, ConstructorRefusals) {
	TestBase *object = memnew(TestBase);
	EXPECT_TRUE(Callable(object, StringName()).is_null());
	EXPECT_EQ(single_report(take_err(), "Callable", "core/variant/callable.cpp"), "ERROR: Method argument to Callable constructor must be a non-empty string.");
	EXPECT_TRUE(Callable((const Object *)nullptr, StringName("x")).is_null());
	EXPECT_EQ(single_report(take_err(), "Callable", "core/variant/callable.cpp"), "ERROR: Object argument to Callable constructor must be non-null.");
	EXPECT_TRUE(Callable(ObjectID(), StringName()).is_null());
	EXPECT_EQ(single_report(take_err(), "Callable", "core/variant/callable.cpp"), "ERROR: Method argument to Callable constructor must be a non-empty string.");
	EXPECT_TRUE(Callable::create(Variant(object), StringName()).is_null());
	EXPECT_EQ(single_report(take_err(), "create", "core/variant/callable.cpp"), "ERROR: Method argument to Callable::create method must be a non-empty string.");
	EXPECT_EQ(Callable().get_custom(), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_custom", "core/variant/callable.cpp"), "ERROR: Can't get custom on non-CallableCustom \"null::null\".");
	memdelete(object);
}

TEST_F(CallableTest, CreateFromValues) {
	TestBase *object = memnew(TestBase);
	const ObjectID id = object->get_instance_id();
	const Variant value = object;
	memdelete(object);
	// A freed object keeps its stale id.
	const Callable stale = Callable::create(value, StringName("add"));
	EXPECT_TRUE(stale.is_standard());
	EXPECT_EQ(stale.get_object_id(), id);
	const Callable nil = Callable::create(Variant(), StringName("add"));
	EXPECT_TRUE(nil.is_standard());
	EXPECT_EQ(uint64_t(nil.get_object_id()), 0u);
	const Callable other = Callable::create(Variant(5), StringName("abs"));
	EXPECT_TRUE(other.is_custom());
	EXPECT_EQ(other.get_method(), StringName("abs"));
	// int has no built-in "abs": only the signature hash look-up reports.
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_hash", "core/variant/variant_call.cpp"), "ERROR: Parameter \"method\" is null.");
	EXPECT_FALSE(other.is_valid());
}

TEST_F(CallableTest, CustomOwnershipAndComparison) {
	const int destroyed = KeyedCustom::destroyed;
	{
		KeyedCustom *raw = memnew(KeyedCustom(7));
		Callable a(raw);
		EXPECT_TRUE(a.is_custom());
		EXPECT_EQ(a.get_custom(), raw);
		// A custom is adopted only once.
		Callable twice(raw);
		EXPECT_TRUE(twice.is_null());
		EXPECT_EQ(single_report(take_err(), "Callable", "core/variant/callable.cpp"), "ERROR: Callable custom is already referenced.");
		Callable b = a;
		Callable c;
		c = b;
		c = a; // Same custom: nothing happens.
		EXPECT_EQ(utf8_text(String(c)), "keyed7");
		EXPECT_EQ(c.hash(), 7u);
		EXPECT_EQ(int(c.call(1, 2)), 7002);
		// The default get_method reports.
		EXPECT_TRUE(c.get_method().is_empty());
		EXPECT_EQ(single_report(take_err(), "get_method", "core/variant/callable.cpp"), "ERROR: Can't get method on CallableCustom \"keyed7\".");
		EXPECT_EQ(KeyedCustom::destroyed, destroyed);
	}
	EXPECT_EQ(KeyedCustom::destroyed, destroyed + 1);

	const Callable k1(memnew(KeyedCustom(1)));
	const Callable k1b(memnew(KeyedCustom(1)));
	const Callable k2(memnew(KeyedCustom(2)));
	const Callable o1(memnew(OtherCustom(1)));
	EXPECT_TRUE(k1 == k1b);
	EXPECT_FALSE(k1 == k2);
	EXPECT_TRUE(k1 < k2);
	EXPECT_FALSE(k2 < k1);
	EXPECT_FALSE(k1 == o1);
	EXPECT_FALSE(o1 == k1);
	// A standard callable is not equal to a custom and orders first.
	const Callable standard(ObjectID(uint64_t(1)), StringName("x"));
	EXPECT_FALSE(standard == k1);
	EXPECT_TRUE(standard < k1);
	EXPECT_FALSE(k1 < standard);
	// Standard callables order by id, then by method name identity.
	const Callable low(ObjectID(uint64_t(1)), StringName("z"));
	const Callable high(ObjectID(uint64_t(2)), StringName("a"));
	EXPECT_TRUE(low < high);
	EXPECT_FALSE(high < low);
}

TEST_F(CallableTest, HashOfStandardCallable) {
	const StringName name("run");
	const uint64_t id = 0x123456789abcdefull;
	uint32_t h = name.hash();
	h = hash_murmur3_one_32(uint32_t(id), h);
	h = hash_murmur3_one_32(uint32_t(id >> 32), h);
	EXPECT_EQ(Callable(ObjectID(id), name).hash(), hash_fmix32(h));
	EXPECT_EQ(Callable().hash(), hash_fmix32(hash_murmur3_one_32(0, hash_murmur3_one_32(0, StringName().hash()))));
}

TEST_F(CallableTest, RpcOfStandardAndNullCallables) {
	Callable::CallError ce;
	EXPECT_EQ(Callable().rpcp(1, nullptr, 0, ce), ERR_UNCONFIGURED);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	TestBase *object = memnew(TestBase);
	// TestBase has no "rpc_id": the inner failure is not passed on.
	ce.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
	EXPECT_EQ(Callable(object, StringName("add")).rpcp(1, nullptr, 0, ce), OK);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	memdelete(object);
	EXPECT_EQ(take_err(), "");
}

TEST_F(CallableTest, SortPredicateReportsFailedCalls) {
	TestBase *object = memnew(TestBase);
	CallableSortPredicate less{ Callable(object, StringName("missing")) };
	EXPECT_FALSE(less(Variant(1), Variant(2)));
	const std::string line = single_report(take_err(), "operator()", "core/variant/callable.cpp");
	EXPECT_EQ(line.rfind("ERROR: Error calling compare method: ", 0), 0u) << line;
	CallableSortPredicate adder{ Callable(object, StringName("add")) };
	EXPECT_TRUE(adder(Variant(1), Variant(2)));
	memdelete(object);
}

TEST_F(CallableTest, SignalValue) {
	TestBase *object = memnew(TestBase);
	const Signal s(object, StringName("value_changed"));
	EXPECT_FALSE(s.is_null());
	EXPECT_EQ(s.get_object(), object);
	EXPECT_EQ(s.get_name(), StringName("value_changed"));
	memdelete(object);
	EXPECT_FALSE(s.is_null());
	EXPECT_EQ(s.get_object(), nullptr);
	const Signal none((const Object *)nullptr, StringName("x"));
	EXPECT_TRUE(none.is_null());
	EXPECT_TRUE(none.get_name().is_empty());
	EXPECT_EQ(single_report(take_err(), "Signal", "core/variant/callable.cpp"), "ERROR: Object argument to Signal constructor must be non-null.");
}

} // namespace

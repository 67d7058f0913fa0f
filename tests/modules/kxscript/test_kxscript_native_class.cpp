// The script-side value of an engine class: constants, static methods,
// calls and new().

#include "modules/kxscript/kxscript_native_class.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

class KXNativeCounted : public RefCounted {
	KXCLASS(KXNativeCounted, RefCounted);

public:
	enum {
		SHARED = 7,
		LIMIT = 3,
	};
	static int twice(int p_x) { return p_x * 2; }
	int instance_method() { return 5; }

protected:
	static void _bind_methods() {
		BIND_CONSTANT(SHARED);
		BIND_CONSTANT(LIMIT);
		ClassDB::bind_static_method("KXNativeCounted", "twice", &KXNativeCounted::twice);
		ClassDB::bind_method(D_METHOD("instance_method"), &KXNativeCounted::instance_method);
	}
};

class KXNativePlain : public Object {
	KXCLASS(KXNativePlain, Object);
};

class KXNativeAbstract : public Object {
	KXCLASS(KXNativeAbstract, Object);
};

class KXScriptNativeClassTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		ClassDB::register_class<KXNativeCounted>();
		ClassDB::register_class<KXNativePlain>();
		ClassDB::register_abstract_class<KXNativeAbstract>();
	}
};

TEST_F(KXScriptNativeClassTest, ReadsConstantsThenStaticMethods) {
	Ref<KXScriptNativeClass> wrapper = memnew(KXScriptNativeClass("KXNativeCounted"));
	EXPECT_EQ(wrapper->get_class(), "KXScriptNativeClass");
	bool valid = false;
	// Constants are looked up before methods.
	EXPECT_EQ(wrapper->get("SHARED", &valid), Variant(7));
	EXPECT_TRUE(valid);
	EXPECT_EQ(wrapper->get("LIMIT", &valid), Variant(3));

	Variant method = wrapper->get("twice", &valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(method.get_type(), Variant::CALLABLE);
	Callable callable = method;
	EXPECT_EQ(callable.get_method(), StringName("twice"));
	EXPECT_EQ(callable.get_object(), wrapper.ptr());
	EXPECT_EQ(callable.call(21), Variant(42));

	// Instance methods and unknown names are not offered.
	wrapper->get("instance_method", &valid);
	EXPECT_FALSE(valid);
	wrapper->get("nothing", &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptNativeClassTest, Calls) {
	Ref<KXScriptNativeClass> wrapper = memnew(KXScriptNativeClass("KXNativeCounted"));
	Variant arg = 5;
	const Variant *args[] = { &arg };
	Callable::CallError error;
	EXPECT_EQ(wrapper->call_method("twice", args, 1, error), Variant(10));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);

	EXPECT_EQ(wrapper->call_method("instance_method", nullptr, 0, error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	error = Callable::CallError();
	EXPECT_EQ(wrapper->call_method("missing", nullptr, 0, error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);

	// "new" through the call entry creates an object as new() does.
	error = Callable::CallError();
	Variant made = wrapper->call_method("new", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	KXNativeCounted *object = Object::cast_to<KXNativeCounted>(made.get_validated_object());
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->get_reference_count(), 1);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptNativeClassTest, NewOwnershipAndRefusals) {
	Ref<KXScriptNativeClass> counted = memnew(KXScriptNativeClass("KXNativeCounted"));
	Variant value = counted->_new();
	Ref<KXNativeCounted> held = value;
	ASSERT_TRUE(held.is_valid());
	EXPECT_EQ(held->get_reference_count(), 2);
	value = Variant();
	EXPECT_EQ(held->get_reference_count(), 1);

	// A plain object belongs to the caller.
	Ref<KXScriptNativeClass> plain = memnew(KXScriptNativeClass("KXNativePlain"));
	Object *object = plain->_new().get_validated_object();
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->get_class(), "KXNativePlain");
	memdelete(object);

	Ref<KXScriptNativeClass> abstract = memnew(KXScriptNativeClass("KXNativeAbstract"));
	EXPECT_EQ(abstract->_new(), Variant());
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Class 'KXNativeAbstract' or its base class cannot be instantiated.");
	EXPECT_EQ(lines[2], "ERROR: Class type: 'KXNativeAbstract' is not instantiable.");
}

} // namespace

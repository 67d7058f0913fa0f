#pragma once

// Classes shared by the object model tests: a small hierarchy with bound
// methods, properties, signals, constants, enums and handlers that record
// what reached them.

#include "core/object/method_bind_t.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <string>
#include <vector>

// What the handlers of the test classes saw, in order.
inline std::vector<std::string> &object_test_log() {
	static std::vector<std::string> log;
	return log;
}

class TestBase : public Object {
	KXCLASS(TestBase, Object);

public:
	enum Mode {
		MODE_SLOW = 0,
		MODE_FAST = 1,
	};
	enum {
		MAGIC = 42,
	};

	int value = 0;
	int indexed[4] = { 0, 0, 0, 0 };
	Mode mode = MODE_SLOW;
	bool cancel_next_free = false;

	void set_value(int p_value) { value = p_value; }
	int get_value() const { return value; }
	void set_slot(int p_index, int p_value) { indexed[p_index & 3] = p_value; }
	int get_slot(int p_index) const { return indexed[p_index & 3]; }
	void set_mode(Mode p_mode) { mode = p_mode; }
	Mode get_mode() const { return mode; }
	int add(int p_a, int p_b, int p_c) { return p_a + p_b + p_c; }
	String describe(const String &p_prefix, double p_scale) const { return p_prefix + String::num_int64(int64_t(value * p_scale)); }
	static int twice(int p_x) { return p_x * 2; }
	Variant echo(const Variant &p_value) { return p_value; }
	Object *self_object() { return this; }
	Variant sum_all(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		int64_t total = 0;
		for (int i = 0; i < p_argcount; i++) {
			total += int64_t(*p_args[i]);
		}
		return total;
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_value", "value"), &TestBase::set_value);
		ClassDB::bind_method(D_METHOD("get_value"), &TestBase::get_value);
		ClassDB::bind_method(D_METHOD("set_slot", "index", "value"), &TestBase::set_slot);
		ClassDB::bind_method(D_METHOD("get_slot", "index"), &TestBase::get_slot);
		ClassDB::bind_method(D_METHOD("set_mode", "mode"), &TestBase::set_mode);
		ClassDB::bind_method(D_METHOD("get_mode"), &TestBase::get_mode);
		ClassDB::bind_method(D_METHOD("add", "a", "b", "c"), &TestBase::add, DEFVAL(10), DEFVAL(100));
		ClassDB::bind_method(D_METHOD("describe", "prefix", "scale"), &TestBase::describe, DEFVAL(1.0));
		ClassDB::bind_static_method("TestBase", D_METHOD("twice", "x"), &TestBase::twice);
		ClassDB::bind_method(D_METHOD("echo", "value"), &TestBase::echo);
		ClassDB::bind_method(D_METHOD("self_object"), &TestBase::self_object);
		ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "sum_all", &TestBase::sum_all, MethodInfo("sum_all"));

		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ADD_PROPERTYI(PropertyInfo(Variant::INT, "slot_2"), "set_slot", "get_slot", 2);
		ADD_GROUP("Behaviour", "mode_");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "mode", PROPERTY_HINT_ENUM, "Slow,Fast"), "set_mode", "get_mode");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "read_only"), "", "get_value");

		ADD_SIGNAL(MethodInfo("value_changed", PropertyInfo(Variant::INT, "value")));

		BIND_CONSTANT(MAGIC);
		BIND_ENUM_CONSTANT(Mode, MODE_SLOW);
		BIND_ENUM_CONSTANT(Mode, MODE_FAST);
	}

	bool _set(const StringName &p_name, const Variant &p_value) {
		if (p_name == StringName("base_dynamic")) {
			object_test_log().push_back("TestBase::_set");
			value = int(p_value);
			return true;
		}
		return false;
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (p_name == StringName("base_dynamic") || p_name == StringName("shared_dynamic")) {
			object_test_log().push_back("TestBase::_get");
			r_ret = value;
			return true;
		}
		return false;
	}
	void _notification(int p_what) {
		object_test_log().push_back("TestBase:" + std::to_string(p_what));
		if (p_what == NOTIFICATION_PREDELETE && cancel_next_free) {
			cancel_next_free = false;
			cancel_free();
		}
	}

public:
	TestBase() {}
};

class TestDerived : public TestBase {
	KXCLASS(TestDerived, TestBase);

public:
	String name_text;
	void set_name_text(const String &p_text) { name_text = p_text; }
	String get_name_text() const { return name_text; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_name_text", "text"), &TestDerived::set_name_text);
		ClassDB::bind_method(D_METHOD("get_name_text"), &TestDerived::get_name_text);
		ADD_PROPERTY(PropertyInfo(Variant::STRING, "name_text"), "set_name_text", "get_name_text");
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (p_name == StringName("shared_dynamic")) {
			object_test_log().push_back("TestDerived::_get");
			r_ret = "derived";
			return true;
		}
		return false;
	}
	void _notification(int p_what) {
		object_test_log().push_back("TestDerived:" + std::to_string(p_what));
	}

public:
	TestDerived() {}
};

// A class without handlers or members of its own.
class TestLeaf : public TestDerived {
	KXCLASS(TestLeaf, TestDerived);

public:
	TestLeaf() {}
};

class TestAbstract : public Object {
	KXCLASS(TestAbstract, Object);

public:
	TestAbstract() {}
};

class TestInternal : public Object {
	KXCLASS(TestInternal, Object);

public:
	TestInternal() {}
};

class TestResource : public RefCounted {
	KXCLASS(TestResource, RefCounted);

public:
	int payload = 0;
	static inline int destroyed = 0;
	~TestResource() { destroyed++; }
	TestResource() {}
};

class TestOtherRef : public RefCounted {
	KXCLASS(TestOtherRef, RefCounted);

public:
	TestOtherRef() {}
};

// Registers the test classes once per process.
inline void register_object_test_classes() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<TestBase>();
	ClassDB::register_class<TestDerived>();
	ClassDB::register_class<TestLeaf>(true);
	ClassDB::register_abstract_class<TestAbstract>();
	ClassDB::register_internal_class<TestInternal>();
	ClassDB::register_class<TestResource>();
	ClassDB::register_class<TestOtherRef>();
}

// Fixture: error capture with the test classes registered.
class ObjectTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		register_object_test_classes();
		object_test_log().clear();
	}
};

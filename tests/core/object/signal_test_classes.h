#pragma once

// Classes shared by the signal, message queue and undo/redo tests: a receiver
// whose bound methods record what reached them, and a fixture with a main
// message queue.

#include "core/object/message_queue.h"
#include "object_test_classes.h"

#include <atomic>
#include <functional>

// Records calls as "method(arg, arg, ...)" in object_test_log().
class SignalReceiver : public Object {
	KXCLASS(SignalReceiver, Object);

public:
	// What `on_value` does besides recording; set by a test.
	std::function<void(int)> on_value_hook;
	int text_value = 0;

	static std::string args_text(const Variant **p_args, int p_argcount) {
		std::string text;
		for (int i = 0; i < p_argcount; i++) {
			if (i) {
				text += ", ";
			}
			if (p_args[i]->get_type() == Variant::OBJECT) {
				Object *object = p_args[i]->get_validated_object();
				text += object ? std::string("<") + String(object->get_class()).utf8().get_data() + ">" : "<null>";
			} else {
				text += p_args[i]->stringify().utf8().get_data();
			}
		}
		return text;
	}

	void on_value(int p_value) {
		object_test_log().push_back("on_value(" + std::to_string(p_value) + ")");
		if (on_value_hook) {
			on_value_hook(p_value);
		}
	}
	void on_other(int p_value) {
		object_test_log().push_back("on_other(" + std::to_string(p_value) + ")");
	}
	void on_none() {
		object_test_log().push_back("on_none()");
	}
	Variant on_args(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		object_test_log().push_back("on_args(" + args_text(p_args, p_argcount) + ")");
		return Variant();
	}
	void set_text_value(int p_value) {
		text_value = p_value;
		object_test_log().push_back("set_text_value(" + std::to_string(p_value) + ")");
	}
	int get_text_value() const { return text_value; }
	// Counts without logging: safe from several threads.
	std::atomic<int> hits{ 0 };
	void hit(int p_value) { hits.fetch_add(1); }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("on_value", "value"), &SignalReceiver::on_value);
		ClassDB::bind_method(D_METHOD("on_other", "value"), &SignalReceiver::on_other);
		ClassDB::bind_method(D_METHOD("on_none"), &SignalReceiver::on_none);
		ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "on_args", &SignalReceiver::on_args, MethodInfo("on_args"));
		ClassDB::bind_method(D_METHOD("set_text_value", "value"), &SignalReceiver::set_text_value);
		ClassDB::bind_method(D_METHOD("get_text_value"), &SignalReceiver::get_text_value);
		ClassDB::bind_method(D_METHOD("hit", "value"), &SignalReceiver::hit);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "text_value"), "set_text_value", "get_text_value");
		ADD_SIGNAL(MethodInfo("pinged"));
	}
	void _notification(int p_what) {
		if (p_what > NOTIFICATION_PREDELETE_CLEANUP) {
			object_test_log().push_back("notification(" + std::to_string(p_what) + ")");
		}
	}

public:
	SignalReceiver() {}
};

// A reference-counted emitter.
class SignalRefEmitter : public RefCounted {
	KXCLASS(SignalRefEmitter, RefCounted);

protected:
	static void _bind_methods() {
		ADD_SIGNAL(MethodInfo("fired"));
	}

public:
	static inline int destroyed = 0;
	~SignalRefEmitter() { destroyed++; }
	SignalRefEmitter() {}
};

// A custom callable that needs no object, like a static function. It logs its
// calls, or only counts them when given a counter.
class ObjectlessCallable : public CallableCustom {
	std::atomic<int> *counter = nullptr;
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	ObjectlessCallable() {}
	explicit ObjectlessCallable(std::atomic<int> *p_counter) :
			counter(p_counter) {}

	uint32_t hash() const override { return 7; }
	String get_as_text() const override { return "objectless"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (counter) {
			counter->fetch_add(1);
		} else {
			object_test_log().push_back("objectless(" + SignalReceiver::args_text(p_arguments, p_argcount) + ")");
		}
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

inline void register_signal_test_classes() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	register_object_test_classes();
	ClassDB::register_class<SignalReceiver>();
	ClassDB::register_class<SignalRefEmitter>();
}

// Fixture: error capture, the test classes, and a main message queue.
class SignalTest : public ObjectTest {
protected:
	MessageQueue *queue = nullptr;

	void SetUp() override {
		ObjectTest::SetUp();
		register_signal_test_classes();
		queue = memnew(MessageQueue);
	}
	void TearDown() override {
		memdelete(queue);
		ObjectTest::TearDown();
	}

	std::vector<std::string> take_log() {
		std::vector<std::string> log = std::move(object_test_log());
		object_test_log().clear();
		return log;
	}
};

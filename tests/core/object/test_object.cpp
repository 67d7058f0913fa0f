#include "core/object/object_db.h"
#include "object_test_classes.h"

#include <unistd.h>

// ---------------------------------------------------------------------------
// Object database

TEST_F(ObjectTest, IdsCarrySlotValidatorAndReferenceBit) {
	Object *plain = memnew(Object);
	const ObjectID id = plain->get_instance_id();
	EXPECT_FALSE(id.is_ref_counted());
	EXPECT_NE(id.get_validator(), 0u);
	EXPECT_EQ(ObjectDB::get_instance(id), plain);

	Ref<TestResource> ref;
	ref.instantiate();
	EXPECT_TRUE(ref->get_instance_id().is_ref_counted());
	EXPECT_LT(int64_t(ref->get_instance_id()), 0);
	EXPECT_EQ(ObjectDB::get_instance(ref->get_instance_id()), ref.ptr());

	memdelete(plain);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr); // Stale: silently null.
	EXPECT_EQ(ObjectDB::get_instance(ObjectID()), nullptr);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectTest, FreedSlotIsReusedWithTheNextValidator) {
	Object *first = memnew(Object);
	const ObjectID old_id = first->get_instance_id();
	memdelete(first);
	Object *second = memnew(Object);
	const ObjectID new_id = second->get_instance_id();
	EXPECT_EQ(new_id.get_slot(), old_id.get_slot());
	EXPECT_EQ(new_id.get_validator(), old_id.get_validator() + 1);
	EXPECT_EQ(ObjectDB::get_instance(old_id), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(new_id), second);
	memdelete(second);
}

TEST_F(ObjectTest, OutOfRangeSlotReports) {
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(uint64_t((1u << 24) - 1) | (uint64_t(1) << 24))), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_instance", "core/object/object_db.cpp"), "ERROR: Condition \"slot >= slot_max\" is true. Returning: nullptr");
}

TEST_F(ObjectTest, DefaultTextShowsClassAndSignedId) {
	TestBase *object = memnew(TestBase);
	EXPECT_EQ(object->to_string(), "<TestBase#" + String::num_int64(int64_t(object->get_instance_id())) + ">");
	memdelete(object);
	Ref<TestResource> ref;
	ref.instantiate();
	const String text = ref->to_string();
	EXPECT_TRUE(text.begins_with("<TestResource#-")) << text.utf8().get_data();
}

class ObjectLeakDeathTest : public ObjectTest {};

TEST_F(ObjectLeakDeathTest, LeakReportAtExit) {
	auto run = [this](bool p_verbose) {
		os->set_verbose_stdout(p_verbose);
		// Only the objects made here are alive in the child.
		TestBase *leaked = memnew(TestBase);
		TestResource *ref = memnew(TestResource);
		ref->init_ref();
		ref->reference();
		const std::string plain_id = std::to_string(uint64_t(leaked->get_instance_id()));
		const std::string ref_id = std::to_string(uint64_t(ref->get_instance_id()));
		const int live = ObjectDB::get_object_count();
		ObjectDB::cleanup();
		const std::vector<std::string> err = report_lines(take_err());
		const std::string out = take_out();
		bool ok = err.size() == 2 && err[0] == "WARNING: " + std::to_string(live) + " ObjectDB instances were leaked at exit (run with `--verbose` for details).";
		if (p_verbose) {
			ok = ok && out.find("Leaked instance: TestBase:" + plain_id + "\n") != std::string::npos;
			ok = ok && out.find("Leaked instance: TestResource:" + ref_id + " - Reference count: 2\n") != std::string::npos;
			ok = ok && out.find("Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) but not freed (with `free()` or `queue_free()`).\n") != std::string::npos;
		} else {
			ok = ok && out.empty();
		}
		if (!ok) {
			fprintf(stderr, "err: %s\nout: %s\n", err.empty() ? "" : err[0].c_str(), out.c_str());
		}
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(false), ::testing::ExitedWithCode(0), "");
	EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectLeakDeathTest, SingleLeakSaysInstanceWas) {
	auto run = [this]() {
		ObjectDB::cleanup(); // Forget whatever the parent made.
		Object *leaked = memnew(Object);
		(void)leaked;
		ObjectDB::cleanup();
		const std::vector<std::string> err = report_lines(take_err());
		const bool ok = !err.empty() && err[0] == "WARNING: 1 ObjectDB instance was leaked at exit (run with `--verbose` for details).";
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------
// Life cycle and notifications

TEST_F(ObjectTest, NotificationsReachEveryClassInOrder) {
	TestDerived *object = memnew(TestDerived);
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestBase:0", "TestDerived:0" }));
	object_test_log().clear();

	object->notification(77);
	object->notification(78, true);
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestBase:77", "TestDerived:77", "TestDerived:78", "TestBase:78" }));
	object_test_log().clear();

	memdelete(object);
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestDerived:1", "TestBase:1", "TestDerived:3", "TestBase:3" }));
}

TEST_F(ObjectTest, CancelFreeKeepsTheObjectAlive) {
	TestBase *object = memnew(TestBase);
	const ObjectID id = object->get_instance_id();
	object->cancel_next_free = true;
	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), object);
	EXPECT_EQ(object->get_class(), "TestBase"); // Type record still cached.
	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST_F(ObjectTest, ClassQueries) {
	TestLeaf *object = memnew(TestLeaf);
	EXPECT_EQ(object->get_class(), "TestLeaf");
	EXPECT_TRUE(object->is_class("TestBase"));
	EXPECT_TRUE(object->is_class("Object"));
	EXPECT_FALSE(object->is_class("RefCounted"));
	EXPECT_EQ(Object::cast_to<TestBase>(object), object);
	EXPECT_EQ(Object::cast_to<RefCounted>(object), nullptr);
	EXPECT_TRUE(bool(object->call("is_class", "TestDerived")));
	memdelete(object);
}

// ---------------------------------------------------------------------------
// Properties

TEST_F(ObjectTest, PropertiesThroughSettersAndGetters) {
	TestDerived *object = memnew(TestDerived);
	bool valid = false;
	object->set("value", 5, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(object->value, 5);
	EXPECT_EQ(int(object->get("value", &valid)), 5);
	EXPECT_TRUE(valid);

	object->set("name_text", "hello", &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(object->get("name_text")), "hello");

	// Indexed: the index goes before the value.
	object->set("slot_2", 9, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(object->indexed[2], 9);
	EXPECT_EQ(int(object->get("slot_2")), 9);

	// Enumerations pass as integers.
	object->set("mode", 1);
	EXPECT_EQ(object->mode, TestBase::MODE_FAST);

	// No setter: a member, but the write is invalid.
	object->set("read_only", 3, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(object->value, 5);

	// Constants read as their value, enums and unknown names are invalid.
	EXPECT_EQ(int(object->get("MAGIC", &valid)), 42);
	EXPECT_TRUE(valid);
	object->get("Mode", &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(object->get("missing", &valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	object->set("MAGIC", 1, &valid);
	EXPECT_FALSE(valid);
	memdelete(object);
}

TEST_F(ObjectTest, HandlersChainThroughTheClasses) {
	TestDerived *object = memnew(TestDerived);
	object_test_log().clear();
	bool valid = false;
	object->set("base_dynamic", 12, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(object->value, 12);
	// The most-derived class answers a read first.
	EXPECT_EQ(String(object->get("shared_dynamic")), "derived");
	EXPECT_EQ(int(object->get("base_dynamic")), 12);
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestBase::_set", "TestDerived::_get", "TestBase::_get" }));
	memdelete(object);
}

TEST_F(ObjectTest, PropertyListInClassOrder) {
	TestDerived *object = memnew(TestDerived);
	object->set_meta("note", "x");
	List<PropertyInfo> list;
	object->get_property_list(&list);
	std::vector<std::string> names;
	for (const PropertyInfo &info : list) {
		names.push_back(std::string(info.name.utf8().get_data()) + "/" + std::to_string(info.usage));
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "TestBase/128", "value/6", "slot_2/6", "Behaviour/64", "mode/6", "read_only/6", "TestDerived/128", "name_text/6", "script/1048590", "metadata/note/6" }));
	memdelete(object);
}

// ---------------------------------------------------------------------------
// Metadata

TEST_F(ObjectTest, Metadata) {
	Object *object = memnew(Object);
	object->set_meta("speed", 3);
	object->set_meta("_hidden", "h");
	EXPECT_TRUE(object->has_meta("speed"));
	EXPECT_EQ(int(object->get("metadata/speed")), 3);
	bool valid = false;
	object->set("metadata/speed", 4, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(object->get_meta("speed")), 4);
	List<StringName> names;
	object->get_meta_list(&names);
	ASSERT_EQ(names.size(), 2);
	EXPECT_EQ(names.front()->get(), StringName("speed"));

	object->set_meta("speed", Variant()); // Nil removes.
	EXPECT_FALSE(object->has_meta("speed"));
	object->get("metadata/speed", &valid);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(take_err().empty());

	object->set_meta("9lives", 1);
	EXPECT_FALSE(object->has_meta("9lives"));
	EXPECT_EQ(single_report(take_err(), "set_meta", "core/object/object.cpp"), "ERROR: Invalid metadata identifier: '9lives'.");

	EXPECT_EQ(int(object->get_meta("absent", 7)), 7);
	EXPECT_EQ(object->get_meta("absent").get_type(), Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "get_meta", "core/object/object.cpp"), "ERROR: The object does not have any 'meta' values with the key 'absent'.");
	memdelete(object);
}

// ---------------------------------------------------------------------------
// Calls by name

TEST_F(ObjectTest, CallsByNameWithDefaults) {
	TestBase *object = memnew(TestBase);
	object->value = 3;
	EXPECT_EQ(int(object->call("add", 1)), 111);
	EXPECT_EQ(int(object->call("add", 1, 2)), 103);
	EXPECT_EQ(int(object->call("add", 1, 2, 3)), 6);
	EXPECT_EQ(String(object->call("describe", "v=")), "v=3");
	EXPECT_EQ(String(object->call("describe", "v=", 2)), "v=6"); // int converts to float.
	EXPECT_EQ(int(object->call("twice", 21)), 42);
	EXPECT_EQ(int(object->call("sum_all", 1, 2, 3, 4)), 10);
	EXPECT_EQ(object->call("self_object").get_validated_object(), object);
	EXPECT_EQ(String(object->call("echo", "same")), "same");
	// The bound "call" takes the method name first.
	EXPECT_EQ(int(object->call("call", "add", 1, 1, 1)), 3);
	EXPECT_EQ(int(object->call("call", StringName("twice"), 4)), 8);
	EXPECT_TRUE(object->has_method("add"));
	EXPECT_TRUE(object->has_method("free"));
	EXPECT_FALSE(object->has_method("nothing"));
	bool valid = false;
	EXPECT_EQ(object->get_method_argument_count("add", &valid), 3);
	EXPECT_TRUE(valid);
	object->get_method_argument_count("nothing", &valid);
	EXPECT_FALSE(valid);
	memdelete(object);
}

TEST_F(ObjectTest, CallErrorsAndTheirTexts) {
	TestBase *object = memnew(TestBase);
	struct Case {
		const char *method;
		Array args;
		Callable::CallError::Error error;
		const char *text;
	};
	const Case cases[] = {
		{ "nothing", Array(), Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND, "'TestBase::nothing': Method not found" },
		{ "add", Array(), Callable::CallError::CALL_ERROR_TOO_FEW_ARGS, "'TestBase::add': Method expected 1 argument(s), but called with 0" },
		{ "add", Array({ 1, 2, 3, 4 }), Callable::CallError::CALL_ERROR_TOO_MANY_ARGS, "'TestBase::add': Method expected 3 argument(s), but called with 4" },
		{ "add", Array({ 1, "two" }), Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, "'TestBase::add': Cannot convert argument 2 from String to int" },
		{ "call", Array(), Callable::CallError::CALL_ERROR_TOO_FEW_ARGS, "'TestBase::call': Method expected 1 argument(s), but called with 0" },
		{ "call", Array({ 5 }), Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, "'TestBase::call': Cannot convert argument 1 from int to StringName" },
	};
	for (const Case &c : cases) {
		std::vector<const Variant *> argptrs;
		for (int i = 0; i < c.args.size(); i++) {
			argptrs.push_back(&c.args[i]);
		}
		Callable::CallError error;
		object->call_method(c.method, argptrs.data(), int(argptrs.size()), error);
		EXPECT_EQ(error.error, c.error) << c.text;
		EXPECT_EQ(Variant::get_call_error_text(object, c.method, argptrs.data(), int(argptrs.size()), error), c.text);
	}
	Callable::CallError ok;
	EXPECT_EQ(Variant::get_call_error_text(object, "add", nullptr, 0, ok), "Call OK");
	Callable::CallError null_error;
	null_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
	EXPECT_EQ(Variant::get_call_error_text(nullptr, "foo", nullptr, 0, null_error), "'foo': Instance is null");

	// callv reports what failed.
	EXPECT_EQ(object->callv("add", Array()).get_type(), Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "callv", "core/object/object.cpp"), "ERROR: Error calling method from 'callv': 'TestBase::add': Method expected 1 argument(s), but called with 0.");
	EXPECT_EQ(int(object->callv("add", Array({ 1, 2 }))), 103);
	memdelete(object);
}

TEST_F(ObjectTest, ConstCallsRefuseMutatingMethods) {
	TestBase *object = memnew(TestBase);
	object->value = 8;
	Callable::CallError error;
	EXPECT_EQ(int(object->call_method_const("get_value", nullptr, 0, error)), 8);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	const Variant arg = 1;
	const Variant *args[] = { &arg };
	object->call_method_const("set_value", args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CONST_INSTANCE);
	object->call_method_const("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CONST_INSTANCE);
	memdelete(object);
}

TEST_F(ObjectTest, FreeByName) {
	TestBase *object = memnew(TestBase);
	const ObjectID id = object->get_instance_id();
	Callable::CallError error;
	object->call_method("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);

	// A reference-counted object held by references is not freed under them.
	Ref<TestResource> ref;
	ref.instantiate();
	ref->call_method("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(single_report(take_err(), "call_method", "core/object/object.cpp"), "ERROR: Can't free a RefCounted object while references to it are held.");
	EXPECT_EQ(ref->get_reference_count(), 1);
	EXPECT_EQ(ObjectDB::get_instance(ref->get_instance_id()), ref.ptr());

	// One that nobody took over may go.
	TestResource *loose = memnew(TestResource);
	const ObjectID loose_id = loose->get_instance_id();
	loose->call_method("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ObjectDB::get_instance(loose_id), nullptr);
}

TEST_F(ObjectTest, TranslationWithoutServer) {
	Object *object = memnew(Object);
	EXPECT_TRUE(object->can_translate_messages());
	EXPECT_EQ(object->tr("Hello"), "Hello");
	EXPECT_EQ(object->tr_n("apple", "apples", 0), "apples");
	EXPECT_EQ(object->tr_n("apple", "apples", 1), "apple");
	EXPECT_EQ(object->tr_n("apple", "apples", 2), "apples");
	memdelete(object);
}

TEST_F(ObjectTest, VariantsNameObjectsById) {
	TestBase *object = memnew(TestBase);
	Variant value = object;
	EXPECT_EQ(value.get_type(), Variant::OBJECT);
	EXPECT_EQ(value.get_validated_object(), object);
	EXPECT_EQ(value.stringify(), object->to_string());
	memdelete(object);
	EXPECT_EQ(value.get_validated_object(), nullptr);
	EXPECT_EQ(value.stringify(), "<Freed Object>");
	EXPECT_EQ(Variant((Object *)nullptr).stringify(), "<Object#null>");
}

TEST_F(ObjectTest, PropertyPathsReachMembersOfPropertyValues) {
	Object *object = memnew(Object);
	object->set_meta("spot", Vector2(1, 2));
	const Vector<StringName> path = { StringName("metadata/spot"), StringName("x") };
	object->set_indexed(path, 5);
	EXPECT_EQ(Vector2(object->get_meta("spot")), Vector2(5, 2));
	bool valid = false;
	EXPECT_EQ(float(object->get_indexed(path, &valid)), 5.0f);
	EXPECT_TRUE(valid);

	// A missing member stops before anything is written.
	const Vector<StringName> bad = { StringName("metadata/spot"), StringName("nope") };
	object->set_indexed(bad, 9);
	EXPECT_EQ(Vector2(object->get_meta("spot")), Vector2(5, 2));
	EXPECT_TRUE(object->get_indexed(bad, &valid).get_type() == Variant::NIL);
	EXPECT_FALSE(valid);
	object->get_indexed(Vector<StringName>(), &valid);
	EXPECT_FALSE(valid);

	object->call("set_indexed", NodePath("metadata/spot:y"), 7);
	EXPECT_EQ(float(object->call("get_indexed", NodePath("metadata/spot:y"))), 7.0f);
	memdelete(object);
	EXPECT_TRUE(take_err().empty());
}

#include "test_script_support.h"

#include "core/object/object_db.h"

// ---------------------------------------------------------------------------
// An object with a script attached

TEST_F(ScriptTest, ScriptInstanceAnswersFirstForPropertiesAndCalls) {
	script->export_property("speed", 5);
	script->add_method("add", 2, [](Object *, const Variant **p_args) { return Variant(int64_t(*p_args[0]) + int64_t(*p_args[1]) + 1000); });
	TestBase *object = memnew(TestBase);
	object->set_script(Variant(script));
	ASSERT_NE(object->get_script_instance(), nullptr);
	EXPECT_EQ(Object::cast_to<TestScript>(object->get_script().get_validated_object()), script.ptr());
	EXPECT_TRUE(object->get("script").get_validated_object() == script.ptr());

	bool valid = false;
	object->set("speed", 9, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(object->get("speed", &valid)), 9);
	EXPECT_TRUE(valid);
	// Names the script does not declare reach the class.
	object->set("value", 3, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(object->value, 3);

	// The script's method hides the class's one of the same name; a method
	// the script lacks falls through to the class.
	EXPECT_EQ(int(object->call("add", 1, 2)), 1003);
	EXPECT_EQ(int(object->call("get_value")), 3);
	EXPECT_TRUE(object->has_method("add"));
	EXPECT_EQ(object->get_method_argument_count("add"), 2);
	EXPECT_EQ(object->get_method_argument_count("echo"), 1);
	// A script error other than "not found" stands.
	Callable::CallError error;
	const Variant one = 1;
	const Variant *args[] = { &one };
	object->call_method("add", args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);

	EXPECT_TRUE(object->property_can_revert("speed"));
	EXPECT_EQ(int(object->property_get_revert("speed")), 5);

	List<PropertyInfo> properties;
	object->get_property_list(&properties);
	std::vector<std::string> tail;
	for (const PropertyInfo &info : properties) {
		tail.push_back(info.name.utf8().get_data());
	}
	ASSERT_GE(tail.size(), 2u);
	EXPECT_EQ(tail[tail.size() - 2], "script");
	EXPECT_EQ(tail.back(), "speed");

	List<MethodInfo> methods;
	object->get_method_list(&methods);
	EXPECT_EQ(methods.back()->get().name, "add");
	memdelete(object);
}

TEST_F(ScriptTest, NotificationsReachTheScriptLastForwardAndFirstReversed) {
	TestDerived *object = memnew(TestDerived);
	object->set_script(Variant(script));
	object_test_log().clear();
	object->notification(7);
	object->notification(8, true);
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestBase:7", "TestDerived:7", "script:7", "script:8:reversed", "TestDerived:8", "TestBase:8" }));
	object_test_log().clear();
	// Pre-delete reaches the script first, then the instance goes.
	memdelete(object);
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "script:1:reversed", "TestDerived:1", "TestBase:1", "script:3:reversed", "TestDerived:3", "TestBase:3" }));
}

TEST_F(ScriptTest, SettingAScriptEmitsAndRefusesWhatIsNotAScript) {
	Object *object = memnew(Object);
	std::vector<std::string> seen;
	object->connect("property_list_changed", script_test_callable([&seen](const Variant **, int) { seen.push_back("property_list_changed"); }));
	object->connect("script_changed", script_test_callable([&seen](const Variant **, int) { seen.push_back("script_changed"); }));
	object->set_script(Variant(script));
	EXPECT_EQ(seen, (std::vector<std::string>{ "property_list_changed", "script_changed" }));
	// The same script again changes nothing.
	object->set_script(Variant(script));
	EXPECT_EQ(seen.size(), 2u);

	Ref<TestResource> not_a_script;
	not_a_script.instantiate();
	object->set_script(Variant(not_a_script));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Cannot set object script. Parameter should be null or a reference to a valid script.");
	Ref<TestScript> abstract;
	abstract.instantiate();
	abstract->abstract = true;
	abstract->set_path("res://abstract.ts");
	object->set_script(Variant(abstract));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Cannot set object script. Script 'res://abstract.ts' should not be abstract.");
	EXPECT_TRUE(object->get_script().get_validated_object() == script.ptr());

	// A script that cannot make instances leaves none.
	Ref<TestScript> idle;
	idle.instantiate();
	idle->instantiable = false;
	object->set_script(Variant(idle));
	EXPECT_EQ(object->get_script_instance(), nullptr);
	EXPECT_EQ(object->get_script().get_type(), Variant::NIL);
	EXPECT_EQ(seen.size(), 4u);
	object->set("script", Variant(script));
	EXPECT_NE(object->get_script_instance(), nullptr);
	object->set_script(Variant());
	EXPECT_EQ(object->get_script_instance(), nullptr);
	memdelete(object);
}

TEST_F(ScriptTest, ScriptSignalsAreSignalsOfTheObject) {
	script->signals.push_back(MethodInfo("hit", PropertyInfo(Variant::INT, "damage")));
	TestBase *object = memnew(TestBase);
	EXPECT_FALSE(object->has_signal("hit"));
	object->set_script(Variant(script));
	EXPECT_TRUE(object->has_signal("hit"));
	List<MethodInfo> signals;
	object->get_signal_list(&signals);
	EXPECT_EQ(signals.front()->get().name, "hit");

	int damage = 0;
	const Callable on_hit = script_test_callable([&damage](const Variant **p_args, int) { damage = int(*p_args[0]); });
	EXPECT_EQ(object->connect("hit", on_hit), OK);
	object->emit_signal("hit", 12);
	EXPECT_EQ(damage, 12);
	object->disconnect("hit", on_hit);
	// A script signal keeps its entry without connections.
	EXPECT_FALSE(object->has_connections("hit"));
	EXPECT_EQ(take_err(), "");
	memdelete(object);
}

TEST_F(ScriptTest, ToStringAndReferenceHooks) {
	TestResource *object = memnew(TestResource);
	object->set_script(Variant(script));
	TestScriptInstance *instance = static_cast<TestScriptInstance *>(object->get_script_instance());
	EXPECT_EQ(object->to_string().begins_with("<TestResource#"), true);
	instance->text = "scripted";
	EXPECT_EQ(object->to_string(), "scripted");

	// From one reference to two, and back.
	EXPECT_TRUE(object->reference());
	EXPECT_EQ(instance->increments, 1);
	EXPECT_FALSE(object->unreference());
	EXPECT_EQ(instance->decrements, 1);
	// The script keeps the object alive at zero references.
	instance->keep_alive = true;
	EXPECT_FALSE(object->unreference());
	EXPECT_EQ(object->get_reference_count(), 0);
	EXPECT_EQ(instance->decrements, 2);
	memdelete(object);
}

TEST_F(ScriptTest, AnInstanceWithoutReferenceHooksIsNeverAsked) {
	script->refcount_hooks = false;
	TestResource *object = memnew(TestResource);
	object->set_script(Variant(script));
	TestScriptInstance *instance = static_cast<TestScriptInstance *>(object->get_script_instance());
	ASSERT_FALSE(instance->has_refcount_hooks());
	// Its answer would keep the object alive; the last release frees it anyway.
	instance->keep_alive = true;
	EXPECT_TRUE(object->reference());
	EXPECT_FALSE(object->unreference());
	EXPECT_EQ(object->get_reference_count(), 1);
	EXPECT_TRUE(object->unreference());
	EXPECT_EQ(instance->increments, 0);
	EXPECT_EQ(instance->decrements, 0);
	memdelete(object);
}

TEST_F(ScriptTest, ScriptObjectsAnswerForTheirStaticMethodsAndBases) {
	Ref<TestScript> base;
	base.instantiate();
	base->add_method("inherited", 3, [](Object *, const Variant **) { return Variant(); });
	script->base = base;
	// Script::has_method answers for instance methods; the object's form
	// also knows the script's static ones.
	EXPECT_TRUE(static_cast<Object *>(script.ptr())->has_method("make"));
	EXPECT_FALSE(script->has_method("make"));
	bool valid = false;
	EXPECT_EQ(script->get_method_argument_count("inherited", &valid), 3);
	EXPECT_TRUE(valid);
	EXPECT_EQ(script->get_method_argument_count("nothing", &valid), 0);
	EXPECT_FALSE(valid);
	// The class-identity bit: property lists show "script" without the editor bit.
	EXPECT_NE(script->get_object_flags() & Object::FLAG_SCRIPT, 0u);
	EXPECT_EQ(script->get_save_class(), "Script");
}

TEST_F(ScriptTest, ScriptMethodsRegisteredForScripts) {
	script->export_property("speed", 5);
	script->constants["LIMIT"] = 10;
	Dictionary config;
	config["mode"] = 1;
	script->rpc_config = config;
	TestBase *object = memnew(TestBase);
	object->set_script(Variant(script));

	EXPECT_TRUE(bool(script->call("instance_has", object)));
	EXPECT_FALSE(bool(script->call("instance_has", Variant())));
	const Array properties = script->call("get_script_property_list");
	ASSERT_EQ(properties.size(), 1);
	EXPECT_EQ(String(Dictionary(properties[0])["name"]), "speed");
	const Dictionary constants = script->call("get_script_constant_map");
	EXPECT_EQ(constants.size(), 1);
	EXPECT_EQ(int(constants[StringName("LIMIT")]), 10);
	EXPECT_EQ(int(script->call("get_property_default_value", StringName("speed"))), 5);
	EXPECT_EQ(script->call("get_property_default_value", StringName("none")).get_type(), Variant::NIL);
	// A deep copy: changing it leaves the script's configuration alone.
	Dictionary copy = script->call("get_rpc_config");
	copy["mode"] = 2;
	EXPECT_EQ(int(Dictionary(script->rpc_config)["mode"]), 1);
	memdelete(object);
}

// ---------------------------------------------------------------------------
// Placeholder instances

class PlaceholderTest : public ScriptTest {
protected:
	TestBase *owner = nullptr;
	PlaceHolderScriptInstance *placeholder = nullptr;

	void SetUp() override {
		ScriptTest::SetUp();
		script->export_property("speed", 5);
		script->constants["LIMIT"] = 10;
		script->placeholders = true;
		script->add_method("run", 0, [](Object *, const Variant **) { return Variant(1); });
		owner = memnew(TestBase);
		owner->set_script(Variant(script));
		placeholder = static_cast<PlaceHolderScriptInstance *>(owner->get_script_instance());
		List<PropertyInfo> list;
		script->get_script_property_list(&list);
		placeholder->update(list, script->defaults);
	}
	void TearDown() override {
		memdelete(owner);
		ScriptTest::TearDown();
	}
	Variant read(const char *p_name, bool *r_handled) {
		Variant value;
		*r_handled = placeholder->get(p_name, value);
		return value;
	}
};

TEST_F(PlaceholderTest, KeepsOnlyValuesThatDifferFromTheDefaults) {
	ASSERT_TRUE(placeholder->is_placeholder());
	bool handled = false;
	EXPECT_EQ(int(read("speed", &handled)), 5);
	EXPECT_TRUE(handled);
	bool valid = false;
	placeholder->get_property_type("speed", &valid);
	EXPECT_FALSE(valid); // Nothing stored: the default is not a stored value.

	EXPECT_TRUE(placeholder->set("speed", 5));
	placeholder->get_property_type("speed", &valid);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(placeholder->set("speed", 7));
	EXPECT_EQ(placeholder->get_property_type("speed", &valid), Variant::INT);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(read("speed", &handled)), 7);
	// Back to the default: the stored value goes.
	EXPECT_TRUE(placeholder->set("speed", 5));
	placeholder->get_property_type("speed", &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(int(read("speed", &handled)), 5);

	// No default and nothing held: not handled, so the object's own handling applies.
	EXPECT_FALSE(placeholder->set("unknown", 1));
	read("unknown", &handled);
	EXPECT_FALSE(handled);
	EXPECT_EQ(int(read("LIMIT", &handled)), 10);
	EXPECT_EQ(placeholder->get_property_type("LIMIT"), Variant::INT);
	// Through the owner.
	owner->set("speed", 8);
	EXPECT_EQ(int(owner->get("speed")), 8);
}

TEST_F(PlaceholderTest, RefusesCallsButKnowsTheScriptsMethods) {
	Callable::CallError error;
	EXPECT_EQ(placeholder->callp("run", nullptr, 0, error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	placeholder->call_const("run", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_TRUE(placeholder->has_method("run"));
	bool valid = true;
	EXPECT_EQ(placeholder->get_method_argument_count("run", &valid), 0);
	EXPECT_FALSE(valid);
	List<MethodInfo> methods;
	placeholder->get_method_list(&methods);
	EXPECT_EQ(methods.size(), 1);
	// The owner's own methods still run.
	EXPECT_EQ(int(owner->call("add", 1, 2, 3)), 6);

	// A base script's methods count too.
	Ref<TestScript> base;
	base.instantiate();
	base->add_method("inherited", 0, [](Object *, const Variant **) { return Variant(); });
	script->base = base;
	EXPECT_TRUE(placeholder->has_method("inherited"));
	EXPECT_FALSE(placeholder->property_can_revert("speed"));
	Variant untouched = 3;
	EXPECT_FALSE(placeholder->property_get_revert("speed", untouched));
	EXPECT_EQ(int(untouched), 3);
	// The configuration is never asked for.
	script->rpc_config = 1;
	EXPECT_EQ(placeholder->get_rpc_config().get_type(), Variant::NIL);
	EXPECT_EQ(placeholder->get_language(), nullptr);
	EXPECT_EQ(placeholder->get_owner(), owner);
}

TEST_F(PlaceholderTest, FallbackModeKeepsWhatTheOwnerIsGiven) {
	placeholder->set("speed", 7);
	script->fallback = true;
	EXPECT_FALSE(placeholder->set("speed", 8));
	EXPECT_FALSE(placeholder->has_method("run"));
	List<MethodInfo> methods;
	placeholder->get_method_list(&methods);
	EXPECT_EQ(methods.size(), 0);
	bool handled = false;
	EXPECT_EQ(int(read("speed", &handled)), 7);
	EXPECT_TRUE(handled);
	placeholder->set("speed", 5); // Refused: the stored value stays.

	// Fallback writes store and list the value, yet never report it handled.
	TestBase *node_like = memnew(TestBase);
	bool valid = true;
	placeholder->property_set_fallback("extra", 4, &valid);
	EXPECT_FALSE(valid);
	placeholder->property_set_fallback("extra", 6, &valid);
	placeholder->property_set_fallback("target", Variant(node_like), &valid);
	EXPECT_EQ(int(placeholder->property_get_fallback("extra", &valid)), 6);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(placeholder->property_get_fallback("LIMIT", &valid)), 10);
	placeholder->property_get_fallback("missing", &valid);
	EXPECT_FALSE(valid);
	List<PropertyInfo> list;
	placeholder->get_property_list(&list);
	std::vector<std::string> entries;
	for (const PropertyInfo &info : list) {
		entries.push_back(std::string(info.name.utf8().get_data()) + "/" + std::to_string(info.type) + "/" + std::to_string(info.hint) + "/" + std::to_string(info.usage));
	}
	EXPECT_EQ(entries, (std::vector<std::string>{ "speed/2/0/4102", "extra/2/0/4098", "target/24/0/4098" }));
	// Without fallback mode nothing is stored and nothing answers.
	script->fallback = false;
	placeholder->property_set_fallback("other", 1, &valid);
	EXPECT_FALSE(valid);
	placeholder->property_get_fallback("extra", &valid);
	EXPECT_FALSE(valid);
	memdelete(node_like);
}

TEST_F(PlaceholderTest, UpdateRefreshesValuesAndTellsTheOwner) {
	int changes = 0;
	owner->connect("property_list_changed", script_test_callable([&changes](const Variant **, int) { changes++; }));
	placeholder->set("speed", 7);
	script->export_property("name", "a");
	List<PropertyInfo> list;
	list.push_back(PropertyInfo(Variant::NIL, "Group", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_GROUP));
	// "speed" is now a String: the held int gives way to the new default.
	list.push_back(PropertyInfo(Variant::STRING, "speed"));
	HashMap<StringName, Variant> values;
	values["speed"] = "fast";
	script->defaults["speed"] = "slow";
	script->constants["LIMIT"] = 20;
	placeholder->update(list, values);
	bool handled = false;
	EXPECT_EQ(String(read("speed", &handled)), "fast");
	EXPECT_EQ(int(read("LIMIT", &handled)), 20);
	EXPECT_EQ(changes, 1);
	List<PropertyInfo> shown;
	placeholder->get_property_list(&shown);
	EXPECT_EQ(shown.size(), 2);

	// A value equal to its default and a property dropped from the list go.
	values["speed"] = "slow";
	placeholder->set("speed", "slower");
	List<PropertyInfo> without;
	placeholder->update(without, values);
	bool valid = true;
	placeholder->get_property_type("speed", &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(changes, 2);

	// A placeholder that is not the owner's instance emits nothing.
	PlaceHolderScriptInstance *other = script->placeholder_instance_create(owner);
	other->update(list, values);
	EXPECT_EQ(changes, 2);
	const int erased = script->placeholders_erased;
	memdelete(other);
	EXPECT_EQ(script->placeholders_erased, erased + 1);
}

TEST_F(ScriptTest, BasePropertyStateListsStoredProperties) {
	script->export_property("speed", 5);
	script->properties.push_back(PropertyInfo(Variant::INT, "shown_only", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR));
	script->export_property("name", "x");
	TestBase *object = memnew(TestBase);
	object->set_script(Variant(script));
	List<Pair<StringName, Variant>> state;
	object->get_script_instance()->get_property_state(state);
	ASSERT_EQ(state.size(), 2);
	EXPECT_EQ(String(state.front()->get().first), "speed");
	EXPECT_EQ(String(state.back()->get().second), "x");
	memdelete(object);
}

TEST_F(ScriptTest, FreeByNameDeletesTheObjectEvenWhenTheScriptDefinesFree) {
	int script_free_calls = 0;
	script->add_method("free", 0, [&](Object *, const Variant **) {
		script_free_calls++;
		return Variant();
	});
	TestBase *object = memnew(TestBase);
	object->set_script(Variant(script));
	const ObjectID id = object->get_instance_id();
	EXPECT_TRUE(object->has_method("free"));
	Callable::CallError error;
	const Variant result = object->call_method("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_EQ(script_free_calls, 0);
}

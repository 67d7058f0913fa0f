// Overridable method calls and the script extension: script instance first,
// then the native extension through the per-object resolution word, else the
// default with a one-time error for required methods.
//
// The once flags are process-wide, so each method whose missing-method error
// a test checks is used by that test alone.

#include "core/object/script_language_extension.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <map>
#include <string>
#include <vector>

namespace {

const char *const SCRIPT_EXTENSION_FILE = "core/object/script_language_extension.h";

// A script instance that answers the methods it has been given.
class AnsweringInstance : public ScriptInstance {
public:
	std::map<std::string, Variant> answers;
	std::vector<std::string> calls;
	std::vector<Variant> arguments;

	bool set(const StringName &p_name, const Variant &p_value) override { return false; }
	bool get(const StringName &p_name, Variant &r_ret) const override { return false; }
	void get_property_list(List<PropertyInfo> *p_properties) const override {}
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid) const override { return Variant::NIL; }
	void validate_property(PropertyInfo &p_property) const override {}
	bool property_can_revert(const StringName &p_name) const override { return false; }
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override { return false; }
	Object *get_owner() override { return nullptr; }
	void get_method_list(List<MethodInfo> *p_list) const override {}
	bool has_method(const StringName &p_method) const override { return answers.count(String(p_method).utf8().get_data()) > 0; }
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid) const override { return 0; }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		const std::string name = String(p_method).utf8().get_data();
		calls.push_back(name);
		for (int i = 0; i < p_argcount; i++) {
			arguments.push_back(*p_args[i]);
		}
		auto it = answers.find(name);
		if (it == answers.end()) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return it->second;
	}
	void notification(int p_notification, bool p_reversed) override {}
	Ref<Script> get_script() const override { return Ref<Script>(); }
	bool is_placeholder() const override { return false; }
	ScriptLanguage *get_language() override { return nullptr; }
};

// A native extension class: implementations by name, with a record of the
// lookups made and the hashes presented.
struct FakeExtensionClass {
	static std::vector<std::string> lookups;
	static std::map<std::string, uint32_t> hashes;
	static std::map<std::string, KXExtensionClassCallVirtual> functions;

	static KXExtensionClassCallVirtual get_virtual2(void *p_class_userdata, KXExtensionConstStringNamePtr p_name, uint32_t p_hash) {
		const std::string name = String(*static_cast<const StringName *>(p_name)).utf8().get_data();
		lookups.push_back(name);
		hashes[name] = p_hash;
		auto it = functions.find(name);
		return it == functions.end() ? nullptr : it->second;
	}
};
std::vector<std::string> FakeExtensionClass::lookups;
std::map<std::string, uint32_t> FakeExtensionClass::hashes;
std::map<std::string, KXExtensionClassCallVirtual> FakeExtensionClass::functions;

class ScriptExtensionTest : public CaptureTest {
protected:
	ObjectKXExtension extension_class;

	void SetUp() override {
		CaptureTest::SetUp();
		extension_class.get_virtual2 = &FakeExtensionClass::get_virtual2;
		FakeExtensionClass::lookups.clear();
		FakeExtensionClass::hashes.clear();
		FakeExtensionClass::functions.clear();
	}

	Ref<ScriptExtension> make_script() {
		Ref<ScriptExtension> script;
		script.instantiate();
		return script;
	}
	AnsweringInstance *attach_instance(const Ref<ScriptExtension> &p_script) {
		AnsweringInstance *instance = memnew(AnsweringInstance);
		p_script->set_script_instance(instance);
		return instance;
	}
	void attach_extension(const Ref<ScriptExtension> &p_script, void *p_instance = nullptr) {
		p_script->set_extension(&extension_class, p_instance);
	}
	std::string missing_report(const char *p_method) {
		return single_report(take_err(), (std::string("_kxvirtual_") + p_method + "_call").c_str(), SCRIPT_EXTENSION_FILE);
	}
};

TEST_F(ScriptExtensionTest, NobodyImplementsGivesDefaultsAndOneErrorPerMethod) {
	Ref<ScriptExtension> script = make_script();
	EXPECT_FALSE(script->can_instantiate());
	EXPECT_EQ(missing_report("_can_instantiate"), "ERROR: Required virtual method ScriptExtension::_can_instantiate must be overridden before calling.");
	EXPECT_FALSE(make_script()->can_instantiate());
	EXPECT_EQ(take_err(), "");

	// Optional methods report nothing.
	EXPECT_FALSE(script->is_abstract());
	script->placeholder_erased(nullptr);
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(script->reload(true), OK);
	EXPECT_EQ(missing_report("_reload"), "ERROR: Required virtual method ScriptExtension::_reload must be overridden before calling.");

	List<MethodInfo> signals;
	signals.push_back(MethodInfo("kept"));
	script->get_script_signal_list(&signals);
	ASSERT_EQ(signals.size(), 1);
	EXPECT_EQ(signals.front()->get().name, "kept");
	take_err();
}

TEST_F(ScriptExtensionTest, ScriptAnswersAreConverted) {
	Ref<ScriptExtension> script = make_script();
	AnsweringInstance *instance = attach_instance(script);
	struct Case {
		const char *method;
		Variant answer;
	};
	instance->answers["_is_tool"] = "yes";
	instance->answers["_is_valid"] = "";
	instance->answers["_get_source_code"] = 42;
	instance->answers["_get_global_name"] = "Named";
	instance->answers["_get_instance_base_type"] = 3;
	instance->answers["_get_method_info"] = 5;
	Array members_answer;
	members_answer.push_back("a");
	members_answer.push_back("b");
	members_answer.push_back("a");
	instance->answers["_get_members"] = members_answer;
	instance->answers["_get_member_line"] = 12.7;
	EXPECT_TRUE(script->is_tool());
	EXPECT_FALSE(script->is_valid());
	EXPECT_EQ(script->get_source_code(), "42");
	EXPECT_EQ(script->get_global_name(), StringName("Named"));
	EXPECT_EQ(script->get_instance_base_type(), StringName());
	EXPECT_EQ(script->get_method_info("m").name, "");
	EXPECT_EQ(script->get_member_line("m"), 12);
	HashSet<StringName> members;
	script->get_members(&members);
	EXPECT_EQ(members.size(), 2);
	EXPECT_TRUE(members.has("a") && members.has("b"));

	// A String argument reaches the script as a String Variant.
	script->set_source_code("text");
	ASSERT_FALSE(instance->arguments.empty());
	EXPECT_EQ(instance->arguments.back().get_type(), Variant::STRING);
	take_err();
}

TEST_F(ScriptExtensionTest, ScriptInstanceAnswersBeforeTheExtensionAndFailedCallsFallThrough) {
	FakeExtensionClass::functions["_has_source_code"] = [](void *p_instance, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret) {
		*static_cast<uint8_t *>(r_ret) = 1;
	};
	FakeExtensionClass::functions["_has_static_method"] = [](void *p_instance, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret) {
		const StringName &name = *static_cast<const StringName *>(p_args[0]);
		*static_cast<uint8_t *>(r_ret) = name == StringName("static_one") ? 1 : 0;
	};
	Ref<ScriptExtension> script = make_script();
	AnsweringInstance *instance = attach_instance(script);
	attach_extension(script);

	instance->answers["_has_source_code"] = false;
	EXPECT_FALSE(script->has_source_code());
	// The script answered: the extension is never looked up.
	EXPECT_TRUE(FakeExtensionClass::lookups.empty());

	// The script lacks the method: the extension answers, looked up once.
	EXPECT_TRUE(script->has_static_method("static_one"));
	EXPECT_FALSE(script->has_static_method("other"));
	EXPECT_EQ(FakeExtensionClass::lookups, std::vector<std::string>({ "_has_static_method" }));
	EXPECT_EQ(take_err(), "");
}

TEST_F(ScriptExtensionTest, ResolutionWordsAreFilledOncePerObjectAndAbsenceIsKept) {
	FakeExtensionClass::functions["_get_rpc_config"] = [](void *p_instance, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret) {
		*static_cast<Variant *>(r_ret) = *static_cast<int *>(p_instance);
	};
	int first_data = 1;
	int second_data = 2;
	Ref<ScriptExtension> first = make_script();
	Ref<ScriptExtension> second = make_script();
	attach_extension(first, &first_data);
	attach_extension(second, &second_data);

	EXPECT_EQ(first->get_rpc_config(), Variant(1));
	EXPECT_EQ(first->get_rpc_config(), Variant(1));
	EXPECT_EQ(second->get_rpc_config(), Variant(2));
	// A lookup that finds nothing is not repeated on that object.
	EXPECT_FALSE(first->is_placeholder_fallback_enabled());
	EXPECT_FALSE(first->is_placeholder_fallback_enabled());
	EXPECT_EQ(FakeExtensionClass::lookups, std::vector<std::string>({ "_get_rpc_config", "_get_rpc_config", "_is_placeholder_fallback_enabled" }));
	EXPECT_EQ(missing_report("_is_placeholder_fallback_enabled"), "ERROR: Required virtual method ScriptExtension::_is_placeholder_fallback_enabled must be overridden before calling.");

	// The presented hash tells signatures apart by const-ness and types.
	EXPECT_NE(FakeExtensionClass::hashes["_get_rpc_config"], FakeExtensionClass::hashes["_is_placeholder_fallback_enabled"]);
}

TEST_F(ScriptExtensionTest, CallDataGoesThroughTheVirtualCallFunction) {
	static std::vector<std::string> called;
	called.clear();
	extension_class.get_virtual2 = nullptr;
	extension_class.get_virtual_call_data2 = [](void *p_class_userdata, KXExtensionConstStringNamePtr p_name, uint32_t p_hash) -> void * {
		return p_class_userdata;
	};
	extension_class.call_virtual_with_data = [](void *p_instance, KXExtensionConstStringNamePtr p_name, void *p_data, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret) {
		called.push_back(String(*static_cast<const StringName *>(p_name)).utf8().get_data());
		*static_cast<int64_t *>(r_ret) = *static_cast<int *>(p_data);
	};
	int data = 77;
	extension_class.class_userdata = &data;
	Ref<ScriptExtension> script = make_script();
	attach_extension(script);
	EXPECT_EQ(script->get_member_line("m"), 77);
	EXPECT_EQ(called, std::vector<std::string>({ "_get_member_line" }));
}

TEST_F(ScriptExtensionTest, ArgumentCountFallsBackToTheMethodDescription) {
	Ref<ScriptExtension> script = make_script();
	AnsweringInstance *instance = attach_instance(script);
	Dictionary description;
	description["name"] = "m";
	Array args;
	for (int i = 0; i < 3; i++) {
		args.push_back(Dictionary());
	}
	description["args"] = args;
	instance->answers["_get_method_info"] = description;

	struct Case {
		Variant answer; // Nil: the method is missing.
		int count;
	};
	const Case cases[] = { { 2, 2 }, { 2.0, 3 }, { Variant(), 3 } };
	for (const Case &c : cases) {
		instance->answers.erase("_get_script_method_argument_count");
		if (c.answer.get_type() != Variant::NIL) {
			instance->answers["_get_script_method_argument_count"] = c.answer;
		}
		instance->calls.clear();
		bool valid = false;
		EXPECT_EQ(script->get_script_method_argument_count("m", &valid), c.count);
		EXPECT_TRUE(valid);
		EXPECT_EQ(instance->calls.size(), c.answer.get_type() == Variant::INT ? 1u : 2u);
	}
	instance->answers["_get_method_info"] = Dictionary();
	bool valid = true;
	EXPECT_EQ(script->get_script_method_argument_count("m", &valid), 0);
	EXPECT_FALSE(valid);
}

TEST_F(ScriptExtensionTest, PropertyDefaultValueInTwoSteps) {
	Ref<ScriptExtension> script = make_script();
	AnsweringInstance *instance = attach_instance(script);
	Variant value = 5;
	instance->answers["_has_property_default_value"] = false;
	EXPECT_FALSE(script->get_property_default_value("p", value));
	EXPECT_EQ(value, Variant(5));
	EXPECT_EQ(instance->calls, std::vector<std::string>({ "_has_property_default_value" }));

	instance->answers["_has_property_default_value"] = true;
	EXPECT_TRUE(script->get_property_default_value("p", value));
	EXPECT_EQ(value.get_type(), Variant::NIL);
	EXPECT_EQ(missing_report("_get_property_default_value"), "ERROR: Required virtual method ScriptExtension::_get_property_default_value must be overridden before calling.");
}

TEST_F(ScriptExtensionTest, ConstantsOverwriteAndLanguageIsClassTested) {
	Ref<ScriptExtension> script = make_script();
	AnsweringInstance *instance = attach_instance(script);
	Dictionary constants;
	constants["A"] = 1;
	constants["B"] = 2;
	instance->answers["_get_constants"] = constants;
	HashMap<StringName, Variant> map;
	map["A"] = 0;
	script->get_constants(&map);
	EXPECT_EQ(map.size(), 2);
	EXPECT_EQ(map["A"], Variant(1));

	Ref<RefCounted> not_a_language;
	not_a_language.instantiate();
	instance->answers["_get_language"] = not_a_language;
	EXPECT_EQ(script->get_language(), nullptr);
}

TEST_F(ScriptExtensionTest, ScriptAddressesMustBeLiveNativeInstances) {
	Ref<ScriptExtension> script = make_script();
	AnsweringInstance *instance = attach_instance(script);
	Object owner;
	instance->answers["_instance_create"] = 0;
	EXPECT_EQ(script->instance_create(&owner), nullptr);
	EXPECT_EQ(take_err(), "");

	// An integer that the native interface never handed out.
	instance->answers["_instance_create"] = int64_t(0x1234560);
	EXPECT_EQ(script->instance_create(&owner), nullptr);
	EXPECT_EQ(single_report(take_err(), "_checked_script_address", "core/object/script_extension.cpp"), "ERROR: The address answered by \"_instance_create\" is not a live instance made through the native interface.");

	AnsweringInstance *native = memnew(AnsweringInstance);
	ScriptExtension::register_native_instance(native);
	instance->answers["_placeholder_instance_create"] = int64_t(reinterpret_cast<uintptr_t>(native));
	EXPECT_EQ(static_cast<ScriptInstance *>(script->placeholder_instance_create(&owner)), native);
	ScriptExtension::unregister_native_instance(native);
	EXPECT_EQ(script->placeholder_instance_create(&owner), nullptr);
	take_err();
	memdelete(native);
}

} // namespace

// The script class and its instances, built by hand as the compiler would
// build them: paths, static variables, constants, inner classes, lookup,
// source decoding, clearing, instance creation and the language's finish.

#include "modules/kxscript/kxscript.h"
#include "kxscript_language_fixture.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"

#include <gtest/gtest.h>

namespace {

const char *CLASS_FILE = "modules/kxscript/kxscript.cpp";
const char *INSTANCE_FILE = "modules/kxscript/kxscript_instance.cpp";

class KXScriptOwner : public RefCounted {
	KXCLASS(KXScriptOwner, RefCounted);
};

class KXScriptClassTest : public KXScriptLanguageFixture {
protected:
	void SetUp() override {
		KXScriptLanguageFixture::SetUp();
		ClassDB::register_class<KXScriptOwner>();
		ClassDB::register_class<KXScript>();
	}

	static KXScript::MemberInfo member(int p_index, Variant::Type p_type, const char *p_name) {
		KXScript::MemberInfo info;
		info.index = p_index;
		info.data_type = KXScriptDataType::make_builtin(p_type);
		info.property_info = PropertyInfo(p_type, p_name);
		return info;
	}

	// A valid class extending an engine class, with no functions.
	Ref<KXScript> make_class(const char *p_native = "KXScriptOwner") {
		Ref<KXScript> script;
		script.instantiate();
		script->native = memnew(KXScriptNativeClass(p_native));
		script->valid = true;
		return script;
	}
};

TEST_F(KXScriptClassTest, PathAndScriptList) {
	Ref<KXScript> script;
	script.instantiate();
	EXPECT_EQ(script->get_script_path(), "kxscript://" + String::num_uint64(uint64_t(script->get_instance_id())) + ".kx");
	EXPECT_EQ(script->get_class(), "Script");
	EXPECT_EQ(language->script_list.first()->self(), script.ptr());
	EXPECT_FALSE(script->is_valid());
	EXPECT_FALSE(script->can_instantiate());
	EXPECT_EQ(script->get_language(), language);

	EXPECT_EQ(KXScript::normalize_script_path("res://a/b.kxc"), "res://a/b.kx");
	EXPECT_EQ(KXScript::normalize_script_path("res://a/b.kx"), "res://a/b.kx");

	// A fully qualified name that starts with the old source path follows it.
	script->set_path("res://old.kxc");
	script->fully_qualified_name = "res://old.kx::Inner";
	Ref<KXScript> other;
	other.instantiate();
	other->fully_qualified_name = "res://elsewhere.kx";
	other->outer_script = script.ptr();
	script->subclasses[StringName("Inner")] = other;
	script->set_path("res://new.kx");
	EXPECT_EQ(script->fully_qualified_name, "res://new.kx::Inner");
	EXPECT_EQ(other->fully_qualified_name, "res://elsewhere.kx");
	EXPECT_EQ(other->get_script_path(), "res://new.kx");
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptClassTest, StaticVariablesConstantsAndInnerClasses) {
	Ref<KXScript> base = make_class();
	base->static_variable_indices[StringName("speed")] = member(0, Variant::FLOAT, "speed");
	base->static_variables.push_back(1.5);
	base->constants[StringName("LIMIT")] = 10;
	Ref<KXScript> derived;
	derived.instantiate();
	derived->base = base;
	derived->valid = true;
	Ref<KXScript> inner;
	inner.instantiate();
	derived->subclasses[StringName("Inner")] = inner;

	bool valid = false;
	EXPECT_EQ(derived->get("speed", &valid), Variant(1.5));
	EXPECT_TRUE(valid);
	EXPECT_EQ(derived->get("LIMIT", &valid), Variant(10));
	EXPECT_EQ(derived->get("Inner", &valid), Variant(inner));
	derived->get("missing", &valid);
	EXPECT_FALSE(valid);

	// Writes through the derived class land in the base class; an int
	// converts to the float variable, a string is refused.
	derived->set("speed", 3, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(base->static_variables[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(base->static_variables[0], Variant(3.0));
	derived->set("speed", Array(), &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(base->static_variables[0], Variant(3.0));

	// The property list: script/source, then the static variables.
	List<PropertyInfo> list;
	derived->get_property_list(&list);
	bool found_source = false;
	bool found_speed = false;
	for (const PropertyInfo &info : list) {
		if (info.name == "script/source") {
			found_source = true;
			EXPECT_EQ(info.usage, uint32_t(10));
		}
		found_speed = found_speed || info.name == "speed";
	}
	EXPECT_TRUE(found_source);
	EXPECT_TRUE(found_speed);

	EXPECT_TRUE(derived->inherits_script(base));
	EXPECT_FALSE(base->inherits_script(derived));
	EXPECT_EQ(derived->get_instance_base_type(), StringName("KXScriptOwner"));
	base->signals[StringName("hit")] = MethodInfo("hit");
	EXPECT_TRUE(derived->has_script_signal("hit"));
	EXPECT_FALSE(derived->has_method("anything"));
	EXPECT_EQ(derived->get_method_info("anything").name, "");
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptClassTest, FindClassAndHasClass) {
	Ref<KXScript> root = make_class();
	root->set_path("res://root.kx");
	root->fully_qualified_name = "res://root.kx";
	root->global_name = "Root";
	Ref<KXScript> a;
	a.instantiate();
	a->outer_script = root.ptr();
	a->fully_qualified_name = "res://root.kx::A";
	Ref<KXScript> b;
	b.instantiate();
	b->outer_script = a.ptr();
	b->fully_qualified_name = "res://root.kx::A::B";
	Ref<KXScript> sibling;
	sibling.instantiate();
	sibling->outer_script = root.ptr();
	sibling->fully_qualified_name = "res://root.kx::S";
	root->subclasses[StringName("A")] = a;
	root->subclasses[StringName("S")] = sibling;
	a->subclasses[StringName("B")] = b;

	EXPECT_EQ(root->find_class(""), root.ptr());
	EXPECT_EQ(root->find_class("Root::A"), a.ptr());
	EXPECT_EQ(root->find_class("res://root.kx::A::B"), b.ptr());
	EXPECT_EQ(root->find_class("A::B"), b.ptr());
	EXPECT_EQ(a->find_class("S"), sibling.ptr());
	EXPECT_EQ(root->find_class("A::Nope"), nullptr);
	EXPECT_EQ(root->find_class("Nothing"), nullptr);

	EXPECT_TRUE(root->has_class(root.ptr()));
	EXPECT_TRUE(root->has_class(b.ptr()));
	Ref<KXScript> foreign;
	foreign.instantiate();
	foreign->fully_qualified_name = "res://other.kx";
	EXPECT_FALSE(root->has_class(foreign.ptr()));
}

TEST_F(KXScriptClassTest, SourceDecoding) {
	Ref<KXScript> script;
	script.instantiate();
	EXPECT_EQ(script->load_source_code(""), OK);
	EXPECT_EQ(script->load_source_code("kxscript://5.kx"), OK);
	EXPECT_FALSE(script->has_source_code());

	Vector<uint8_t> bytes;
	for (uint8_t c : std::initializer_list<uint8_t>{ 0xEF, 0xBB, 0xBF, 'v', 'a', 'r' }) {
		bytes.push_back(c);
	}
	EXPECT_EQ(script->set_source_from_buffer("res://a.kx", bytes), OK);
	EXPECT_EQ(script->get_source_code(), "var");
	EXPECT_EQ(script->get_script_path(), "res://a.kx");

	Vector<uint8_t> bad;
	bad.push_back('x');
	bad.push_back(0xFF);
	EXPECT_EQ(script->set_source_from_buffer("res://b.kx", bad), ERR_INVALID_DATA);
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_GE(lines.size(), 1u);
	EXPECT_EQ(lines.back().rfind("   at: set_source_from_buffer", 0), 0u);
	bool found = false;
	for (const std::string &line : lines) {
		found = found || line == "ERROR: Script 'res://b.kx' contains invalid unicode (UTF-8), so it was not loaded. Please ensure that scripts are saved in valid UTF-8 unicode.";
	}
	EXPECT_TRUE(found);
	EXPECT_EQ(script->get_source_code(), "var");
	EXPECT_EQ(script->get_script_path(), "res://a.kx");
}

TEST_F(KXScriptClassTest, ClearOrphansLiveInnerClasses) {
	Ref<KXScript> outer = make_class();
	Ref<KXScript> inner;
	inner.instantiate();
	inner->outer_script = outer.ptr();
	inner->fully_qualified_name = "res://o.kx::In";
	outer->subclasses[StringName("In")] = inner;
	outer->constants[StringName("In")] = inner;

	outer->clear();
	outer->clear();
	EXPECT_EQ(inner->outer_script, nullptr);
	EXPECT_TRUE(outer->subclasses.is_empty());
	ASSERT_TRUE(language->orphan_inner_classes.has("res://o.kx::In"));
	EXPECT_EQ(language->orphan_inner_classes["res://o.kx::In"], inner->get_instance_id());
	// Cleared scripts leave the language's list.
	for (SelfList<KXScript> *E = language->script_list.first(); E; E = E->next()) {
		EXPECT_NE(E->self(), outer.ptr());
	}
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptClassTest, InstanceCreationRefusals) {
	Ref<KXScriptOwner> owner;
	owner.instantiate();

	Ref<KXScript> invalid;
	invalid.instantiate();
	EXPECT_EQ(invalid->instance_create(owner.ptr()), nullptr);
	EXPECT_EQ(single_report(take_err(), "instance_create", INSTANCE_FILE), "ERROR: Script is invalid!");

	Ref<KXScript> abstract = make_class();
	abstract->_is_abstract = true;
	EXPECT_EQ(abstract->instance_create(owner.ptr()), nullptr);
	EXPECT_EQ(single_report(take_err(), "instance_create", INSTANCE_FILE), "ERROR: Can't instantiate an abstract class.");
	Callable::CallError ce;
	EXPECT_EQ(abstract->_new(nullptr, 0, ce), Variant("Can't instantiate an abstract class."));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);

	Ref<KXScript> resource_class = make_class("Resource");
	EXPECT_EQ(resource_class->instance_create(owner.ptr()), nullptr);
	EXPECT_EQ(single_report(take_err(), "instance_create", INSTANCE_FILE),
			"ERROR: Script inherits from native type 'Resource', so it can't be assigned to an object of type 'KXScriptOwner'.");

	EXPECT_EQ(invalid->_new(nullptr, 0, ce), Variant());
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(owner->get_script_instance(), nullptr);
}

TEST_F(KXScriptClassTest, InstanceMembersAndFinish) {
	Ref<KXScript> script = make_class();
	script->member_indices[StringName("hp")] = member(0, Variant::INT, "hp");
	script->members.insert(StringName("hp"));
	script->constants[StringName("MAX")] = 99;
	// An implicit initializer without code runs as a no-op.
	script->implicit_initializer = memnew(KXScriptFunction);

	Ref<KXScriptOwner> owner;
	owner.instantiate();
	ScriptInstance *instance = script->instance_create(owner.ptr());
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(owner->get_script_instance(), instance);
	EXPECT_EQ(script->instances.first()->self(), instance);

	bool valid = false;
	owner->set("hp", 5, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(owner->get("hp"), Variant(5));
	owner->set("hp", Array(), &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(owner->get("hp"), Variant(5));
	EXPECT_EQ(owner->get("MAX"), Variant(99));
	EXPECT_EQ(instance->get_property_type("hp", &valid), Variant::INT);
	EXPECT_TRUE(valid);
	List<PropertyInfo> props;
	instance->get_property_list(&props);
	ASSERT_EQ(props.size(), 1);
	EXPECT_EQ(props.front()->get().name, "hp");

	// A reload that would drop live instances is refused, and leaves the
	// class ready for a later reload.
	EXPECT_EQ(script->reload(false), ERR_ALREADY_IN_USE);
	EXPECT_EQ(single_report(take_err(), "reload", CLASS_FILE), "ERROR: Cannot reload script while instances exist.");
	EXPECT_FALSE(script->reloading);
	EXPECT_TRUE(script->is_valid());

	// Static initializers without code run as no-ops, inner classes too.
	script->static_initializer = memnew(KXScriptFunction);
	Ref<KXScript> inner = make_class();
	script->subclasses[StringName("Inner")] = inner;
	EXPECT_EQ(script->run_static_init(), OK);

	// Finishing detaches every owner before the scripts are cleared.
	language->finish();
	EXPECT_EQ(owner->get_script_instance(), nullptr);
	EXPECT_EQ(language->script_list.first(), nullptr);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptClassTest, InstanceOfObjectAndMemberValues) {
	Ref<KXScript> script = make_class();
	script->member_indices[StringName("hp")] = member(0, Variant::INT, "hp");
	script->members.insert(StringName("hp"));
	script->implicit_initializer = memnew(KXScriptFunction);

	Ref<KXScriptOwner> owner;
	owner.instantiate();
	EXPECT_EQ(kxscript_instance_of_object(nullptr), nullptr);
	EXPECT_EQ(kxscript_instance_of_object(owner.ptr()), nullptr);
	// A placeholder answers with the script's language, yet holds no
	// member values to reach in place.
	owner->set_script_instance(memnew(PlaceHolderScriptInstance(language, script, owner.ptr())));
	EXPECT_EQ(kxscript_instance_of_object(owner.ptr()), nullptr);
	owner->set_script_instance(nullptr);

	ScriptInstance *created = script->instance_create(owner.ptr());
	KXScriptInstance *instance = kxscript_instance_of_object(owner.ptr());
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(instance, created);

	// A value written in place is the member's; a copy taken of the values
	// keeps its own.
	instance->get_member_values()[0] = 5;
	EXPECT_EQ(owner->get("hp"), Variant(5));
	const Vector<Variant> copy = instance->get_members();
	instance->get_member_values()[0] = 6;
	EXPECT_EQ(copy[0], Variant(5));
	EXPECT_EQ(owner->get("hp"), Variant(6));
	EXPECT_TRUE(take_err().empty());
}

} // namespace

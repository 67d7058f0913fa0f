// The instance-dictionary built-ins: an instance as a dictionary of its
// script's location and members, and the refusals of hostile dictionaries.

#include "kxscript_vm_test_util.h"

#include "core/math/vector2.h"
#include "core/math/vector2i.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_instance_dictionaries.h"
#include "modules/kxscript/kxscript_language.h"

namespace kxvm_dictionary_test {

class KXDictionaryOwner : public RefCounted {
	KXCLASS(KXDictionaryOwner, RefCounted);
};

} // namespace kxvm_dictionary_test

using namespace kxvm_dictionary_test;
using namespace kxvm_test;

class KXScriptInstanceDictionaryTest : public VMTest {
protected:
	KXScriptLanguage *language = nullptr;

	void SetUp() override {
		VMTest::SetUp();
		language = memnew(KXScriptLanguage);
		ClassDB::register_class<KXDictionaryOwner>();
		ClassDB::register_class<KXScript>();
	}
	void TearDown() override {
		language->finish();
		memdelete(language);
		VMTest::TearDown();
	}

	static KXScript::MemberInfo member(int p_index, Variant::Type p_type) {
		KXScript::MemberInfo info;
		info.index = p_index;
		info.data_type = KXScriptDataType::make_builtin(p_type);
		return info;
	}

	Variant call(void (*p_function)(Variant *, const Variant &, Callable::CallError &), const Variant &p_argument, Callable::CallError &r_error) {
		Variant result;
		r_error = Callable::CallError();
		p_function(&result, p_argument, r_error);
		return result;
	}
};

TEST_F(KXScriptInstanceDictionaryTest, InstanceToDictionary) {
	Ref<KXScript> script;
	script.instantiate();
	script->native = memnew(KXScriptNativeClass("KXDictionaryOwner"));
	script->valid = true;
	script->member_indices[StringName("position")] = member(0, Variant::VECTOR2);
	script->member_indices[StringName("name")] = member(1, Variant::STRING);
	script->members.insert(StringName("position"));
	script->members.insert(StringName("name"));
	script->implicit_initializer = memnew(KXScriptFunction);
	script->set_path("res://saved.kx");

	Ref<KXDictionaryOwner> owner;
	owner.instantiate();
	ASSERT_NE(script->instance_create(owner.ptr()), nullptr);
	owner->set("position", Vector2(1, 2));
	owner->set("name", "hero");

	Callable::CallError error;
	Dictionary dictionary = call(kxscript_inst_to_dict, Variant(owner.ptr()), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(dictionary.keys(), Array({ "@subpath", "@path", StringName("position"), StringName("name") }));
	EXPECT_EQ(dictionary["@subpath"], Variant(NodePath()));
	EXPECT_EQ(dictionary["@path"], Variant("res://saved.kx"));
	EXPECT_EQ(dictionary[StringName("position")], Variant(Vector2(1, 2)));

	// Not an object: nil without an error; a plain object: refused.
	EXPECT_EQ(call(kxscript_inst_to_dict, 5, error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	Ref<KXDictionaryOwner> plain;
	plain.instantiate();
	EXPECT_EQ(call(kxscript_inst_to_dict, Variant(plain.ptr()), error), Variant("Not a script with an instance."));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.expected, Variant::OBJECT);
	owner->set_script_instance(nullptr);
}

TEST_F(KXScriptInstanceDictionaryTest, HostileDictionariesAreRefused) {
	struct Case {
		Dictionary dictionary;
		const char *message;
	};
	Dictionary missing;
	missing["position"] = Vector2();
	Dictionary outside;
	outside["@path"] = "/tmp/evil.kx";
	Dictionary user;
	user["@path"] = "user://evil.kx";
	Dictionary inner;
	inner["@path"] = "res://a.kx::1";
	const Case cases[] = {
		{ missing, "Invalid instance dictionary format (missing @path)." },
		{ outside, "Invalid instance dictionary format (invalid script at @path)." },
		{ user, "Invalid instance dictionary format (invalid script at @path)." },
		{ inner, "Invalid instance dictionary format (invalid script at @path)." },
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		EXPECT_EQ(call(kxscript_dict_to_inst, c.dictionary, error), Variant(c.message));
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
		EXPECT_EQ(error.expected, Variant::DICTIONARY);
	}
	EXPECT_EQ(take_err(), "");
	Callable::CallError error;
	EXPECT_EQ(call(kxscript_dict_to_inst, 7, error), Variant("Invalid instance dictionary format (missing @path)."));
}

TEST_F(KXScriptInstanceDictionaryTest, MemberValuesMustFitTheirTypes) {
	KXScriptDataType vector = KXScriptDataType::make_builtin(Variant::VECTOR2);
	Variant fitted;
	EXPECT_TRUE(vector.fit_value(Vector2(1, 2), fitted));
	EXPECT_TRUE(vector.fit_value(Vector2i(3, 4), fitted));
	EXPECT_EQ(fitted, Variant(Vector2(3, 4)));
	EXPECT_FALSE(vector.fit_value(String("1, 2"), fitted));
	EXPECT_TRUE(KXScriptDataType().fit_value(String("any"), fitted));
}

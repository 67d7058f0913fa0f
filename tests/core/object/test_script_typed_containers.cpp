// Typed Arrays and Dictionaries whose element type names a script: an object
// passes when its script is that script or inherits from it.

#include "support/report_text.h"
#include "test_script_support.h"

namespace {

class ScriptTypedContainerTest : public ScriptTest {
protected:
	Ref<TestScript> derived_script;
	Ref<TestScript> other_script;

	void SetUp() override {
		ScriptTest::SetUp();
		derived_script.instantiate();
		derived_script->base = script;
		other_script.instantiate();
	}
	void TearDown() override {
		derived_script.unref();
		other_script.unref();
		ScriptTest::TearDown();
	}

	// A new TestBase with the given script attached (none for null).
	TestBase *make(const Ref<TestScript> &p_script) {
		TestBase *object = memnew(TestBase);
		if (p_script.is_valid()) {
			object->set_script(Variant(p_script));
		}
		return object;
	}
};

TEST_F(ScriptTypedContainerTest, ArrayAcceptsTheScriptAndItsHeirsOnly) {
	Array typed;
	typed.set_typed(Variant::OBJECT, StringName("TestBase"), Variant(script));
	TestBase *own = make(script);
	TestBase *heir = make(derived_script);
	TestBase *unrelated = make(other_script);
	TestBase *bare = make(Ref<TestScript>());

	typed.push_back(own);
	typed.push_back(heir);
	typed.push_back(Variant());
	EXPECT_EQ(typed.size(), 3);
	EXPECT_EQ(take_err(), "");

	// An unrelated script and no script at all give the same message, which
	// names the class of the required script.
	for (TestBase *refused : { unrelated, bare }) {
		typed.push_back(refused);
		const std::vector<std::string> lines = report_lines(take_err());
		ASSERT_EQ(lines.size(), 4u);
		EXPECT_EQ(lines[0], "ERROR: Attempted to push_back an object into a TypedArray of incompatible type 'TestScript'.");
		EXPECT_EQ(lines[1].rfind("   at: _internal_validate_object (core/variant/container_type_validate.cpp:", 0), 0u);
	}
	EXPECT_EQ(typed.size(), 3);

	// A typing by the derived script refuses the base script's objects.
	Array narrow;
	narrow.set_typed(Variant::OBJECT, StringName("TestBase"), Variant(derived_script));
	narrow.push_back(heir);
	narrow.push_back(own);
	EXPECT_EQ(narrow.size(), 1);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Attempted to push_back an object into a TypedArray of incompatible type 'TestScript'.");

	typed.clear();
	narrow.clear();
	for (TestBase *object : { own, heir, unrelated, bare }) {
		memdelete(object);
	}
}

TEST_F(ScriptTypedContainerTest, ClassRefusalNamesTheScriptsGlobalClass) {
	Array typed;
	typed.set_typed(Variant::OBJECT, StringName("TestDerived"), Variant());
	script->global_name = "Enemy";
	TestBase *named = make(script);
	typed.push_back(named);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Attempted to push_back an object of type 'Enemy' into a TypedArray of incompatible type 'TestDerived'.");
	EXPECT_EQ(typed.size(), 0);
	memdelete(named);
}

TEST_F(ScriptTypedContainerTest, DictionaryValuesFollowScriptInheritance) {
	Dictionary typed;
	typed.set_typed(Variant::INT, StringName(), Variant(), Variant::OBJECT, StringName("TestBase"), Variant(script));
	TestBase *heir = make(derived_script);
	TestBase *unrelated = make(other_script);
	EXPECT_TRUE(typed.set(1, heir));
	EXPECT_EQ(take_err(), "");
	EXPECT_FALSE(typed.set(2, unrelated));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Attempted to set an object into a TypedDictionary.Value of incompatible type 'TestScript'.");
	EXPECT_EQ(typed.size(), 1);
	typed.clear();
	memdelete(heir);
	memdelete(unrelated);
}

TEST_F(ScriptTypedContainerTest, AssignmentFromAnHeirsTypingKeepsTheElements) {
	Array heirs;
	heirs.set_typed(Variant::OBJECT, StringName("TestBase"), Variant(derived_script));
	TestBase *heir = make(derived_script);
	heirs.push_back(heir);

	// Typed by the base script: takes the derived script's elements as they are.
	Array bases;
	bases.set_typed(Variant::OBJECT, StringName("TestBase"), Variant(script));
	bases.assign(heirs);
	EXPECT_EQ(bases.size(), 1);
	EXPECT_EQ(take_err(), "");

	// Typed by an unrelated script: every element is checked and refused.
	Array others;
	others.set_typed(Variant::OBJECT, StringName("TestBase"), Variant(other_script));
	others.assign(heirs);
	EXPECT_EQ(others.size(), 0);
	EXPECT_NE(take_err(), "");

	heirs.clear();
	bases.clear();
	memdelete(heir);
}

} // namespace

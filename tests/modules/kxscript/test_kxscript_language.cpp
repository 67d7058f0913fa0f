// The language object: globals, named global constants, init and the names
// it answers with.

#include "kxscript_language_fixture.h"
#include "modules/kxscript/kxscript_native_class.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const char *LANGUAGE_FILE = "modules/kxscript/kxscript_language.cpp";

class KXScriptLanguageTest : public KXScriptLanguageFixture {
protected:

	int index_of(const char *p_name) {
		const int *index = language->get_global_map().getptr(StringName(p_name));
		return index ? *index : -1;
	}
};

TEST_F(KXScriptLanguageTest, NamesAndSingleton) {
	EXPECT_EQ(KXScriptLanguage::get_singleton(), language);
	EXPECT_EQ(language->get_name(), "KXScript");
	EXPECT_EQ(language->get_type(), "KXScript");
	EXPECT_EQ(language->get_extension(), "kx");
	EXPECT_TRUE(language->handles_global_class_type("KXScript"));
	EXPECT_FALSE(language->handles_global_class_type("Script"));
	EXPECT_EQ(language->get_max_call_stack(), 1024);
	EXPECT_FALSE(language->is_tracking_call_stacks());
	EXPECT_FALSE(language->is_tracking_local_variables());
	EXPECT_EQ(language->strings._script_source, StringName("script/source"));
	EXPECT_EQ(language->strings._property_get_revert, StringName("_property_get_revert"));

	KXScriptLanguage *second = memnew(KXScriptLanguage);
	EXPECT_EQ(single_report(take_err(), "KXScriptLanguage", LANGUAGE_FILE), "ERROR: Condition \"singleton\" is true.");
	EXPECT_EQ(KXScriptLanguage::get_singleton(), language);
	memdelete(second);
	EXPECT_EQ(KXScriptLanguage::get_singleton(), language);
}

TEST_F(KXScriptLanguageTest, GlobalsKeepIndexAndAddress) {
	language->add_global_constant("A", 1);
	language->add_global_constant("B", 2);
	EXPECT_EQ(index_of("A"), 0);
	EXPECT_EQ(index_of("B"), 1);
	const Variant *address = &language->get_global_value(0);

	// Replacing keeps the index; compiled code holding it sees the new value.
	language->add_global_constant("A", "new");
	EXPECT_EQ(index_of("A"), 0);
	EXPECT_EQ(language->get_global_count(), 2);
	EXPECT_EQ(language->get_global_value(0), Variant("new"));

	// Growing never moves a value that readers may be reading.
	for (int i = 0; i < 3000; i++) {
		language->add_global_constant(StringName("G" + String::num_int64(i)), i);
	}
	EXPECT_EQ(&language->get_global_value(0), address);
	EXPECT_EQ(language->get_global_count(), 3002);
	EXPECT_EQ(language->get_global_value(index_of("G2999")), Variant(2999));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptLanguageTest, NamedGlobals) {
	language->add_named_global_constant("N", 1);
	language->add_named_global_constant("N", 2);
	EXPECT_EQ(language->get_named_globals_map().size(), 1u);
	EXPECT_EQ(language->get_any_global_constant("N"), Variant(2));

	// A named constant wins over a global of the same name.
	language->add_global_constant("N", 3);
	language->add_global_constant("G", 4);
	EXPECT_EQ(language->get_any_global_constant("N"), Variant(2));
	EXPECT_EQ(language->get_any_global_constant("G"), Variant(4));
	EXPECT_TRUE(language->has_any_global_constant("G"));
	EXPECT_TRUE(language->has_any_global_constant("N"));
	EXPECT_FALSE(language->has_any_global_constant("X"));

	EXPECT_EQ(language->get_any_global_constant("X"), Variant());
	EXPECT_EQ(single_report(take_err(), "get_any_global_constant", LANGUAGE_FILE), "ERROR: Could not find any global constant with name: X.");

	language->remove_named_global_constant("never");
	EXPECT_EQ(single_report(take_err(), "remove_named_global_constant", LANGUAGE_FILE), "ERROR: Condition \"!named_globals.has(p_name)\" is true.");
	EXPECT_EQ(language->get_named_globals_map().size(), 1u);
	language->remove_named_global_constant("N");
	EXPECT_EQ(language->get_named_globals_map().size(), 0u);
}

TEST_F(KXScriptLanguageTest, DebugSettings) {
	ProjectSettings *settings = memnew(ProjectSettings);
	settings->set_setting("debug/settings/kxscript/always_track_call_stacks", true);
	memdelete(language);
	language = memnew(KXScriptLanguage);

	EXPECT_EQ(settings->get_setting("debug/settings/kxscript/max_call_stack"), Variant(1024));
	EXPECT_EQ(settings->get_setting("debug/settings/kxscript/always_track_local_variables"), Variant(false));
	EXPECT_EQ(language->get_max_call_stack(), 1024);
	EXPECT_TRUE(language->is_tracking_call_stacks());
	EXPECT_FALSE(language->is_tracking_local_variables());
	bool found = false;
	List<PropertyInfo> list;
	settings->get_property_list(&list);
	for (const PropertyInfo &info : list) {
		if (info.name == "debug/settings/kxscript/max_call_stack") {
			found = true;
			EXPECT_EQ(info.hint, PROPERTY_HINT_RANGE);
			EXPECT_EQ(info.hint_string, "512,2047,1");
		}
	}
	EXPECT_TRUE(found);
	memdelete(settings);
	memdelete(language);
	language = memnew(KXScriptLanguage);
	EXPECT_FALSE(language->is_tracking_call_stacks());
	EXPECT_EQ(take_err(), "");
}

class KXScriptExposedClass : public RefCounted {
	KXCLASS(KXScriptExposedClass, RefCounted);
};

class KXScriptHiddenClass : public RefCounted {
	KXCLASS(KXScriptHiddenClass, RefCounted);
};

class KXScriptShadowed : public RefCounted {
	KXCLASS(KXScriptShadowed, RefCounted);
};

TEST_F(KXScriptLanguageTest, InitFillsGlobals) {
	ClassDB::register_class<KXScriptExposedClass>();
	ClassDB::register_internal_class<KXScriptHiddenClass>();
	register_global_constants();
	Engine *engine = Engine::get_singleton() ? nullptr : memnew(Engine);
	Object *singleton_object = memnew(Object);
	Object *shadowing_object = memnew(Object);
	Engine::get_singleton()->add_singleton(Engine::Singleton("KXScriptSingleton", singleton_object));
	Engine::get_singleton()->add_singleton(Engine::Singleton("KXScriptShadowed", shadowing_object));
	ClassDB::register_class<KXScriptShadowed>();
	language->init();
	Engine::get_singleton()->remove_singleton("KXScriptSingleton");
	Engine::get_singleton()->remove_singleton("KXScriptShadowed");

	// Singletons come last; one named like a class replaces its wrapper.
	EXPECT_EQ(language->get_global_value(index_of("KXScriptSingleton")).get_validated_object(), singleton_object);
	EXPECT_EQ(language->get_global_value(index_of("KXScriptShadowed")).get_validated_object(), shadowing_object);
	memdelete(singleton_object);
	memdelete(shadowing_object);
	if (engine != nullptr) {
		memdelete(engine);
	}

	// Core constants first, by index, as integers.
	ASSERT_GT(CoreConstants::get_global_constant_count(), 0);
	const char *first = CoreConstants::get_global_constant_name(0);
	EXPECT_EQ(index_of(first), 0);
	EXPECT_EQ(language->get_global_value(0), Variant(CoreConstants::get_global_constant_value(0)));
	EXPECT_EQ(language->get_global_value(0).get_type(), Variant::INT);

	EXPECT_EQ(language->get_global_value(index_of("PI")), Variant(3.141592653589793));
	EXPECT_EQ(language->get_global_value(index_of("TAU")), Variant(6.283185307179586));
	EXPECT_TRUE(std::isinf(double(language->get_global_value(index_of("INF")))));
	const double nan_value = language->get_global_value(index_of("NAN"));
	uint64_t bits;
	memcpy(&bits, &nan_value, sizeof(bits));
	EXPECT_EQ(bits, 0x7ff8000000000000ULL);
	EXPECT_EQ(index_of("PI"), CoreConstants::get_global_constant_count());

	// Exposed classes get a wrapper; internal ones nothing.
	const int exposed = index_of("KXScriptExposedClass");
	ASSERT_GE(exposed, 0);
	KXScriptNativeClass *wrapper = Object::cast_to<KXScriptNativeClass>(language->get_global_value(exposed).get_validated_object());
	ASSERT_NE(wrapper, nullptr);
	EXPECT_EQ(wrapper->get_name(), StringName("KXScriptExposedClass"));
	EXPECT_EQ(index_of("KXScriptHiddenClass"), -1);
	unregister_global_constants();
}

} // namespace

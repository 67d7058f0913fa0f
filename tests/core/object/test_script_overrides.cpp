// Callbacks and lookups that an attached script takes over: the main loop's
// frame callbacks and a translation's message lookups.

#include "core/os/main_loop.h"
#include "core/string/translation.h"
#include "support/string_text.h"
#include "test_script_support.h"

namespace {

class ScriptOverrideTest : public ScriptTest {
protected:
	void SetUp() override {
		ScriptTest::SetUp();
		ClassDB::register_class<MainLoop>();
		ClassDB::register_class<Translation>();
	}
};

TEST_F(ScriptOverrideTest, MainLoopCallbacksRunTheScriptsMethods) {
	std::vector<std::string> calls;
	script->add_method("_initialize", 0, [&](Object *, const Variant **) {
		calls.push_back("initialize");
		return Variant();
	});
	script->add_method("_process", 1, [&](Object *, const Variant **p_args) {
		calls.push_back("process " + utf8_text(p_args[0]->stringify()));
		return Variant(double(*p_args[0]) > 1.0); // Quits after a long frame.
	});
	script->add_method("_finalize", 0, [&](Object *, const Variant **) {
		calls.push_back("finalize");
		return Variant();
	});
	MainLoop *loop = memnew(MainLoop);
	loop->set_script(Variant(script));
	loop->initialize();
	EXPECT_FALSE(loop->process(0.5));
	EXPECT_TRUE(loop->process(2.0));
	// The script has no physics callback: nothing runs, the answer is false.
	EXPECT_FALSE(loop->physics_process(0.5));
	loop->finalize();
	EXPECT_EQ(calls, (std::vector<std::string>{ "initialize", "process 0.5", "process 2.0", "finalize" }));
	// The last callback takes the script away.
	EXPECT_EQ(loop->get_script().get_type(), Variant::NIL);
	EXPECT_EQ(take_err(), "");
	memdelete(loop);
}

TEST_F(ScriptOverrideTest, TranslationLookupsAskTheScriptFirst) {
	Ref<Translation> translation;
	translation.instantiate();
	translation->add_message("Hello", "Hallo");
	translation->set_script(Variant(script));
	// Without the script's lookups, the table answers.
	EXPECT_EQ(utf8_text(translation->get_message("Hello")), "Hallo");

	script->add_method("_get_message", 2, [](Object *, const Variant **p_args) {
		return Variant(StringName("<" + String(*p_args[0]) + "|" + String(*p_args[1]) + ">"));
	});
	script->add_method("_get_plural_message", 4, [](Object *, const Variant **p_args) {
		return Variant(StringName(String(*p_args[int(*p_args[2]) == 1 ? 0 : 1]) + "!"));
	});
	EXPECT_EQ(utf8_text(translation->get_message("Hello", "menu")), "<Hello|menu>");
	EXPECT_EQ(utf8_text(translation->get_plural_message("file", "files", 1)), "file!");
	EXPECT_EQ(utf8_text(translation->get_plural_message("file", "files", 3)), "files!");
	EXPECT_EQ(take_err(), "");
	translation->set_script(Variant());
}

} // namespace

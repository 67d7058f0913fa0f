#include "core/object/script_backtrace.h"
#include "test_script_support.h"

#include <atomic>
#include <thread>

// Every test leaves the server as it found it: no languages, not ready, no
// global classes.
class ScriptServerTest : public ScriptTest {
protected:
	std::vector<TestScriptLanguage *> languages;

	TestScriptLanguage *add_language(const char *p_name, const char *p_type, const char *p_extension) {
		TestScriptLanguage *language = memnew(TestScriptLanguage(p_name, p_type, p_extension));
		languages.push_back(language);
		return language;
	}
	void SetUp() override {
		ScriptTest::SetUp();
		ClassDB::register_class<ScriptBacktrace>();
	}
	void TearDown() override {
		if (ScriptServer::are_languages_initialized()) {
			ScriptServer::finish_languages();
		}
		for (TestScriptLanguage *language : languages) {
			ScriptServer::unregister_language(language);
			memdelete(language);
		}
		ScriptTest::TearDown();
	}
	std::string first_error() {
		const std::vector<std::string> lines = report_lines(take_err());
		return lines.empty() ? std::string() : lines[0];
	}
};

TEST_F(ScriptServerTest, RegisteringRefusesDuplicatesAndTheSeventeenth) {
	EXPECT_EQ(ScriptServer::register_language(nullptr), ERR_INVALID_PARAMETER);
	EXPECT_EQ(first_error(), "ERROR: Parameter \"p_language\" is null.");
	ASSERT_EQ(ScriptServer::register_language(add_language("One", "OneScript", "one")), OK);

	struct Case {
		const char *name, *type, *extension, *report;
	};
	const Case cases[] = {
		{ "Two", "TwoScript", "one", "ERROR: A script language with extension 'one' is already registered." },
		{ "One", "TwoScript", "two", "ERROR: A script language with name 'One' is already registered." },
		{ "Two", "OneScript", "two", "ERROR: A script language with type 'OneScript' is already registered." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(ScriptServer::register_language(add_language(c.name, c.type, c.extension)), ERR_ALREADY_EXISTS);
		const std::string report = take_err();
		EXPECT_EQ(single_report(report, "register_language", "core/object/script_server.cpp"), c.report);
	}
	EXPECT_EQ(ScriptServer::get_language_count(), 1);

	for (int i = 1; i < ScriptServer::MAX_LANGUAGES; i++) {
		const std::string id = std::to_string(i);
		TestScriptLanguage *language = add_language(("L" + id).c_str(), ("T" + id).c_str(), ("e" + id).c_str());
		ASSERT_EQ(ScriptServer::register_language(language), OK);
	}
	TestScriptLanguage *extra = add_language("Extra", "ExtraScript", "extra");
	EXPECT_EQ(ScriptServer::register_language(extra), ERR_UNAVAILABLE);
	EXPECT_EQ(first_error(), "ERROR: Script languages limit has been reach, cannot register more.");
	ScriptLanguage *last = ScriptServer::get_language(ScriptServer::MAX_LANGUAGES - 1);
	EXPECT_EQ(ScriptServer::unregister_language(ScriptServer::get_language(3)), OK);
	EXPECT_EQ(ScriptServer::get_language(3), last); // The last one moved into the freed slot.
	EXPECT_EQ(ScriptServer::register_language(extra), OK);
	EXPECT_EQ(ScriptServer::get_language(ScriptServer::MAX_LANGUAGES - 1), extra);
}

TEST_F(ScriptServerTest, UnregisteringMovesTheLastLanguageIntoTheSlot) {
	TestScriptLanguage *a = add_language("A", "AS", "a");
	TestScriptLanguage *b = add_language("B", "BS", "b");
	TestScriptLanguage *c = add_language("C", "CS", "c");
	for (TestScriptLanguage *language : { a, b, c }) {
		ASSERT_EQ(ScriptServer::register_language(language), OK);
	}
	EXPECT_EQ(ScriptServer::unregister_language(a), OK);
	EXPECT_EQ(ScriptServer::unregister_language(a), ERR_DOES_NOT_EXIST);
	EXPECT_EQ(ScriptServer::get_language_count(), 2);
	EXPECT_EQ(ScriptServer::get_language(0), c);
	EXPECT_EQ(ScriptServer::get_language(1), b);
	EXPECT_EQ(take_err(), "");
	for (int index : { -1, 2 }) {
		EXPECT_EQ(ScriptServer::get_language(index), nullptr);
		const std::string report = take_err();
		EXPECT_EQ(single_report(report, "get_language", "core/object/script_server.cpp"), "ERROR: Index p_idx = " + std::to_string(index) + " is out of bounds (_language_count = 2).");
	}
	EXPECT_EQ(a->finishes, 0); // Unregistering does not end a language.
}

TEST_F(ScriptServerTest, LanguagesStartStopAndAnnounceThreadsOnce) {
	TestScriptLanguage *early = add_language("Early", "ES", "early");
	ASSERT_EQ(ScriptServer::register_language(early), OK);
	EXPECT_EQ(early->inits, 0);
	ScriptServer::init_languages();
	EXPECT_EQ(early->inits, 1);
	// A language registered while the languages are ready starts at once.
	TestScriptLanguage *late = add_language("Late", "LS", "late");
	ASSERT_EQ(ScriptServer::register_language(late), OK);
	EXPECT_EQ(late->inits, 1);

	std::thread worker([]() {
		ScriptServer::thread_enter();
		ScriptServer::thread_enter();
		ScriptServer::thread_exit();
	});
	worker.join();
	EXPECT_EQ(early->thread_enters, 1);
	EXPECT_EQ(late->thread_enters, 1);

	ScriptServer::finish_languages();
	EXPECT_FALSE(ScriptServer::are_languages_initialized());
	EXPECT_EQ(early->finishes, 1);
	EXPECT_EQ(late->finishes, 1);
	EXPECT_EQ(ScriptServer::get_language_count(), 2); // Still registered.
	// Not ready: a thread stays unannounced.
	std::thread after([]() { ScriptServer::thread_enter(); });
	after.join();
	EXPECT_EQ(early->thread_enters, 1);
}

TEST_F(ScriptServerTest, GlobalClassesResolveToTheirNativeBase) {
	ScriptServer::init_languages(); // Starts from an empty class map.
	EXPECT_FALSE(ScriptServer::is_global_class("A"));
	ScriptServer::add_global_class("C", "B", "TestScript", "res://c.ts", false, false);
	ScriptServer::add_global_class("B", "A", "TestScript", "res://b.ts", false, false);
	ScriptServer::add_global_class("A", "Node", "TestScript", "res://a.ts", false, true);
	EXPECT_TRUE(ScriptServer::is_global_class("B"));
	EXPECT_EQ(String(ScriptServer::get_global_class_native_base("C")), "Node");
	EXPECT_EQ(ScriptServer::get_global_class_path("B"), "res://b.ts");
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(ScriptServer::get_global_class_path("Missing"), "");
	EXPECT_EQ(first_error(), "ERROR: Condition \"!global_classes.has(p_class)\" is true. Returning: String()");
	EXPECT_EQ(String(ScriptServer::get_global_class_native_base("Missing")), "");
	EXPECT_EQ(first_error(), "ERROR: Condition \"!global_classes.has(p_class)\" is true. Returning: String()");

	// The new names are appended after what the list held, sorted among themselves.
	LocalVector<StringName> list;
	list.push_back("Zed");
	ScriptServer::get_global_class_list(list);
	ASSERT_EQ(list.size(), 4u);
	EXPECT_EQ(String(list[0]), "Zed");
	EXPECT_EQ(String(list[1]), "A");
	EXPECT_EQ(String(list[3]), "C");
}

TEST_F(ScriptServerTest, CyclicBaseChainsAreRefused) {
	ScriptServer::init_languages();
	// A onto itself; A onto B while B extends A (A itself unknown yet).
	ScriptServer::add_global_class("A", "A", "TestScript", "res://a.ts", false, false);
	EXPECT_EQ(first_error(), "ERROR: Cyclic inheritance in script class.");
	EXPECT_FALSE(ScriptServer::is_global_class("A"));
	ScriptServer::add_global_class("B", "A", "TestScript", "res://b.ts", false, false);
	ScriptServer::add_global_class("A", "B", "TestScript", "res://a.ts", false, false);
	EXPECT_EQ(first_error(), "ERROR: Cyclic inheritance in script class.");
	EXPECT_FALSE(ScriptServer::is_global_class("A"));

	// A known class re-based onto its own descendant (as a crafted pack may
	// ask) would make the chain endless: refused, the old base stays.
	ScriptServer::add_global_class("A", "Node", "TestScript", "res://a.ts", false, false);
	ScriptServer::add_global_class("C", "B", "TestScript", "res://c.ts", false, false);
	EXPECT_EQ(take_err(), "");
	ScriptServer::add_global_class("A", "C", "TestScript", "res://a2.ts", false, false);
	EXPECT_EQ(first_error(), "ERROR: Cyclic inheritance in script class.");
	EXPECT_EQ(String(ScriptServer::get_global_class_native_base("C")), "Node");
	EXPECT_EQ(ScriptServer::get_global_class_path("A"), "res://a.ts");
}

TEST_F(ScriptServerTest, GlobalClassListsSkipIncompleteEntries) {
	ScriptServer::init_languages();
	Array entries;
	Dictionary complete;
	complete["class"] = "Player";
	complete["language"] = "TestScript";
	complete["path"] = "res://player.ts";
	complete["base"] = "Object";
	complete["is_abstract"] = false;
	complete["is_tool"] = true;
	Dictionary incomplete = complete.duplicate();
	incomplete.erase("is_tool");
	incomplete["class"] = "Enemy";
	entries.push_back(incomplete);
	entries.push_back(5);
	entries.push_back(complete);
	ScriptServer::add_global_classes_from_list(entries);
	EXPECT_TRUE(ScriptServer::is_global_class("Player"));
	EXPECT_FALSE(ScriptServer::is_global_class("Enemy"));
	EXPECT_EQ(take_err(), "");
	// Finishing the languages empties the map.
	ScriptServer::finish_languages();
	EXPECT_FALSE(ScriptServer::is_global_class("Player"));
}

// ---------------------------------------------------------------------------
// Backtraces

TEST_F(ScriptServerTest, CaptureTakesOneBacktracePerLanguage) {
	TestScriptLanguage *kx = add_language("KXScript", "KXScript", "kx");
	TestScriptLanguage *quiet = add_language("Quiet", "QuietScript", "quiet");
	ScriptLanguage::StackInfo ready;
	ready.file = "res://main.kx";
	ready.func = "_ready";
	ready.line = 12;
	ScriptLanguage::StackInfo init;
	init.func = "_init";
	init.line = 3;
	kx->stack.push_back(ready);
	kx->stack.push_back(init);
	kx->global_names.push_back("g");
	kx->global_values.push_back(1);
	kx->local_names.push_back("x");
	kx->local_names.push_back("y");
	kx->local_values.push_back(2); // One value short: y is Nil.
	kx->member_names.push_back("m");
	kx->member_values.push_back("member");
	ASSERT_EQ(ScriptServer::register_language(kx), OK);
	ASSERT_EQ(ScriptServer::register_language(quiet), OK);
	EXPECT_TRUE(ScriptServer::capture_script_backtraces(false).is_empty()); // Not ready yet.
	ScriptServer::init_languages();

	const Vector<Ref<ScriptBacktrace>> plain = ScriptServer::capture_script_backtraces(false);
	ASSERT_EQ(plain.size(), 2);
	const Ref<ScriptBacktrace> &bt = plain[0];
	EXPECT_EQ(bt->get_language_name(), "KXScript");
	EXPECT_EQ(bt->format(), "KXScript backtrace (most recent call first):\n    [0] _ready (res://main.kx:12)\n    [1] _init");
	EXPECT_EQ(bt->format(2, 0), "  KXScript backtrace (most recent call first):\n  [0] _ready (res://main.kx:12)\n  [1] _init");
	EXPECT_EQ(bt->get_global_variable_count(), 0);
	EXPECT_EQ(bt->get_local_variable_count(0), 0);
	EXPECT_EQ(bt->get_member_variable_count(1), 0);
	// A language without a stack: its name, no frames, no text.
	EXPECT_EQ(plain[1]->get_language_name(), "Quiet");
	EXPECT_TRUE(plain[1]->is_empty());
	EXPECT_EQ(plain[1]->format(), "");

	const Ref<ScriptBacktrace> full = ScriptServer::capture_script_backtraces(true)[0];
	EXPECT_EQ(full->get_global_variable_name(0), "g");
	EXPECT_EQ(int(full->get_global_variable_value(0)), 1);
	EXPECT_EQ(full->get_local_variable_count(1), 2);
	EXPECT_EQ(full->get_local_variable_name(1, 1), "y");
	EXPECT_EQ(int(full->get_local_variable_value(1, 0)), 2);
	EXPECT_EQ(full->get_local_variable_value(1, 1).get_type(), Variant::NIL);
	EXPECT_EQ(full->get_member_variable_name(0, 0), "m");
	EXPECT_EQ(String(full->get_member_variable_value(0, 0)), "member");
	EXPECT_EQ(full->get_frame_function(0), "_ready");
	EXPECT_EQ(full->get_frame_file(0), "res://main.kx");
	EXPECT_EQ(full->get_frame_line(1), 3);
	EXPECT_EQ(take_err(), "");

	// A report raised while a script runs carries that script's stack after
	// its "at:" line.
	full->get_frame_line(2);
	EXPECT_NE(take_err().find(")\n   KXScript backtrace (most recent call first):\n       [0] _ready (res://main.kx:12)\n       [1] _init\n"), std::string::npos);
	kx->stack.clear();

	// Bad indices: the index error with the names of each accessor.
	struct Case {
		std::function<Variant()> read;
		Variant expected;
		const char *function;
		const char *report;
	};
	const Case cases[] = {
		{ [&]() { return Variant(full->get_frame_line(2)); }, -1, "get_frame_line", "ERROR: Index p_index = 2 is out of bounds ((int)stack_frames.size() = 2)." },
		{ [&]() { return Variant(full->get_frame_function(-1)); }, "", "get_frame_function", "ERROR: Index p_index = -1 is out of bounds ((int)stack_frames.size() = 2)." },
		{ [&]() { return Variant(full->get_frame_file(5)); }, "", "get_frame_file", "ERROR: Index p_index = 5 is out of bounds ((int)stack_frames.size() = 2)." },
		{ [&]() { return full->get_global_variable_value(1); }, "", "get_global_variable_value", "ERROR: Index p_variable_index = 1 is out of bounds ((int)global_variables.size() = 1)." },
		{ [&]() { return Variant(full->get_global_variable_name(1)); }, "", "get_global_variable_name", "ERROR: Index p_variable_index = 1 is out of bounds ((int)global_variables.size() = 1)." },
		{ [&]() { return Variant(full->get_local_variable_count(2)); }, 0, "get_local_variable_count", "ERROR: Index p_frame_index = 2 is out of bounds ((int)stack_frames.size() = 2)." },
		{ [&]() { return Variant(full->get_local_variable_name(0, 2)); }, "", "get_local_variable_name", "ERROR: Index p_variable_index = 2 is out of bounds ((int)local_variables.size() = 2)." },
		{ [&]() { return full->get_local_variable_value(0, 2); }, "", "get_local_variable_value", "ERROR: Index p_variable_index = 2 is out of bounds ((int)variables.size() = 2)." },
		{ [&]() { return full->get_local_variable_value(2, 0); }, "", "get_local_variable_value", "ERROR: Index p_frame_index = 2 is out of bounds ((int)stack_frames.size() = 2)." },
		{ [&]() { return Variant(full->get_member_variable_count(-1)); }, 0, "get_member_variable_count", "ERROR: Index p_frame_index = -1 is out of bounds ((int)stack_frames.size() = 2)." },
		{ [&]() { return Variant(full->get_member_variable_name(0, 1)); }, "", "get_member_variable_name", "ERROR: Index p_variable_index = 1 is out of bounds ((int)variables.size() = 1)." },
		{ [&]() { return full->get_member_variable_value(0, 1); }, "", "get_member_variable_value", "ERROR: Index p_variable_index = 1 is out of bounds ((int)variables.size() = 1)." },
	};
	for (const Case &c : cases) {
		const Variant value = c.read();
		// The value reads are String Variants, not Nil.
		EXPECT_EQ(value.get_type(), c.expected.get_type()) << c.function;
		EXPECT_TRUE(value == c.expected) << c.function;
		const std::string report = take_err();
		EXPECT_EQ(single_report(report, c.function, "core/object/script_backtrace.cpp"), c.report);
	}

	// Negative indentation reports the repeat error and indents nothing.
	EXPECT_EQ(bt->format(-1, 0), "KXScript backtrace (most recent call first):\n[0] _ready (res://main.kx:12)\n[1] _init");
	EXPECT_EQ(first_error(), "ERROR: Parameter count should be a positive number.");
	// Scripts read backtraces through the registered methods.
	EXPECT_EQ(String(bt->call("format", 1, 1)), " KXScript backtrace (most recent call first):\n  [0] _ready (res://main.kx:12)\n  [1] _init");
	EXPECT_EQ(int(bt->call("get_frame_count")), 2);
}

// A language whose stack query reaches the class registry, as a language
// written as an extension does through its hooks.
class RegistryReadingLanguage : public TestScriptLanguage {
public:
	using TestScriptLanguage::TestScriptLanguage;
	std::atomic<int> registry_reads{ 0 };
	Vector<StackInfo> debug_get_current_stack_info() override {
		if (ClassDB::class_exists("Object")) {
			registry_reads++;
		}
		return stack;
	}
};

// One thread captures backtraces (the languages lock, then the registry from
// inside the language); the other reports an error while it holds the
// registry lock (the registry, then the capture). Under ThreadSanitizer a
// thread that waits for the languages while holding the registry shows as a
// lock-order inversion; elsewhere the test checks that both finish and the
// report comes out whole.
TEST_F(ScriptServerTest, ReportsInsideTheRegistryDoNotWaitForTheLanguages) {
	RegistryReadingLanguage *language = memnew(RegistryReadingLanguage("Reader", "ReaderScript", "reader"));
	ASSERT_EQ(ScriptServer::register_language(language), OK);
	ScriptServer::init_languages();

	constexpr int rounds = 50;
	std::thread capturer([]() {
		for (int i = 0; i < rounds; i++) {
			ScriptServer::capture_script_backtraces(false);
		}
	});
	std::thread reporter([]() {
		for (int i = 0; i < rounds; i++) {
			ClassDB::get_parent_class("NoSuchClass");
		}
	});
	capturer.join();
	reporter.join();

	EXPECT_GE(language->registry_reads.load(), rounds);
	const std::vector<std::string> heads = report_heads(take_err());
	EXPECT_EQ(heads.size(), size_t(rounds));
	for (const std::string &head : heads) {
		EXPECT_EQ(head, "ERROR: Cannot get class 'NoSuchClass'.");
	}

	ScriptServer::finish_languages();
	ScriptServer::unregister_language(language);
	memdelete(language);
}

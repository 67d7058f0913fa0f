#include "core/object/script_language_extension.h"
#include "test_script_support.h"

// A language object whose hooks are the methods of its attached test script.
class ScriptLanguageExtensionTest : public ScriptTest {
protected:
	ScriptLanguageExtension *language = nullptr;

	void SetUp() override {
		ScriptTest::SetUp();
		ClassDB::register_class<ScriptLanguageExtension>(true);
		language = memnew(ScriptLanguageExtension);
	}
	void TearDown() override {
		memdelete(language);
		ScriptTest::TearDown();
	}
	void attach() { language->set_script(Variant(script)); }
	void returns(const char *p_hook, int p_argument_count, const Variant &p_value) {
		script->add_method(p_hook, p_argument_count, [p_value](Object *, const Variant **) { return p_value; });
	}
	static Dictionary dict(std::initializer_list<std::pair<const char *, Variant>> p_entries) {
		Dictionary d;
		for (const std::pair<const char *, Variant> &entry : p_entries) {
			d[entry.first] = entry.second;
		}
		return d;
	}
};

TEST_F(ScriptLanguageExtensionTest, MissingRequiredHookIsReportedOnce) {
	returns("_get_name", 0, "Ext");
	returns("_get_reserved_words", 0, PackedStringArray({ "if", "else" }));
	returns("_is_control_flow_keyword", 1, true);
	attach();
	EXPECT_EQ(language->get_name(), "Ext");
	EXPECT_EQ(language->get_reserved_words().size(), 2);
	EXPECT_TRUE(language->is_control_flow_keyword("if"));
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(language->get_type(), "");
	const std::string report = take_err();
	EXPECT_EQ(single_report(report, "_kxvirtual__get_type_call", "core/object/script_language_extension.cpp"), "ERROR: Required virtual method ScriptLanguageExtension::_get_type must be overridden before calling.");
	EXPECT_EQ(language->get_type(), "");
	EXPECT_EQ(take_err(), "");

	// The optional hooks answer their neutral values silently.
	EXPECT_EQ(language->preferred_file_name_casing(), ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE);
	EXPECT_TRUE(language->get_doc_comment_delimiters().is_empty());
	EXPECT_EQ(take_err(), "");
}

TEST_F(ScriptLanguageExtensionTest, AFailingScriptMethodCountsAsMissing) {
	returns("_get_extension", 1, "ext"); // Takes an argument the hook does not give.
	attach();
	EXPECT_EQ(language->get_extension(), "");
	const std::string report = take_err();
	EXPECT_EQ(report_lines(report)[0], "ERROR: Required virtual method ScriptLanguageExtension::_get_extension must be overridden before calling.");
	// Without a script at all the neutral values come back too.
	ScriptLanguageExtension *bare = memnew(ScriptLanguageExtension);
	EXPECT_EQ(bare->open_in_external_editor(Ref<Script>(), 1, 2), OK);
	take_err();
	memdelete(bare);
}

TEST_F(ScriptLanguageExtensionTest, ArgumentsReachTheScript) {
	std::vector<std::string> seen;
	script->add_method("_reload_scripts", 2, [&seen](Object *, const Variant **p_args) {
		seen.push_back("reload " + std::to_string(Array(*p_args[0]).size()) + " " + std::to_string(bool(*p_args[1])));
		return Variant();
	});
	script->add_method("_make_function", 3, [&seen](Object *, const Variant **p_args) {
		return Variant(String(*p_args[1]) + "(" + String(" ").join(PackedStringArray(*p_args[2])) + ")");
	});
	script->add_method("_open_in_external_editor", 3, [](Object *, const Variant **p_args) {
		return Variant(p_args[0]->get_validated_object() == nullptr && int(*p_args[1]) == 4 ? int64_t(ERR_BUSY) : int64_t(OK));
	});
	returns("_preferred_file_name_casing", 0, 1);
	attach();
	Array scripts;
	scripts.push_back(1);
	language->reload_scripts(scripts, false);
	EXPECT_EQ(seen, (std::vector<std::string>{ "reload 1 1" }));
	EXPECT_EQ(language->make_function("Node", "go", PackedStringArray({ "a", "b" })), "go(a b)");
	EXPECT_EQ(language->open_in_external_editor(Ref<Script>(), 4, 0), ERR_BUSY);
	EXPECT_EQ(language->preferred_file_name_casing(), ScriptLanguage::SCRIPT_NAME_CASING_PASCAL_CASE);
}

TEST_F(ScriptLanguageExtensionTest, MalformedEntriesAreReportedAndSkipped) {
	Array templates;
	templates.push_back(dict({ { "inherit", "Node" }, { "name", "A" }, { "description", "a" }, { "content", "x" }, { "id", 1 }, { "origin", 0 } }));
	templates.push_back(dict({ { "inherit", "Node" }, { "name", "B" }, { "content", "y" }, { "id", 2 }, { "origin", 0 } }));
	templates.push_back(dict({ { "name", "C" } }));
	templates.push_back(dict({ { "inherit", "Object" }, { "name", "D" }, { "description", "d" }, { "content", "z" }, { "id", 4 }, { "origin", 1 } }));
	returns("_get_built_in_templates", 1, templates);

	Array stack;
	stack.push_back(dict({ { "file", "res://a.ts" }, { "func", "f" }, { "line", 3 } }));
	stack.push_back(dict({ { "file", "res://b.ts" }, { "func", "g" } }));
	returns("_debug_get_current_stack_info", 0, stack);

	Dictionary constants;
	constants[0] = dict({ { "name", "PI" }, { "value", 3 } });
	constants[1] = dict({ { "name", "E" } });
	constants[7] = dict({ { "name", "LOST" }, { "value", 0 } });
	returns("_get_public_constants", 0, constants);
	attach();

	const Vector<ScriptLanguage::ScriptTemplate> found = language->get_built_in_templates("Node");
	ASSERT_EQ(found.size(), 2);
	EXPECT_EQ(found[0].name, "A");
	EXPECT_EQ(found[1].name, "D");
	EXPECT_EQ(found[1].id, 4);
	EXPECT_EQ(found[1].origin, 1);
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Condition \"!d.has(\"description\")\" is true. Continuing.");
	EXPECT_EQ(lines[2], "ERROR: Condition \"!d.has(\"inherit\")\" is true. Continuing.");

	const Vector<ScriptLanguage::StackInfo> frames = language->debug_get_current_stack_info();
	ASSERT_EQ(frames.size(), 1);
	EXPECT_EQ(frames[0].func, "f");
	EXPECT_EQ(frames[0].line, 3);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Condition \"!d.has(\"line\")\" is true. Continuing.");

	// Key 2 is missing: reported and skipped, without being added.
	List<Pair<String, Variant>> pairs;
	language->get_public_constants(&pairs);
	ASSERT_EQ(pairs.size(), 1);
	EXPECT_EQ(pairs.front()->get().first, "PI");
	lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Condition \"!d.has(\"value\")\" is true. Continuing.");
	EXPECT_EQ(lines[2], "ERROR: Public constant 2 is missing.");
	EXPECT_EQ(constants.size(), 3);
}

TEST_F(ScriptLanguageExtensionTest, DictionaryResultsFillOnlyWhatIsGiven) {
	returns("_get_global_class_name", 1, dict({ { "name", "Player" }, { "base_type", "Node" }, { "is_tool", true } }));
	returns("_debug_get_stack_level_locals", 3, dict({ { "locals", PackedStringArray({ "a", "b" }) }, { "values", Array() } }));
	returns("_debug_get_globals", 2, Dictionary());
	attach();
	String base = "old", icon = "keep";
	bool is_abstract = true, is_tool = false;
	EXPECT_EQ(language->get_global_class_name("res://p.ts", &base, &icon, &is_abstract, &is_tool), "Player");
	EXPECT_EQ(base, "Node");
	EXPECT_EQ(icon, "keep");
	EXPECT_TRUE(is_abstract);
	EXPECT_TRUE(is_tool);
	EXPECT_EQ(language->get_global_class_name("res://p.ts"), "Player");

	List<String> names;
	List<Variant> values;
	language->debug_get_stack_level_locals(0, &names, &values);
	EXPECT_EQ(names.size(), 2);
	EXPECT_EQ(values.size(), 0);
	language->debug_get_globals(&names, &values);
	EXPECT_EQ(names.size(), 2);
	EXPECT_EQ(take_err(), "");
}

TEST_F(ScriptLanguageExtensionTest, HookDescriptionsForExtensionLookups) {
	struct Case {
		ScriptLanguageExtension::Hook hook;
		const char *name;
		uint32_t flags;
		const char *result; // type/hint/hint text/usage/class/metadata
		std::vector<std::string> arguments;
	};
	auto text = [](const PropertyInfo &p_info, int p_metadata) {
		return std::to_string(p_info.type) + "/" + std::to_string(p_info.hint) + "/" + p_info.hint_string.utf8().get_data() + "/" + std::to_string(p_info.usage) + "/" + String(p_info.class_name).utf8().get_data() + "/" + std::to_string(p_metadata);
	};
	const Case cases[] = {
		{ ScriptLanguageExtension::HOOK_GET_NAME, "_get_name", 140, "4/0//6//0", {} },
		{ ScriptLanguageExtension::HOOK_PREFERRED_FILE_NAME_CASING, "_preferred_file_name_casing", 12, "2/0//65542/ScriptLanguage.ScriptNameCasing/0", {} },
		{ ScriptLanguageExtension::HOOK_PROFILING_GET_ACCUMULATED_DATA, "_profiling_get_accumulated_data", 136, "2/0//6//3", { "2/30/ScriptLanguageExtensionProfilingInfo/6//0", "2/0//6//3" } },
		{ ScriptLanguageExtension::HOOK_PROFILING_GET_FRAME_DATA, "_profiling_get_frame_data", 136, "2/0//6//3", { "2/30/ScriptLanguageExtensionProfilingInfo/6//0", "2/0//6//3" } },
		{ ScriptLanguageExtension::HOOK_RELOAD_TOOL_SCRIPT, "_reload_tool_script", 136, "0/0//6//0", { "24/17/Script/6//0", "1/0//6//0" } },
		{ ScriptLanguageExtension::HOOK_RELOAD_SCRIPTS, "_reload_scripts", 136, "0/0//6//0", { "28/0//6//0", "1/0//6//0" } },
		{ ScriptLanguageExtension::HOOK_DEBUG_PARSE_STACK_LEVEL_EXPRESSION, "_debug_parse_stack_level_expression", 136, "4/0//6//0", { "2/0//6//3", "4/0//6//0", "2/0//6//3", "2/0//6//3" } },
		{ ScriptLanguageExtension::HOOK_DEBUG_GET_STACK_LEVEL_MEMBERS, "_debug_get_stack_level_members", 136, "27/0//6//0", { "2/0//6//3", "2/0//6//3", "2/0//6//3" } },
		{ ScriptLanguageExtension::HOOK_OPEN_IN_EXTERNAL_EDITOR, "_open_in_external_editor", 136, "2/0//65542/Error/0", { "24/17/Script/6//0", "2/0//6//3", "2/0//6//3" } },
		{ ScriptLanguageExtension::HOOK_MAKE_FUNCTION, "_make_function", 140, "4/0//6//0", { "4/0//6//0", "4/0//6//0", "34/0//6//0" } },
		{ ScriptLanguageExtension::HOOK_MAKE_TEMPLATE, "_make_template", 140, "24/17/Script/6//0", { "4/0//6//0", "4/0//6//0", "4/0//6//0" } },
		{ ScriptLanguageExtension::HOOK_GET_PUBLIC_FUNCTIONS, "_get_public_functions", 140, "28/31/Dictionary/6//0", {} },
		{ ScriptLanguageExtension::HOOK_DEBUG_GET_STACK_LEVEL_INSTANCE, "_debug_get_stack_level_instance", 136, "2/30/void/6//0", { "2/0//6//3" } },
	};
	for (const Case &c : cases) {
		const MethodInfo info = ScriptLanguageExtension::get_hook_info(c.hook);
		EXPECT_EQ(info.name, c.name);
		EXPECT_EQ(info.flags, c.flags) << c.name;
		EXPECT_EQ(text(info.return_val, info.return_val_metadata), c.result) << c.name;
		ASSERT_EQ(info.arguments.size(), (int)c.arguments.size()) << c.name;
		ASSERT_EQ(info.arguments_metadata.size(), (int)c.arguments.size()) << c.name;
		for (int i = 0; i < info.arguments.size(); i++) {
			EXPECT_EQ(text(info.arguments[i], info.arguments_metadata[i]), c.arguments[i]) << c.name << " " << i;
		}
	}
	// The two profiling hooks share one signature, as do the two stack-level listings.
	EXPECT_EQ(ScriptLanguageExtension::get_hook_info(ScriptLanguageExtension::HOOK_PROFILING_GET_ACCUMULATED_DATA).get_compatibility_hash(), ScriptLanguageExtension::get_hook_info(ScriptLanguageExtension::HOOK_PROFILING_GET_FRAME_DATA).get_compatibility_hash());
	EXPECT_EQ(ScriptLanguageExtension::get_hook_info(ScriptLanguageExtension::HOOK_DEBUG_GET_STACK_LEVEL_LOCALS).get_compatibility_hash(), ScriptLanguageExtension::get_hook_info(ScriptLanguageExtension::HOOK_DEBUG_GET_STACK_LEVEL_MEMBERS).get_compatibility_hash());
}

TEST_F(ScriptLanguageExtensionTest, EnumerationsOfTheClass) {
	struct Case {
		const char *constant;
		int64_t value;
		const char *enumeration;
	};
	const Case cases[] = {
		{ "LOOKUP_RESULT_SCRIPT_LOCATION", 0, "LookupResultType" },
		{ "LOOKUP_RESULT_MAX", 11, "LookupResultType" },
		{ "LOCATION_LOCAL", 0, "CodeCompletionLocation" },
		{ "LOCATION_PARENT_MASK", 256, "CodeCompletionLocation" },
		{ "LOCATION_OTHER_USER_CODE", 512, "CodeCompletionLocation" },
		{ "LOCATION_OTHER", 1024, "CodeCompletionLocation" },
		{ "CODE_COMPLETION_KIND_KEYWORD", 10, "CodeCompletionKind" },
		{ "CODE_COMPLETION_KIND_MAX", 11, "CodeCompletionKind" },
	};
	for (const Case &c : cases) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("ScriptLanguageExtension", c.constant, &found), c.value) << c.constant;
		EXPECT_TRUE(found) << c.constant;
		EXPECT_EQ(String(ClassDB::get_integer_constant_enum("ScriptLanguageExtension", c.constant)), c.enumeration) << c.constant;
	}
	EXPECT_EQ(ClassDB::get_integer_constant("ScriptLanguage", "SCRIPT_NAME_CASING_CAMEL_CASE"), 4);
	List<MethodInfo> methods;
	ClassDB::get_method_list("ScriptLanguageExtension", &methods, true);
	EXPECT_EQ(methods.size(), 0);
}

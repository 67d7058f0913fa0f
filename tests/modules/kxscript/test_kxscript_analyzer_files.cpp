// Classes of other scripts: bases by path, members of other scripts through
// their own analyzers, the one summary message for errors over there, and
// cycles across files that end with errors.

#include "kxscript_analyzer_files.h"
#include "kxscript_analyzer_test_util.h"

#include "core/config/project_settings.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"

namespace {

class KXScriptAnalyzerFiles : public KXScriptAnalyzerTest {
protected:
	void SetUp() override {
		KXScriptAnalyzerTest::SetUp();
		KXScriptTestFiles::install();
		KXScriptTestFiles::files()["res://base.kx"] = "var base_value := 1\nfunc base_f() -> int:\n\treturn base_value\nclass Inner:\n\tconst K = 2\n";
		KXScriptTestFiles::files()["res://broken.kx"] = "var x: int = \"s\"\n";
		KXScriptTestFiles::files()["res://a.kx"] = "extends \"res://b.kx\"\n";
		KXScriptTestFiles::files()["res://b.kx"] = "extends \"res://a.kx\"\n";
		// A global class, as a project's class list declares it.
		KXScriptTestFiles::files()["res://global_base.kx"] = "class_name KXAnalyzerGlobalBase\nvar g := 1\nstatic func make() -> KXAnalyzerGlobalBase:\n\treturn KXAnalyzerGlobalBase.new()\n";
		ScriptServer::add_global_class("KXAnalyzerGlobalBase", "RefCounted", "KXScript", "res://global_base.kx", false, false);
	}
	void TearDown() override {
		KXScriptTestFiles::uninstall();
		KXScriptAnalyzerTest::TearDown();
	}
};

TEST_F(KXScriptAnalyzerFiles, BaseByPath) {
	KXScriptAnalyzed a("extends \"base.kx\"\nfunc f() -> int:\n\treturn base_f() + base_value + Inner.K\n");
	EXPECT_EQ(a.errors(), "");
	// The written path is made absolute in the script's directory.
	EXPECT_EQ(a.tree()->extends_path, String("res://base.kx"));
	ASSERT_EQ(a.tree()->base_type.kind, KXScriptParser::DataType::CLASS);
	EXPECT_EQ(a.tree()->base_type.script_path, String("res://base.kx"));
}

TEST_F(KXScriptAnalyzerFiles, GlobalClasses) {
	KXScriptAnalyzed a("extends KXAnalyzerGlobalBase\nfunc f() -> int:\n\tvar o: KXAnalyzerGlobalBase = KXAnalyzerGlobalBase.make()\n\treturn g + o.g\n");
	EXPECT_EQ(a.errors(), "");
	EXPECT_EQ(a.tree()->base_type.script_path, String("res://global_base.kx"));
}

TEST_F(KXScriptAnalyzerFiles, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "extends \"res://missing.kx\"\n", "1:1-3:1 Could not resolve super class path \"res://missing.kx\".\n" },
		{ "extends \"res://broken.kx\"\nfunc f():\n\treturn x\n", "1:1-5:1 Could not resolve class \"res://broken.kx\".\n" },
		{ "extends \"res://a.kx\"\n", "1:1-3:1 Could not resolve super class inheritance from \"res://a.kx\".\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerFiles, Autoloads) {
	if (!ClassDB::class_exists("ProjectSettings")) {
		ClassDB::register_class<ProjectSettings>();
	}
	MessageQueue *queue = memnew(MessageQueue);
	ProjectSettings *settings = memnew(ProjectSettings);
	KXScriptTestFiles::files()["res://auto_script.kx"] = "var auto_value := 3\n";
	const struct {
		const char *name;
		const char *path;
		bool is_singleton;
	} autoloads[] = {
		{ "KXAnalyzerScene", "res://auto.tscn", true },
		{ "KXAnalyzerAutoScript", "res://auto_script.kx", true },
		{ "KXAnalyzerTool", "res://auto_script.kx", false },
	};
	for (const auto &autoload : autoloads) {
		ProjectSettings::AutoloadInfo info;
		info.name = autoload.name;
		info.path = autoload.path;
		info.is_singleton = autoload.is_singleton;
		settings->add_autoload(info);
	}
	const KXScriptAnalysisCase cases[] = {
		{ "extends KXAnalyzerAutoScript\nfunc f() -> int:\n\treturn auto_value\n", "" },
		{ "extends KXAnalyzerScene\n", "1:9-1:24 Singleton KXAnalyzerScene is not a KXScript.\n" },
		{ "extends KXAnalyzerTool\n", "1:9-1:23 Could not find base class \"KXAnalyzerTool\".\n" },
		{ "class KXAnalyzerScene:\n\tpass\n", "1:7-1:22 Class \"KXAnalyzerScene\" hides an autoload singleton.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
	memdelete(settings);
	memdelete(queue);
}

} // namespace

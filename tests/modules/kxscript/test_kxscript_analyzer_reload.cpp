// A reload reports every analysis error of the script, in the order the
// analysis found them, each as a "Parse Error: " script error at its line.

#include "kxscript_analyzer_test_util.h"

#include "support/report_text.h"

namespace {

using KXScriptAnalyzerReload = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerReload, AnalysisErrorsArePrintedInListOrder) {
	Ref<KXScript> script;
	script.instantiate();
	script->set_path_cache("res://errors.kx");
	script->set_source_code("var v: int = \"x\"\nfunc f():\n\treturn a\nfunc g():\n\treturn b\n");
	EXPECT_EQ(script->reload(false), ERR_PARSE_ERROR);
	const std::string text = take_err();
	const std::vector<std::string> lines = report_lines(text);
	const std::vector<std::string> expected = {
		"SCRIPT ERROR: Parse Error: Cannot assign a value of type \"String\" as \"int\".",
		"SCRIPT ERROR: Parse Error: Cannot assign a value of type String to variable \"v\" with specified type int.",
		"SCRIPT ERROR: Parse Error: Identifier \"a\" not declared in the current scope.",
		"SCRIPT ERROR: Parse Error: Identifier \"b\" not declared in the current scope.",
	};
	std::vector<std::string> heads;
	for (const std::string &line : lines) {
		if (line.rfind("SCRIPT ERROR: ", 0) == 0) {
			heads.push_back(line);
		}
	}
	EXPECT_EQ(heads, expected) << text;
	// Each is placed at the line of its node.
	EXPECT_NE(text.find("KXScript::reload (res://errors.kx:3)"), std::string::npos) << text;
	EXPECT_NE(text.find("KXScript::reload (res://errors.kx:5)"), std::string::npos) << text;
	script->clear();
}

} // namespace

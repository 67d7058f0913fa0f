// Class interface and body passes: named accessors and the abstract rules.

#include "kxscript_analyzer_test_util.h"

namespace {

using KXScriptAnalyzerPasses = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerPasses, AbstractRules) {
	const KXScriptAnalysisCase cases[] = {
		{ "@abstract func f()\n@abstract func g()\n", "1:1-4:1 Class \"test.kx\" is not abstract but contains abstract methods. Mark the class as \"@abstract\" or remove \"@abstract\" from all methods in this class.\n" },
		{ "@abstract\nclass_name A\n@abstract func f()\n", "" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerPasses, NamedAccessorSignatures) {
	const KXScriptAnalysisCase cases[] = {
		{ "var x: get = g, set = s\n", "1:1-1:24 Getter \"g\" not found.\n1:1-1:24 Setter \"s\" not found.\n" },
		{ "var x: get = g, set = s\nfunc g(a):\n\treturn a\nfunc s(a, b):\n\tpass\n", "1:1-1:24 Function \"g\" cannot be used as getter because of its signature.\n1:1-1:24 Function \"s\" cannot be used as setter because of its signature.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

} // namespace

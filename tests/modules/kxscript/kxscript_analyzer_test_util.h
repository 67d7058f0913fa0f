#pragma once

// Helpers of the analyzer tests: parse a source, run the analysis passes and
// read the typed tree and the error list.

#include "kxscript_parser_test_util.h"
#include "kxscript_vm_test_util.h"

#include "modules/kxscript/kxscript_analyzer.h"

struct KXScriptAnalyzed {
	KXScriptParser parser;
	KXScriptAnalyzer analyzer{ &parser };
	Error parse_error = OK;
	Error error = OK;

	explicit KXScriptAnalyzed(const String &p_source, const String &p_path = "res://test.kx") {
		parse_error = parser.parse(p_source, p_path);
		if (parse_error == OK) {
			error = analyzer.analyze();
		}
	}
	KXScriptParser::ClassNode *tree() const { return parser.get_tree(); }
	// "line:column-line:column message" per error.
	String errors() const { return kxscript_error_text(parser); }
	const KXScriptParser::ClassNode::Member &member(const char *p_name) const { return tree()->get_member(p_name); }
	KXScriptParser::FunctionNode *function(const char *p_name) const { return member(p_name).function; }
	// The first statement of a function's body.
	KXScriptParser::Node *statement(const char *p_function, int p_index = 0) const { return function(p_function)->body->statements[p_index]; }
};

// Fixture: captured engine output, the core classes and the built-in functions.
class KXScriptAnalyzerTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		kxvm_test::ensure_registered();
	}
};

// A script and the exact error list its analysis gives ("" for none).
struct KXScriptAnalysisCase {
	const char *source;
	const char *errors;
};

inline void kxscript_expect_analysis_errors(const KXScriptAnalysisCase *p_cases, size_t p_count) {
	for (size_t i = 0; i < p_count; i++) {
		KXScriptAnalyzed a(p_cases[i].source);
		EXPECT_EQ(a.parse_error, OK) << p_cases[i].source << a.errors();
		EXPECT_EQ(a.errors(), String(p_cases[i].errors)) << p_cases[i].source;
	}
}

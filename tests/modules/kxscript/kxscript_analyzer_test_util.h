#pragma once

// Helpers of the analyzer tests: parse a source, run the analysis passes and
// read the typed tree and the error list.

#include "kxscript_parser_test_util.h"
#include "kxscript_vm_test_util.h"

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"

struct KXScriptAnalyzed {
	KXScriptParser parser;
	KXScriptAnalyzer analyzer{ &parser };
	Error parse_error = OK;
	Error error = OK;

	explicit KXScriptAnalyzed(const String &p_source, const String &p_path = "res://test.kx") {
		// As a reload does, the script being analysed is the cache's shallow
		// script of its path.
		if (KXScriptCache::get_singleton() != nullptr) {
			Ref<KXScript> script;
			script.instantiate();
			script->set_path_cache(p_path);
			KXScriptCache::add_shallow_script(p_path, script);
		}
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

// Fixture: captured engine output, the core classes, the built-in functions,
// and the language and script cache alive as while the engine runs.
class KXScriptAnalyzerTest : public CaptureTest {
protected:
	KXScriptLanguage *language = nullptr;
	KXScriptCache *cache = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		kxvm_test::ensure_registered();
		if (!ClassDB::class_exists("KXScript")) {
			ClassDB::register_class<KXScript>();
		}
		register_global_constants();
		language = memnew(KXScriptLanguage);
		language->init();
		cache = memnew(KXScriptCache);
	}
	void TearDown() override {
		KXScriptCache::clear();
		memdelete(cache);
		language->finish();
		memdelete(language);
		unregister_global_constants();
		CaptureTest::TearDown();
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

#pragma once

// Test support: whole scripts compiled from source text through reload
// (parse, analysis, compile), with the language, its globals and the script
// cache alive for the length of a test.

#include "kxscript_vm_test_util.h"

#include "core/object/class_db.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"

class KXScriptScriptTest : public kxvm_test::VMTest {
protected:
	KXScriptLanguage *language = nullptr;
	KXScriptCache *cache = nullptr;

	void SetUp() override {
		VMTest::SetUp();
		if (!ClassDB::class_exists("KXScript")) {
			ClassDB::register_class<KXScript>();
		}
		language = memnew(KXScriptLanguage);
		language->init();
		cache = memnew(KXScriptCache);
		kxscript_install_runtime_hooks();
	}
	void TearDown() override {
		KXScriptCache::clear();
		memdelete(cache);
		language->finish();
		kxscript_remove_runtime_hooks();
		memdelete(language);
		VMTest::TearDown();
	}

	// A built-in script (no path) of p_source, reloaded once; r_error gets
	// the reload's result.
	static Ref<KXScript> compile(const char *p_source, Error *r_error = nullptr) {
		Ref<KXScript> script;
		script.instantiate();
		script->set_source_code(String::from_utf8(p_source));
		const Error error = script->reload();
		if (r_error != nullptr) {
			*r_error = error;
		}
		return script;
	}
	// Calls a static function of a script with no arguments.
	static Variant call(const Ref<KXScript> &p_script, const char *p_function, Callable::CallError *r_error = nullptr) {
		Callable::CallError error;
		Variant result = p_script->call_method(p_function, nullptr, 0, error);
		if (r_error != nullptr) {
			*r_error = error;
		}
		return result;
	}
	static KXScriptFunction *function(const Ref<KXScript> &p_script, const char *p_name) {
		KXScriptFunction *const *found = p_script->member_functions.getptr(p_name);
		return found != nullptr ? *found : nullptr;
	}
	static std::vector<int32_t> code_of(const KXScriptFunction *p_function) {
		return std::vector<int32_t>(p_function->code_ptr, p_function->code_ptr + p_function->code_size);
	}
};

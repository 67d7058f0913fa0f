#include "tools/kxrun/kxrun_session.h"

#include "tools/kxrun/kxrun_script_error_count.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_parser.h"
#include "modules/kxscript/register_types.h"

#include <cstdio>

namespace {

// Records that a suspended call finished: connected to the "completed"
// signal of the function state the call returned.
class KXRunCompletion : public CallableCustom {
	bool *done;

public:
	explicit KXRunCompletion(bool *p_done) :
			done(p_done) {}

	uint32_t hash() const override { return uint32_t(uintptr_t(done)); }
	String get_as_text() const override { return "kxrun completion"; }
	CompareEqualFunc get_equal_function() const override {
		return [](const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; };
	}
	CompareLessFunc get_less_function() const override {
		return [](const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; };
	}
	// Bound to no object, so valid for as long as it exists.
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		*done = true;
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

// Whether p_script or one of its bases has a static function p_function.
bool has_static_function(const KXScript *p_script, const StringName &p_function) {
	for (const KXScript *top = p_script; top != nullptr; top = top->base.ptr()) {
		KXScriptFunction *const *function = top->member_functions.getptr(p_function);
		if (function != nullptr) {
			return (*function)->is_static;
		}
	}
	return false;
}

// Makes the class that the script file at p_path declares with
// `class_name` known by that name. A name that a built-in type or an engine
// class exposed to scripts already has is left out (the analyzer refuses a
// class that hides one): the file can never compile under it, and
// listing it would send every other script that meets the engine class (the
// result type of load(), say) to that broken file.
void register_script_class(ScriptLanguage *p_language, const String &p_path) {
	if (p_language == nullptr) {
		return;
	}
	String base;
	bool is_abstract = false;
	bool is_tool = false;
	const String name = p_language->get_global_class_name(p_path, &base, nullptr, &is_abstract, &is_tool);
	if (name.is_empty() || KXScriptParser::builtin_type_from_name(name) < Variant::VARIANT_MAX || (ClassDB::class_exists(name) && ClassDB::is_class_exposed(name))) {
		return;
	}
	ScriptServer::add_global_class(name, base, p_language->get_name(), p_path, is_abstract, is_tool);
}

// Makes the script classes of the files under p_dir known by name, as a
// project's class list does, so `class_name` declarations work across the
// folder's files and within their own. Hidden entries are skipped, and the
// walk stops a few levels down so a script run from a large folder does not
// scan it all.
void register_script_classes(ScriptLanguage *p_language, const String &p_dir, int p_depth) {
	constexpr int MAX_DEPTH = 4;
	for (const String &file : DirAccess::get_files_at(p_dir)) {
		if (!file.begins_with(".") && file.get_extension() == "kx") {
			register_script_class(p_language, p_dir.path_join(file));
		}
	}
	if (p_depth >= MAX_DEPTH) {
		return;
	}
	for (const String &dir : DirAccess::get_directories_at(p_dir)) {
		if (!dir.begins_with(".")) {
			register_script_classes(p_language, p_dir.path_join(dir), p_depth + 1);
		}
	}
}

} // namespace

void KXRunSession::start(const String &p_project_root) {
	OS::get_singleton()->initialize();
	script_errors = memnew(KXRunScriptErrorCount);
	OS::get_singleton()->add_logger(script_errors);
	engine = memnew(Engine);
	register_core_types();
	settings = memnew(ProjectSettings);
	settings->set_project_root(p_project_root);
	message_queue = memnew(MessageQueue);
	print_ready = true;
	// The engine singletons that exist without the rest of the engine, as
	// start-up registers them, so scripts reach them by name.
	engine->add_singleton(Engine::Singleton("ProjectSettings", settings));
	if (Time::get_singleton() != nullptr) {
		engine->add_singleton(Engine::Singleton("Time", Time::get_singleton()));
	}

	initialize_kxscript_module();
	ScriptServer::init_languages();
	// The scan reads the header of every script file in the folder, also of
	// files this run never uses: what it finds wrong with them (text that is
	// not UTF-8, unreadable folders) is not this run's to report.
	const bool errors_enabled = print_error_enabled;
	print_error_enabled = false;
	register_script_classes(KXScriptLanguage::get_singleton(), "res://", 0);
	print_error_enabled = errors_enabled;
	started = true;
}

void KXRunSession::stop() {
	if (!started) {
		return;
	}
	started = false;
	ScriptServer::finish_languages();
	uninitialize_kxscript_module();
	print_ready = false;
	memdelete(message_queue);
	message_queue = nullptr;
	memdelete(settings);
	settings = nullptr;
	unregister_core_types();
	memdelete(engine);
	engine = nullptr;
	OS::get_singleton()->finalize();
}

int KXRunSession::run(const String &p_file_name, const StringName &p_function) {
	int status = 0;
	{
		const String path = "res://" + p_file_name;
		// The script run owns the class name it declares: another file of
		// the folder that declares the same name (independent scripts side
		// by side) must not make it hide a global class of its own name.
		const bool errors_enabled = print_error_enabled;
		print_error_enabled = false;
		register_script_class(KXScriptLanguage::get_singleton(), path);
		print_error_enabled = errors_enabled;
		Error err = OK;
		Ref<KXScript> script = KXScriptCache::get_compiled_script(path, err, String(), true);
		if (err != OK || script.is_null() || !script->is_valid()) {
			return 1;
		}
		if (!has_static_function(script.ptr(), p_function)) {
			fprintf(stderr, "kxrun: no static function \"%s\" in \"%s\".\n", String(p_function).utf8().get_data(), path.utf8().get_data());
			return 1;
		}

		Callable::CallError call_error;
		const Variant result = script->call_method(p_function, nullptr, 0, call_error);
		if (call_error.error != Callable::CallError::CALL_OK) {
			const String text = Variant::get_call_error_text(script.ptr(), p_function, nullptr, 0, call_error);
			print_error_string("KXRunSession::run", path.utf8().get_data(), 0, text, false, ERROR_TYPE_SCRIPT);
			status = 1;
		}

		// A call that stopped at an await hands back its function state; it
		// has finished once that state's "completed" signal fired.
		bool completed = true;
		Ref<KXScriptFunctionState> state = result;
		const Callable on_completed(memnew(KXRunCompletion(&completed)));
		if (state.is_valid()) {
			completed = false;
			state->connect("completed", on_completed);
		}
		MessageQueue::get_singleton()->flush();
		if (!completed) {
			fprintf(stderr, "kxrun: function \"%s\" is still suspended at an await.\n", String(p_function).utf8().get_data());
			status = 1;
		}
		if (state.is_valid()) {
			if (state->is_connected("completed", on_completed)) {
				state->disconnect("completed", on_completed);
			}
			state->clear();
		}
	}
	if (script_errors->get_count() > 0) {
		status = 1;
	}
	return status;
}

KXRunSession::~KXRunSession() {
	stop();
}

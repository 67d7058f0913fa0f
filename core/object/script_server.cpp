#include "core/object/class_db.h"
#include "core/object/script_backtrace.h"
#include "core/object/script_language.h"
#include "core/templates/sort_array.h"

#include <atomic>

namespace script_server_state {
ScriptLanguage *languages[ScriptServer::MAX_LANGUAGES] = {};
// Written under the lock; read without it by get_language_count and the
// per-frame loop.
std::atomic<int> language_count{ 0 };
bool languages_ready = false;
// Recursive: a language's hooks may call back into the server.
Mutex languages_mutex;
thread_local bool thread_entered = false;
// Insertion-ordered; filled at start-up and by the loaded packs' class lists.
HashMap<StringName, ScriptServer::GlobalScriptClass> global_classes;

// Set while the process's static objects are destroyed at exit, before the
// lock above is: from then on backtraces are no longer captured. Defined
// after the lock so that it goes first.
bool shutdown = false;
struct ShutdownMark {
	~ShutdownMark() { shutdown = true; }
};
ShutdownMark shutdown_mark;

// The registered languages at this moment, in table order; returns the count.
int copy_languages(ScriptLanguage **r_languages) {
	MutexLock lock(languages_mutex);
	const int count = language_count.load(std::memory_order_relaxed);
	for (int i = 0; i < count; i++) {
		r_languages[i] = languages[i];
	}
	return count;
}

int count() {
	return language_count.load(std::memory_order_relaxed);
}

} // namespace script_server_state

// ---------------------------------------------------------------------------
// Languages

Error ScriptServer::register_language(ScriptLanguage *p_language) {
	MutexLock lock(script_server_state::languages_mutex);
	ERR_FAIL_NULL_V(p_language, ERR_INVALID_PARAMETER);
	const int _language_count = script_server_state::count();
	ERR_FAIL_COND_V_MSG(_language_count >= MAX_LANGUAGES, ERR_UNAVAILABLE, "Script languages limit has been reach, cannot register more.");
	for (int i = 0; i < _language_count; i++) {
		const ScriptLanguage *other_language = script_server_state::languages[i];
		ERR_FAIL_COND_V_MSG(other_language->get_extension() == p_language->get_extension(), ERR_ALREADY_EXISTS, vformat("A script language with extension '%s' is already registered.", p_language->get_extension()));
		ERR_FAIL_COND_V_MSG(other_language->get_name() == p_language->get_name(), ERR_ALREADY_EXISTS, vformat("A script language with name '%s' is already registered.", p_language->get_name()));
		ERR_FAIL_COND_V_MSG(other_language->get_type() == p_language->get_type(), ERR_ALREADY_EXISTS, vformat("A script language with type '%s' is already registered.", p_language->get_type()));
	}
	script_server_state::languages[_language_count] = p_language;
	script_server_state::language_count.store(_language_count + 1, std::memory_order_relaxed);
	if (script_server_state::languages_ready) {
		p_language->init();
	}
	return OK;
}

Error ScriptServer::unregister_language(const ScriptLanguage *p_language) {
	MutexLock lock(script_server_state::languages_mutex);
	const int count = script_server_state::count();
	for (int i = 0; i < count; i++) {
		if (script_server_state::languages[i] == p_language) {
			const int last = count - 1;
			script_server_state::languages[i] = script_server_state::languages[last];
			script_server_state::languages[last] = nullptr;
			script_server_state::language_count.store(last, std::memory_order_relaxed);
			return OK;
		}
	}
	return ERR_DOES_NOT_EXIST;
}

ScriptLanguage *ScriptServer::get_language(int p_idx) {
	MutexLock lock(script_server_state::languages_mutex);
	const int _language_count = script_server_state::count();
	ERR_FAIL_INDEX_V(p_idx, _language_count, nullptr);
	return script_server_state::languages[p_idx];
}

int ScriptServer::get_language_count() {
	return script_server_state::count();
}

void ScriptServer::init_languages() {
	script_server_state::global_classes.clear();
	// Outside the lock: a language's start-up may take a while and use threads.
	ScriptLanguage *started[MAX_LANGUAGES];
	const int count = script_server_state::copy_languages(started);
	for (int i = 0; i < count; i++) {
		started[i]->init();
	}
	MutexLock lock(script_server_state::languages_mutex);
	script_server_state::languages_ready = true;
}

void ScriptServer::finish_languages() {
	ScriptLanguage *ended[MAX_LANGUAGES];
	const int count = script_server_state::copy_languages(ended);
	for (int i = 0; i < count; i++) {
		ended[i]->finish();
	}
	{
		MutexLock lock(script_server_state::languages_mutex);
		script_server_state::languages_ready = false;
	}
	script_server_state::global_classes.clear();
}

bool ScriptServer::are_languages_initialized() {
	MutexLock lock(script_server_state::languages_mutex);
	return script_server_state::languages_ready;
}

namespace script_server_state {

// Announces the calling thread to every language (or takes it back), once,
// and only while the languages are ready.
void set_thread_entered(bool p_entered) {
	if (thread_entered == p_entered) {
		return;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return;
	}
	const int language_total = count();
	for (int i = 0; i < language_total; i++) {
		if (p_entered) {
			languages[i]->thread_enter();
		} else {
			languages[i]->thread_exit();
		}
	}
	thread_entered = p_entered;
}

} // namespace script_server_state

void ScriptServer::thread_enter() {
	script_server_state::set_thread_entered(true);
}

void ScriptServer::thread_exit() {
	script_server_state::set_thread_entered(false);
}

// ---------------------------------------------------------------------------
// Global classes

bool ScriptServer::_global_chain_reaches(const StringName &p_base, const StringName &p_class) {
	const HashMap<StringName, GlobalScriptClass> &global_classes = script_server_state::global_classes;
	// A chain longer than the map has come round; the walk stops there too.
	StringName name = p_base;
	for (uint32_t steps = 0; steps <= global_classes.size(); steps++) {
		if (name == p_class) {
			return true;
		}
		const GlobalScriptClass *entry = global_classes.getptr(name);
		if (entry == nullptr) {
			return false;
		}
		name = entry->base;
	}
	return true;
}

void ScriptServer::add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language, const String &p_path, bool p_is_abstract, bool p_is_tool) {
	HashMap<StringName, GlobalScriptClass> &global_classes = script_server_state::global_classes;
	ERR_FAIL_COND_MSG(p_class == p_base || (global_classes.has(p_base) && get_global_class_native_base(p_base) == p_class), "Cyclic inheritance in script class.");
	// A class already known may be re-based onto one of its own descendants
	// (a pack can say so); the chain would then never end.
	ERR_FAIL_COND_MSG(global_classes.has(p_class) && _global_chain_reaches(p_base, p_class), "Cyclic inheritance in script class.");
	GlobalScriptClass *existing = global_classes.getptr(p_class);
	if (existing) {
		if (existing->base == p_base && existing->path == p_path && existing->language == p_language) {
			return;
		}
		existing->base = p_base;
		existing->path = p_path;
		existing->language = p_language;
		existing->is_abstract = p_is_abstract;
		existing->is_tool = p_is_tool;
		return;
	}
	GlobalScriptClass entry;
	entry.language = p_language;
	entry.path = p_path;
	entry.base = p_base;
	entry.is_abstract = p_is_abstract;
	entry.is_tool = p_is_tool;
	global_classes.insert(p_class, entry);
}

bool ScriptServer::is_global_class(const StringName &p_class) {
	const HashMap<StringName, GlobalScriptClass> &global_classes = script_server_state::global_classes;
	return !global_classes.is_empty() && global_classes.has(p_class);
}

String ScriptServer::get_global_class_path(const StringName &p_class) {
	const HashMap<StringName, GlobalScriptClass> &global_classes = script_server_state::global_classes;
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	return global_classes.get(p_class).path;
}

StringName ScriptServer::get_global_class_native_base(const StringName &p_class) {
	const HashMap<StringName, GlobalScriptClass> &global_classes = script_server_state::global_classes;
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	StringName base = global_classes.get(p_class).base;
	// add_global_class keeps chains acyclic; the bound only guards the walk.
	for (uint32_t steps = 0; global_classes.has(base); steps++) {
		ERR_FAIL_COND_V_MSG(steps >= global_classes.size(), StringName(), "Cyclic inheritance in script class.");
		base = global_classes.get(base).base;
	}
	return base;
}

namespace script_server_state {
struct NameTextLess {
	bool operator()(const StringName &p_a, const StringName &p_b) const { return String(p_a) < String(p_b); }
};
} // namespace script_server_state

void ScriptServer::get_global_class_list(LocalVector<StringName> &r_global_classes) {
	const uint32_t first = r_global_classes.size();
	for (const KeyValue<StringName, GlobalScriptClass> &kv : script_server_state::global_classes) {
		r_global_classes.push_back(kv.key);
	}
	const uint32_t added = r_global_classes.size() - first;
	if (added > 1) {
		SortArray<StringName, script_server_state::NameTextLess> sorter;
		sorter.sort(r_global_classes.ptr() + first, added);
	}
}

void ScriptServer::add_global_classes_from_list(const Array &p_classes) {
	static const char *const keys[] = { "class", "language", "path", "base", "is_abstract", "is_tool" };
	for (int i = 0; i < p_classes.size(); i++) {
		const Variant &element = p_classes[i];
		if (element.get_type() != Variant::DICTIONARY) {
			continue;
		}
		const Dictionary entry = element;
		bool complete = true;
		for (const char *key : keys) {
			complete = complete && entry.has(key);
		}
		if (!complete) {
			continue;
		}
		add_global_class(entry["class"], entry["base"], entry["language"], entry["path"], entry["is_abstract"], entry["is_tool"]);
	}
}

// ---------------------------------------------------------------------------
// Backtraces

Vector<Ref<ScriptBacktrace>> ScriptServer::capture_script_backtraces(bool p_include_variables) {
	Vector<Ref<ScriptBacktrace>> result;
	if (script_server_state::shutdown) {
		return result;
	}
	// Languages are asked for their stacks under the languages lock, and their
	// hooks may reach the class registry; so the order is languages lock, then
	// registry lock. A thread that reports an error from inside the registry
	// must not wait for the languages lock (its holder may be waiting for the
	// registry): it captures only when the lock is free at once, and otherwise
	// gives no backtraces.
	const Mutex &languages_mutex = script_server_state::languages_mutex;
	if (ClassDB::is_locked_by_current_thread()) {
		if (!languages_mutex.try_lock()) {
			return result;
		}
	} else {
		languages_mutex.lock();
	}
	if (script_server_state::languages_ready) {
		const int count = script_server_state::count();
		result.resize(count);
		for (int i = 0; i < count; i++) {
			result.write[i] = Ref<ScriptBacktrace>(memnew(ScriptBacktrace(script_server_state::languages[i], p_include_variables)));
		}
	}
	languages_mutex.unlock();
	return result;
}

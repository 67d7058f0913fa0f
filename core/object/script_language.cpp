#include "core/object/script_language.h"

namespace script_server_state {
ScriptLanguage *languages[ScriptServer::MAX_LANGUAGES] = {};
int language_count = 0;
bool languages_ready = false;
// Recursive: a language's hooks may call back into the server.
Mutex languages_mutex;
thread_local bool thread_entered = false;

// The registered languages at this moment, in table order; returns the count.
int copy_languages(ScriptLanguage **r_languages) {
	MutexLock lock(languages_mutex);
	for (int i = 0; i < language_count; i++) {
		r_languages[i] = languages[i];
	}
	return language_count;
}
} // namespace script_server_state

Error ScriptServer::register_language(ScriptLanguage *p_language) {
	MutexLock lock(script_server_state::languages_mutex);
	ERR_FAIL_NULL_V(p_language, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(script_server_state::language_count >= MAX_LANGUAGES, ERR_UNAVAILABLE, "Script languages limit has been reach, cannot register more.");
	script_server_state::languages[script_server_state::language_count++] = p_language;
	if (script_server_state::languages_ready) {
		p_language->init();
	}
	return OK;
}

Error ScriptServer::unregister_language(const ScriptLanguage *p_language) {
	MutexLock lock(script_server_state::languages_mutex);
	for (int i = 0; i < script_server_state::language_count; i++) {
		if (script_server_state::languages[i] == p_language) {
			script_server_state::language_count--;
			// The last language takes the freed slot.
			script_server_state::languages[i] = script_server_state::languages[script_server_state::language_count];
			script_server_state::languages[script_server_state::language_count] = nullptr;
			return OK;
		}
	}
	return ERR_DOES_NOT_EXIST;
}

int ScriptServer::get_language_count() {
	MutexLock lock(script_server_state::languages_mutex);
	return script_server_state::language_count;
}

void ScriptServer::init_languages() {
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
	MutexLock lock(script_server_state::languages_mutex);
	script_server_state::languages_ready = false;
}

bool ScriptServer::are_languages_initialized() {
	MutexLock lock(script_server_state::languages_mutex);
	return script_server_state::languages_ready;
}

void ScriptServer::thread_enter() {
	if (script_server_state::thread_entered) {
		return;
	}
	MutexLock lock(script_server_state::languages_mutex);
	if (!script_server_state::languages_ready) {
		return;
	}
	for (int i = 0; i < script_server_state::language_count; i++) {
		script_server_state::languages[i]->thread_enter();
	}
	script_server_state::thread_entered = true;
}

void ScriptServer::thread_exit() {
	if (!script_server_state::thread_entered) {
		return;
	}
	MutexLock lock(script_server_state::languages_mutex);
	if (!script_server_state::languages_ready) {
		return;
	}
	for (int i = 0; i < script_server_state::language_count; i++) {
		script_server_state::languages[i]->thread_exit();
	}
	script_server_state::thread_entered = false;
}

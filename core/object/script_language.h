#pragma once

// Script languages and the script server that keeps their table.
//
// The server is static state: languages register themselves, are started
// together by init_languages() and ended by finish_languages(). Between the
// two the languages are "ready", and every thread that may run script code
// announces itself to them once (thread_enter) and leaves before it ends
// (thread_exit); languages keep per-thread state for such threads.

#include "core/object/object.h"

class ScriptLanguage : public Object {
	KXCLASS(ScriptLanguage, Object);

public:
	virtual void init() {}
	virtual void finish() {}
	// Called on the thread that announces or leaves, under the server's lock.
	virtual void thread_enter() {}
	virtual void thread_exit() {}
};

class ScriptServer {
public:
	static constexpr int MAX_LANGUAGES = 16;

	static Error register_language(ScriptLanguage *p_language);
	// ERR_DOES_NOT_EXIST, without a report, for a language not registered.
	static Error unregister_language(const ScriptLanguage *p_language);
	static int get_language_count();

	static void init_languages();
	static void finish_languages();
	static bool are_languages_initialized();

	// Announces the calling thread to every language, once, when the
	// languages are ready; otherwise a later call tries again.
	static void thread_enter();
	// The mirror of thread_enter, for a thread that has announced itself.
	static void thread_exit();
};

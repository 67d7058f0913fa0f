#include "modules/kxscript/kxscript_cache.h"

#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_parser.h"

#include <mutex>

KXScriptCache *KXScriptCache::singleton = nullptr;

// Lives until the process exits: scripts released at exit may still lock.
static std::mutex &cache_mutex() {
	static std::mutex *mutex = new std::mutex;
	return *mutex;
}

static thread_local int cache_lock_count = 0;

KXScriptCache::Lock::Lock() {
	if (cache_lock_count++ == 0) {
		cache_mutex().lock();
	}
}

KXScriptCache::Lock::~Lock() {
	if (--cache_lock_count == 0) {
		cache_mutex().unlock();
	}
}

Ref<KXScript> KXScriptCache::get_cached_script(const String &p_path) {
	Lock lock;
	const Ref<KXScript> *compiled = singleton->compiled_cache.getptr(p_path);
	if (compiled != nullptr) {
		return *compiled;
	}
	const Ref<KXScript> *shallow = singleton->shallow_cache.getptr(p_path);
	if (shallow != nullptr) {
		return *shallow;
	}
	return Ref<KXScript>();
}

Ref<KXScript> KXScriptCache::get_parsed_script(const String &p_path, Error &r_error, const String &p_owner) {
	r_error = OK;
	ERR_FAIL_NULL_V_MSG(singleton, Ref<KXScript>(), "The script cache is not running.");
	Lock lock;
	add_dependency(p_owner, p_path);
	Ref<KXScript> script = get_cached_script(p_path);
	if (script.is_valid()) {
		return script;
	}

	script.instantiate();
	script->set_path(p_path, true);
	r_error = script->load_source_code(p_path);
	if (r_error != OK) {
		return Ref<KXScript>();
	}
	// NOT YET CONNECTED: the parse is kept in the cache's parser reference
	// of the path; parser references come with the analyzer. Until then the
	// parse only names the class scripts.
	KXScriptParser parser;
	parser.parse(script->source, p_path, false);
	if (parser.get_tree() != nullptr) {
		KXScriptCompiler::prepare_class_scripts(script.ptr(), parser.get_tree(), false);
	}
	singleton->shallow_cache[p_path] = script;
	return script;
}

void KXScriptCache::add_shallow_script(const String &p_path, const Ref<KXScript> &p_script) {
	Lock lock;
	if (!singleton->compiled_cache.has(p_path) && !singleton->shallow_cache.has(p_path)) {
		singleton->shallow_cache[p_path] = p_script;
	}
}

void KXScriptCache::add_dependency(const String &p_owner, const String &p_path) {
	if (p_owner.is_empty() || p_owner == p_path) {
		return;
	}
	Lock lock;
	singleton->dependencies[p_owner].insert(p_path);
}

void KXScriptCache::move_script(const String &p_from, const String &p_to) {
	if (singleton == nullptr || p_from.is_empty() || p_from == p_to) {
		return;
	}
	Lock lock;
	// NOT YET CONNECTED: unless the cache was cleared, the parser reference
	// of the old path is dropped here; parser references come with the parser.
	for (HashMap<String, Ref<KXScript>> *level : { &singleton->shallow_cache, &singleton->compiled_cache }) {
		Ref<KXScript> *script = level->getptr(p_from);
		if (script != nullptr) {
			const Ref<KXScript> moved = *script;
			(*level)[p_to] = moved;
			level->erase(p_from);
		}
	}
}

void KXScriptCache::add_static_script(Ref<KXScript> p_script) {
	ERR_FAIL_COND_MSG(p_script.is_null(), "Trying to cache empty script as static.");
	ERR_FAIL_COND_MSG(!p_script->is_valid(), "Trying to cache non-compiled script as static.");
	Lock lock;
	singleton->static_cache[p_script->fully_qualified_name] = p_script;
}

Error KXScriptCache::finish_compiling(const String &p_owner) {
	Lock lock;
	singleton->compiled_cache[p_owner] = get_cached_script(p_owner);
	singleton->shallow_cache.erase(p_owner);

	Error result = OK;
	const HashSet<String> depended = singleton->dependencies[p_owner];
	for (const String &path : depended) {
		// NOT YET CONNECTED: each dependency is brought to the compiled level
		// through the compiled-script lookup, which reloads it; that needs the
		// parser and compiler. A dependency that is not cached fails here.
		if (!singleton->compiled_cache.has(path) && !singleton->shallow_cache.has(path)) {
			result = ERR_FILE_NOT_FOUND;
		}
	}
	singleton->dependencies.erase(p_owner);
	return result;
}

void KXScriptCache::clear() {
	if (singleton == nullptr) {
		return;
	}
	Lock lock;
	if (singleton->cleared) {
		return;
	}
	singleton->cleared = true;
	// NOT YET CONNECTED: the parser references (live and abandoned) are
	// cleared here; they come with the parser.
	singleton->shallow_cache.clear();
	singleton->compiled_cache.clear();
	singleton->static_cache.clear();
}

bool KXScriptCache::has_shallow_script(const String &p_path) {
	Lock lock;
	return singleton->shallow_cache.has(p_path);
}

bool KXScriptCache::has_compiled_script(const String &p_path) {
	Lock lock;
	return singleton->compiled_cache.has(p_path);
}

bool KXScriptCache::has_static_script(const String &p_fully_qualified_name) {
	Lock lock;
	return singleton->static_cache.has(p_fully_qualified_name);
}

bool KXScriptCache::is_cleared() {
	Lock lock;
	return singleton->cleared;
}

KXScriptCache::KXScriptCache() {
	singleton = this;
}

KXScriptCache::~KXScriptCache() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

KXScriptParser *KXScriptParserRef::get_parser() {
	if (parser == nullptr) {
		parser = memnew(KXScriptParser);
	}
	return parser;
}

KXScriptAnalyzer *KXScriptParserRef::get_analyzer() {
	if (analyzer == nullptr) {
		analyzer = memnew(KXScriptAnalyzer(get_parser()));
	}
	return analyzer;
}

Error KXScriptParserRef::raise_status(Status p_new_status) {
	ERR_FAIL_COND_V(clearing, ERR_BUG);
	ERR_FAIL_COND_V(parser == nullptr && status != EMPTY, ERR_BUG);
	return ERR_UNAVAILABLE;
}

void KXScriptParserRef::clear() {
	if (clearing) {
		return;
	}
	clearing = true;
	KXScriptParser *old_parser = parser;
	KXScriptAnalyzer *old_analyzer = analyzer;
	parser = nullptr;
	analyzer = nullptr;
	status = EMPTY;
	result = OK;
	source_hash = 0;
	clearing = false;
	// The reference is consistent before the parts go, so whatever their
	// destruction releases finds it empty.
	if (old_analyzer != nullptr) {
		memdelete(old_analyzer);
	}
	if (old_parser != nullptr) {
		memdelete(old_parser);
	}
}

KXScriptParserRef::~KXScriptParserRef() {
	clear();
}

#include "modules/kxscript/kxscript_cache.h"

#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_parser.h"
#include "modules/kxscript/kxscript_tokenizer.h"

#include "core/io/file_access.h"
#include "core/object/object_db.h"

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
	ERR_FAIL_NULL_V_MSG(singleton, Ref<KXScript>(), "The script cache is not running.");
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
	return get_shallow_script(p_path, r_error, p_owner);
}

void KXScriptCache::add_shallow_script(const String &p_path, const Ref<KXScript> &p_script) {
	ERR_FAIL_NULL_MSG(singleton, "The script cache is not running.");
	Lock lock;
	if (!singleton->compiled_cache.has(p_path) && !singleton->shallow_cache.has(p_path)) {
		singleton->shallow_cache[p_path] = p_script;
	}
}

void KXScriptCache::add_dependency(const String &p_owner, const String &p_path) {
	if (p_owner.is_empty() || p_owner == p_path) {
		return;
	}
	ERR_FAIL_NULL_MSG(singleton, "The script cache is not running.");
	Lock lock;
	singleton->dependencies[p_owner].insert(p_path);
}

void KXScriptCache::move_script(const String &p_from, const String &p_to) {
	if (singleton == nullptr || p_from.is_empty() || p_from == p_to) {
		return;
	}
	Lock lock;
	if (!singleton->cleared) {
		remove_parser(p_from);
	}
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
	ERR_FAIL_NULL_MSG(singleton, "The script cache is not running.");
	Lock lock;
	singleton->static_cache[p_script->fully_qualified_name] = p_script;
}

Error KXScriptCache::finish_compiling(const String &p_owner) {
	ERR_FAIL_NULL_V_MSG(singleton, ERR_UNCONFIGURED, "The script cache is not running.");
	Lock lock;
	singleton->compiled_cache[p_owner] = get_cached_script(p_owner);
	singleton->shallow_cache.erase(p_owner);

	Error result = OK;
	const HashSet<String> depended = singleton->dependencies[p_owner];
	for (const String &path : depended) {
		Error error = OK;
		get_compiled_script(path, error);
		if (error != OK) {
			result = error;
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
	singleton->parser_inverse_dependencies.clear();

	for (const KeyValue<String, Vector<ObjectID>> &E : singleton->abandoned_parser_map) {
		for (const ObjectID &id : E.value) {
			Ref<KXScriptParserRef> abandoned = Ref<KXScriptParserRef>(Object::cast_to<KXScriptParserRef>(ObjectDB::get_instance(id)));
			if (abandoned.is_valid()) {
				abandoned->clear();
			}
		}
	}
	singleton->abandoned_parser_map.clear();

	// Held while cleared: clearing one may release another.
	Vector<Ref<KXScriptParserRef>> parsers;
	for (const KeyValue<String, KXScriptParserRef *> &E : singleton->parser_map) {
		parsers.push_back(Ref<KXScriptParserRef>(E.value));
	}
	singleton->parser_map.clear();
	for (const Ref<KXScriptParserRef> &ref : parsers) {
		if (ref.is_valid()) {
			ref->clear();
		}
	}
	parsers.clear();
	singleton->shallow_cache.clear();
	singleton->compiled_cache.clear();
	singleton->static_cache.clear();
}

bool KXScriptCache::has_parser(const String &p_path) {
	Lock lock;
	return singleton != nullptr && singleton->parser_map.has(p_path);
}

bool KXScriptCache::has_shallow_script(const String &p_path) {
	Lock lock;
	return singleton != nullptr && singleton->shallow_cache.has(p_path);
}

bool KXScriptCache::has_compiled_script(const String &p_path) {
	Lock lock;
	return singleton != nullptr && singleton->compiled_cache.has(p_path);
}

bool KXScriptCache::has_static_script(const String &p_fully_qualified_name) {
	Lock lock;
	return singleton != nullptr && singleton->static_cache.has(p_fully_qualified_name);
}

bool KXScriptCache::is_cleared() {
	Lock lock;
	// Without a cache there is nothing to use, as after a clear.
	return singleton == nullptr || singleton->cleared;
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
	if (parser != nullptr && p_new_status <= status) {
		return OK;
	}
	if (result != OK) {
		return result;
	}
	while (p_new_status > status) {
		// Each step advances the status before its work, so a request met
		// again while the work runs (two scripts naming each other) returns
		// at once.
		switch (status) {
			case EMPTY: {
				get_parser()->clear();
				status = PARSED;
				const String remapped = path;
				if (remapped.get_extension().to_lower() == "kxc") {
					const Vector<uint8_t> tokens = KXScriptCache::get_binary_tokens(remapped);
					source_hash = KXScriptCache::hash_binary_tokens(tokens);
					result = get_parser()->parse_binary(tokens, path);
				} else {
					// An unreadable file is not an empty script: the read
					// error is the result.
					Error read_error = OK;
					const String source = KXScriptCache::get_source_code(remapped, &read_error);
					source_hash = KXScriptCache::hash_source(source);
					if (read_error != OK) {
						result = read_error;
					} else {
						// The reload that compiles the script parses the
						// text again and reports what its literals' values
						// cost (an integer past the 64-bit range); this parse
						// for other scripts' analysis keeps quiet about it.
						KXScriptTokenizerText tokenizer;
						tokenizer.set_source_code(source);
						tokenizer.set_cursor_position(-1, -1);
						tokenizer.set_report_conversions(false);
						result = get_parser()->parse_with_tokenizer(&tokenizer, path);
					}
				}
			} break;
			case PARSED:
				status = INHERITANCE_SOLVED;
				result = get_analyzer()->resolve_inheritance();
				break;
			case INHERITANCE_SOLVED:
				return ERR_BUG;
		}
		if (result != OK) {
			return result;
		}
	}
	return OK;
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
	if (!abandoned && KXScriptCache::singleton != nullptr) {
		KXScriptCache::Lock lock;
		KXScriptParserRef *const *stored = KXScriptCache::singleton->parser_map.getptr(path);
		if (stored != nullptr && *stored == this) {
			KXScriptCache::singleton->parser_map.erase(path);
		}
	}
}

// Parser references and script levels ------------------------------------

uint32_t KXScriptCache::hash_source(const String &p_source) {
	uint32_t hash = 5381;
	for (int i = 0; i < p_source.length(); i++) {
		hash = hash * 33 + uint32_t(p_source[i]);
	}
	return hash;
}

uint32_t KXScriptCache::hash_binary_tokens(const Vector<uint8_t> &p_bytes) {
	uint32_t hash = 5381;
	for (int i = 0; i < p_bytes.size(); i++) {
		hash = (hash * 33) ^ p_bytes[i];
	}
	return hash;
}

Ref<KXScriptParserRef> KXScriptCache::get_parser(const String &p_path, KXScriptParserRef::Status p_status, Error &r_error, const String &p_owner) {
	ERR_FAIL_NULL_V(singleton, Ref<KXScriptParserRef>());
	Lock lock;
	if (!p_owner.is_empty() && p_owner != p_path) {
		singleton->dependencies[p_owner].insert(p_path);
		singleton->parser_inverse_dependencies[p_path].insert(p_owner);
	}
	KXScriptParserRef *const *stored = singleton->parser_map.getptr(p_path);
	if (stored != nullptr) {
		// A reference whose count already reached zero is being destroyed.
		KXScriptParserRef *stored_ref = *stored;
		if (!stored_ref->reference()) {
			r_error = ERR_INVALID_DATA;
			return Ref<KXScriptParserRef>();
		}
		Ref<KXScriptParserRef> ref(stored_ref);
		stored_ref->unreference();
		r_error = ref->raise_status(p_status);
		return ref;
	}
	if (singleton->cleared || !FileAccess::exists(p_path)) {
		r_error = ERR_FILE_NOT_FOUND;
		return Ref<KXScriptParserRef>();
	}
	Ref<KXScriptParserRef> ref;
	ref.instantiate();
	ref->path = p_path;
	singleton->parser_map[p_path] = ref.ptr();
	r_error = ref->raise_status(p_status);
	return ref;
}

void KXScriptCache::remove_parser(const String &p_path) {
	ERR_FAIL_NULL(singleton);
	Lock lock;
	KXScriptParserRef *const *stored = singleton->parser_map.getptr(p_path);
	if (stored != nullptr) {
		(*stored)->abandoned = true;
		singleton->abandoned_parser_map[p_path].push_back((*stored)->get_instance_id());
	}
	singleton->parser_map.erase(p_path);

	const HashSet<String> owners = singleton->parser_inverse_dependencies.has(p_path) ? singleton->parser_inverse_dependencies[p_path] : HashSet<String>();
	singleton->parser_inverse_dependencies.erase(p_path);
	for (const String &owner : owners) {
		remove_parser(owner);
	}
}

Ref<KXScript> KXScriptCache::get_shallow_script(const String &p_path, Error &r_error, const String &p_owner) {
	ERR_FAIL_NULL_V(singleton, Ref<KXScript>());
	Lock lock;
	if (!p_owner.is_empty() && p_owner != p_path) {
		singleton->dependencies[p_owner].insert(p_path);
	}
	if (singleton->compiled_cache.has(p_path)) {
		return singleton->compiled_cache[p_path];
	}
	if (singleton->shallow_cache.has(p_path)) {
		return singleton->shallow_cache[p_path];
	}

	const String remapped = p_path;
	Ref<KXScript> script;
	script.instantiate();
	script->set_path_cache(p_path);
	if (remapped.get_extension().to_lower() == "kxc") {
		script->binary_tokens = get_binary_tokens(remapped);
		if (script->binary_tokens.is_empty()) {
			r_error = ERR_FILE_CANT_READ;
		}
	} else {
		r_error = script->load_source_code(remapped);
	}
	if (r_error != OK) {
		return Ref<KXScript>();
	}

	Ref<KXScriptParserRef> parser_ref = get_parser(p_path, KXScriptParserRef::PARSED, r_error);
	if (r_error == OK && parser_ref.is_valid() && parser_ref->get_parser()->get_tree() != nullptr) {
		KXScriptCompiler::prepare_class_scripts(script.ptr(), parser_ref->get_parser()->get_tree(), true);
	}
	singleton->shallow_cache[p_path] = script;
	return script;
}

Ref<KXScript> KXScriptCache::get_compiled_script(const String &p_path, Error &r_error, const String &p_owner, bool p_update_from_disk) {
	ERR_FAIL_NULL_V(singleton, Ref<KXScript>());
	Lock lock;
	if (!p_owner.is_empty() && p_owner != p_path) {
		singleton->dependencies[p_owner].insert(p_path);
	}
	r_error = OK;
	Ref<KXScript> script;
	if (singleton->compiled_cache.has(p_path)) {
		script = singleton->compiled_cache[p_path];
		if (!p_update_from_disk || script.is_null()) {
			return script;
		}
	} else {
		script = get_shallow_script(p_path, r_error);
		if (script.is_null()) {
			return script;
		}
	}

	const String remapped = p_path;
	bool reload = true;
	if (p_update_from_disk) {
		if (remapped.get_extension().to_lower() == "kxc") {
			Vector<uint8_t> tokens = get_binary_tokens(remapped);
			if (tokens.is_empty()) {
				r_error = ERR_FILE_CANT_READ;
				reload = false;
			} else {
				script->binary_tokens = tokens;
			}
		} else {
			r_error = script->load_source_code(remapped);
			reload = r_error == OK;
		}
	}
	if (reload) {
		r_error = script->reload(true);
	}

	singleton->compiled_cache[p_path] = script;
	singleton->shallow_cache.erase(p_path);
	script->set_path_cache(String());
	script->set_path(p_path, true);
	return script;
}

String KXScriptCache::get_source_code(const String &p_path, Error *r_error) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	if (r_error != nullptr) {
		*r_error = err == OK ? OK : ERR_FILE_CANT_OPEN;
	}
	ERR_FAIL_COND_V(err, "");
	const uint64_t length = file->get_length();
	Vector<uint8_t> bytes;
	bytes.resize(length + 1);
	const uint64_t r = file->get_buffer(bytes.ptrw(), length);
	if (r != length && r_error != nullptr) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	ERR_FAIL_COND_V(r != length, "");
	bytes.write[length] = 0;
	String text;
	if (text.append_utf8(reinterpret_cast<const char *>(bytes.ptr()), int(length)) != OK) {
		if (r_error != nullptr) {
			*r_error = ERR_INVALID_DATA;
		}
		ERR_FAIL_V_MSG("", "Script '" + p_path + "' contains invalid unicode (UTF-8), so it was not loaded. Please ensure that scripts are saved in valid UTF-8 unicode.");
	}
	return text;
}

Vector<uint8_t> KXScriptCache::get_binary_tokens(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, Vector<uint8_t>(), "Failed to open binary KXScript file '" + p_path + "'.");
	const uint64_t length = file->get_length();
	Vector<uint8_t> bytes;
	bytes.resize(length);
	const uint64_t read = file->get_buffer(bytes.ptrw(), length);
	ERR_FAIL_COND_V_MSG(read != length, Vector<uint8_t>(), "Failed to read binary KXScript file '" + p_path + "'.");
	return bytes;
}

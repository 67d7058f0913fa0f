#pragma once

// The process-wide cache of KXScript classes by requested path: shallow
// scripts (class objects made from a parse, not compiled yet), compiled
// scripts, scripts kept alive for their static data, and which script asked
// for which path.
//
// The cache lock is one plain mutex taken through a per-thread count, so a
// thread that holds it may lock again (a compilation that reaches another
// script through the cache).

#include "modules/kxscript/kxscript.h"

#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/object/object_id.h"

class KXScriptAnalyzer;
class KXScriptParser;

// The cache's record of one script path: its parser and analyzer, made on
// first use, and how far the file has been processed. The status only
// rises; a failed step keeps its error and is never retried.
class KXScriptParserRef : public RefCounted {
	KXCLASS(KXScriptParserRef, RefCounted);

public:
	enum Status {
		EMPTY,
		PARSED,
		INHERITANCE_SOLVED,
	};

private:
	friend class KXScriptCache;

	KXScriptParser *parser = nullptr;
	KXScriptAnalyzer *analyzer = nullptr;
	Status status = EMPTY;
	Error result = OK;
	String path;
	uint32_t source_hash = 0;
	bool clearing = false;
	bool abandoned = false;

public:
	KXScriptParser *get_parser();
	KXScriptAnalyzer *get_analyzer();
	Status get_status() const { return status; }
	Error get_result() const { return result; }
	const String &get_path() const { return path; }
	uint32_t get_source_hash() const { return source_hash; }
	bool is_valid() const { return parser != nullptr; }

	// Advances to at least p_new_status; the first error met, remembered.
	Error raise_status(Status p_new_status);
	// Drops the parser and analyzer and goes back to EMPTY.
	void clear();

	KXScriptParserRef() {}
	~KXScriptParserRef() override;
};

class KXScriptCache {
	static KXScriptCache *singleton;

	HashMap<String, Ref<KXScript>> shallow_cache;
	HashMap<String, Ref<KXScript>> compiled_cache;
	HashMap<String, Ref<KXScript>> static_cache;
	HashMap<String, HashSet<String>> dependencies;
	// Parser references by path (not owned: each removes itself when it
	// dies), the ones taken out of the map by id, and for each path the
	// paths whose parse depends on it.
	HashMap<String, KXScriptParserRef *> parser_map;
	HashMap<String, Vector<ObjectID>> abandoned_parser_map;
	HashMap<String, HashSet<String>> parser_inverse_dependencies;
	bool cleared = false;

	friend class KXScriptParserRef;

public:
	// Holds the cache lock for a scope; nested holders on one thread only
	// raise the thread's count.
	class Lock {
	public:
		Lock();
		~Lock();
		Lock(const Lock &) = delete;
		Lock &operator=(const Lock &) = delete;
	};

	static KXScriptCache *get_singleton() { return singleton; }

	// The compiled script of a path, else the shallow one, else null.
	static Ref<KXScript> get_cached_script(const String &p_path);
	// The shallow-script lookup below, with r_error starting at OK.
	static Ref<KXScript> get_parsed_script(const String &p_path, Error &r_error, const String &p_owner);
	// Puts a script in the shallow level when the path has none yet.
	static void add_shallow_script(const String &p_path, const Ref<KXScript> &p_script);
	// Records that p_owner asked for p_path.
	static void add_dependency(const String &p_owner, const String &p_path);
	static void move_script(const String &p_from, const String &p_to);
	static void add_static_script(Ref<KXScript> p_script);

	// The parser reference of a path raised to p_status (made on first
	// use; null when the file does not exist). r_error is the status
	// result. Records that p_owner depends on the path.
	static Ref<KXScriptParserRef> get_parser(const String &p_path, KXScriptParserRef::Status p_status, Error &r_error, const String &p_owner = String());
	// Forgets the parser of a path, and of every path parsed against it.
	static void remove_parser(const String &p_path);
	// The script of a path, parsed with its class scripts made but not
	// compiled; a compiled or shallow script already cached comes first.
	static Ref<KXScript> get_shallow_script(const String &p_path, Error &r_error, const String &p_owner = String());
	// The compiled script of a path; reloads it (from disk with
	// p_update_from_disk) unless it is compiled already.
	static Ref<KXScript> get_compiled_script(const String &p_path, Error &r_error, const String &p_owner = String(), bool p_update_from_disk = false);
	// A file's text, empty when it cannot be read or is not UTF-8; then
	// r_error (when given) holds why.
	static String get_source_code(const String &p_path, Error *r_error = nullptr);
	// A file's bytes, empty when it cannot be read.
	static Vector<uint8_t> get_binary_tokens(const String &p_path);
	// The input hashes a parser reference compares against.
	static uint32_t hash_source(const String &p_source);
	static uint32_t hash_binary_tokens(const Vector<uint8_t> &p_bytes);
	// Moves the owner from the shallow to the compiled level and compiles
	// what it asked for; the last error among those, or OK.
	static Error finish_compiling(const String &p_owner);
	static void clear();

	static bool has_parser(const String &p_path);
	static bool has_shallow_script(const String &p_path);
	static bool has_compiled_script(const String &p_path);
	static bool has_static_script(const String &p_fully_qualified_name);
	static bool is_cleared();

	KXScriptCache();
	~KXScriptCache();
};

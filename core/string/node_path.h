#pragma once

// NodePath: a parsed path to a node and optionally to a property inside it.
// Text such as "/root/player:position:x" is split once into node names
// ("root", "player"), sub-names ("position", "x") and an absolute flag, each
// name interned as a StringName, so comparing and resolving paths never
// touches text.
//
// Copies share one reference-counted block. A block is never changed once it
// is shared: operations that edit a path first give it a private copy. The
// empty path has no block; a block exists only for a path that has a name, a
// sub-name or the absolute flag.
//
// The joined names, the joined sub-names and the hash are derived data cached
// in the block on first request. Any thread sharing the block may fill them:
// each is computed into a local and published with one atomic operation, so
// racing fillers neither tear the value nor leak or double-release a name.

#include "core/string/string_name.h"

#include <atomic>
#include <cstdint>

class NodePath {
	struct Data {
		std::atomic<uint32_t> refcount{ 1 };
		Vector<StringName> path;
		Vector<StringName> subpath;
		// Entries of the cached joined names; each holds one reference owned
		// by the block. Null until first requested.
		std::atomic<StringName::_Data *> concatenated_path{ nullptr };
		std::atomic<StringName::_Data *> concatenated_subpath{ nullptr };
		bool absolute = false;
		// The cached hash in the low 32 bits, HASH_CACHE_VALID set once it is
		// computed; 0 while it is not.
		std::atomic<uint64_t> hash_cache{ 0 };
	};
	static constexpr uint64_t HASH_CACHE_VALID = uint64_t(1) << 32;

	Data *data = nullptr;

	void unref();
	// Gives this path a block of its own before a change.
	void make_unique();
	// Forgets the cached joined names (and the hash that depends on them).
	void _clear_names_cache();
	// The cached name in p_cache, building it from p_names joined by
	// p_separator and publishing it when there is none yet.
	static StringName _get_concatenated(std::atomic<StringName::_Data *> &p_cache, const Vector<StringName> &p_names, char32_t p_separator);
	// Releases the reference a cache holds and empties it.
	static void _release_cached_name(std::atomic<StringName::_Data *> &p_cache);

public:
	bool is_absolute() const { return data && data->absolute; }
	int get_name_count() const { return data ? (int)data->path.size() : 0; }
	StringName get_name(int p_idx) const;
	int get_subname_count() const { return data ? (int)data->subpath.size() : 0; }
	StringName get_subname(int p_idx) const;
	// The whole vectors, shared with the block.
	Vector<StringName> get_names() const { return data ? data->path : Vector<StringName>(); }
	Vector<StringName> get_subnames() const { return data ? data->subpath : Vector<StringName>(); }

	// The names joined with "/" and the sub-names joined with ":", interned.
	StringName get_concatenated_names() const;
	StringName get_concatenated_subnames() const;

	// A relative path with no names whose first sub-name is the node names
	// joined with "/": 'a/b:c' gives ':a/b:c'.
	NodePath get_as_property_path() const;
	// The names and sub-names from p_begin to p_end counted over both lists as
	// one sequence; negative positions count from the end.
	NodePath slice(int p_begin, int p_end = INT32_MAX) const;
	// The relative path from this absolute path to another one.
	NodePath rel_path_to(const NodePath &p_np) const;
	// Puts a "." in front of the names unless the first name is already ".".
	void prepend_period();
	// A copy with "." names removed and "name/.." pairs folded away.
	NodePath simplify() const;

	bool is_empty() const { return data == nullptr; }
	// The cached hash, computed first when it is not valid; 0 for the empty path.
	uint32_t hash() const;
	// Computes the hash of a non-empty path and caches it in the block.
	void update_hash() const;
	// "/" when absolute, the names joined by "/", then each sub-name after ":".
	String to_string() const;
	operator String() const { return to_string(); }

	bool operator==(const NodePath &p_path) const;
	bool operator!=(const NodePath &p_path) const { return !(*this == p_path); }
	// Makes this path share p_path's block, releasing its own.
	void assign(const NodePath &p_path);
	NodePath &operator=(const NodePath &p_path) {
		assign(p_path);
		return *this;
	}

	NodePath() {}
	NodePath(const NodePath &p_path);
	NodePath(NodePath &&p_path) :
			data(p_path.data) { p_path.data = nullptr; }
	NodePath(const Vector<StringName> &p_path, bool p_absolute);
	NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute);
	NodePath(const String &p_path);
	~NodePath() { unref(); }
};

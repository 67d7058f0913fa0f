#pragma once

// ResourceUID: the process-wide registry of resource UIDs. An id is a 63-bit
// number that names a resource file wherever it moves; its text form is
// "uid://" followed by base-34 digits (a-y, then 0-8). The registry maps ids
// to paths (and, once enabled, paths back to ids), creates new ids and reads
// the project's id table, "uid_cache.bin" in the project data folder.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

#include <cstdint>

class FileAccess;

class ResourceUID : public Object {
	KXCLASS(ResourceUID, Object);

public:
	typedef int64_t ID;
	static constexpr ID INVALID_ID = -1;

private:
	static ResourceUID *singleton;

	struct UidEntry {
		CharString cs; // The path as UTF-8; empty paths have no bytes.
		bool in_cache_file = false;
	};

	mutable Mutex table_lock;
	HashMap<ID, UidEntry> unique_ids;
	bool reverse_enabled = false;
	HashMap<String, ID> path_to_id;
	uint32_t cache_entry_count = 0;
	bool changed = false;
	bool populated = false;

	int64_t _text_to_id_bind(const String &p_text) const { return text_to_id(p_text); }

protected:
	static void _bind_methods();

public:
	// Created on first use when core start-up has not made it yet.
	static ResourceUID *get_singleton();
	static String get_cache_file();
	static String cache_file_path() { return get_cache_file(); }

	String id_to_text(ID p_id) const;
	// The id of a "uid://" text; INVALID_ID for anything else.
	ID text_to_id(const String &p_text) const;

	ID create_id();
	// A reproducible id from the project name, the path and the file's content.
	ID create_id_for_path(const String &p_path);
	bool has_id(ID p_id) const;
	void add_id(ID p_id, const String &p_path);
	void set_id(ID p_id, const String &p_path);
	String get_id_path(ID p_id) const;
	void remove_id(ID p_id);

	static String uid_to_path(const String &p_uid);
	static String path_to_uid(const String &p_path);
	static String ensure_path(const String &p_uid_or_path);

	// The id registered for a path in the reverse table, or INVALID_ID.
	ID get_path_id(const String &p_path) const;
	void set_reverse_enabled(bool p_enabled) { reverse_enabled = p_enabled; }

	// Reads the cache file into the table; p_reset empties the table first.
	Error load_from_cache(bool p_reset);
	// Reads an open cache file (the body of load_from_cache).
	Error load_from_file(const Ref<FileAccess> &p_file, bool p_reset);

	uint32_t get_cache_entry_count() const { return cache_entry_count; }
	bool has_changed() const { return changed; }
	bool is_populated() const { return populated; }

	ResourceUID();
	~ResourceUID() override;
};

#pragma once

// ResourceUID: the process-wide table that maps resource UIDs to paths, and the
// "uid://" text form of an id (base 34 with the alphabet a-y then 0-8).

#include "core/os/mutex.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

#include <cstdint>

class ResourceUID {
	static ResourceUID *singleton;

	mutable Mutex table_lock;
	HashMap<int64_t, String> unique_ids;
	// Set once an id was added.
	bool populated = false;

public:
	typedef int64_t ID;
	static constexpr ID INVALID_ID = -1;

	static ResourceUID *get_singleton();

	String id_to_text(ID p_id) const;
	// The id of a "uid://" text; INVALID_ID for anything else.
	ID text_to_id(const String &p_text) const;

	bool has_id(ID p_id) const;
	void add_id(ID p_id, const String &p_path);
	String get_id_path(ID p_id) const;
	void remove_id(ID p_id);
};

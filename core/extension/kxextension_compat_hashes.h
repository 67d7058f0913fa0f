#pragma once

// KXExtensionCompatHashTable: for methods whose signature changed, the hash an
// extension built against an older signature presents, mapped to the hash of
// the bind to hand out instead. Keyed by class, then looked up by method and
// legacy hash. Built from compiled-in rows when the extension manager is
// created, emptied when it goes; read without a lock in between.

#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"

#include <cstdint>

class KXExtensionCompatHashTable {
public:
	struct CompatHashEntry {
		StringName method_name;
		uint32_t legacy_hash = 0;
		uint32_t current_hash = 0;
	};

	// One compiled-in row: a class, one of its changed methods and the two
	// hashes. Rows with both hashes 0 name a changed method whose hashes this
	// build does not carry; the build skips them.
	struct Row {
		const char *class_name;
		const char *method_name;
		uint32_t legacy_hash;
		uint32_t current_hash;
	};

	// Every row, in build order.
	static const Row *get_rows(int *r_count);

	static void build();
	static void clear();
	// True with r_current_hash set when the class lists the method with that
	// legacy hash; otherwise false and r_current_hash untouched.
	static bool find_current_hash(const StringName &p_class, const StringName &p_method, uint32_t p_legacy_hash, uint32_t &r_current_hash);
	// Number of classes held (0 when empty).
	static int get_class_count();

private:
	static HashMap<StringName, LocalVector<CompatHashEntry>> &_table();
};

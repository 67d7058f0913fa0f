#include "core/string/string_name.h"

#include "core/os/mutex.h"
#include "core/string/print_string.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/paged_allocator.h"

#include <cstdio>

std::atomic<bool> StringName::configured{ false };

// The bucket heads. Static storage, so all null until the first setup(), which
// clears them again.
static StringName::_Data *string_name_table[StringName::STRING_TABLE_LEN];
// Guards the buckets, the chains and the entry pool.
static BinaryMutex string_name_table_mutex;
// Entries come from 4,096-entry pages; the pool has no lock of its own because
// it is only used under the table lock.
static PagedAllocator<StringName::_Data> string_name_entry_pool;

void StringName::setup() {
	ERR_FAIL_COND(configured);
	MutexLock lock(string_name_table_mutex);
	for (uint32_t i = 0; i < STRING_TABLE_LEN; i++) {
		string_name_table[i] = nullptr;
	}
	configured = true;
}

void StringName::cleanup() {
	MutexLock lock(string_name_table_mutex);
	const bool verbose = kelvo_is_stdout_verbose();
	int lost = 0;
	for (uint32_t i = 0; i < STRING_TABLE_LEN; i++) {
		while (string_name_table[i]) {
			_Data *d = string_name_table[i];
			const uint32_t statics = d->static_count.load(std::memory_order_acquire);
			const uint32_t total = d->refcount.load(std::memory_order_acquire);
			// Static names are expected to outlive the table; anything else
			// still holding the entry was leaked.
			if (statics != total) {
				lost++;
				if (verbose) {
					char counts[64];
					snprintf(counts, sizeof(counts), " (static: %u, total: %u)", statics, total);
					print_line("Orphan StringName: " + d->name + counts);
				}
			}
			string_name_table[i] = d->next;
			string_name_entry_pool.free(d);
		}
	}
	if (lost && verbose) {
		char line[96];
		snprintf(line, sizeof(line), "StringName: %d unclaimed string names at exit.", lost);
		print_line(line);
	}
	configured = false;
}

void StringName::unref() {
	ERR_FAIL_COND(!configured);
	if (_data && _data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		MutexLock lock(string_name_table_mutex);
		const uint32_t statics = _data->static_count.load(std::memory_order_acquire);
		if (unlikely(statics != 0)) {
			ERR_PRINT("BUG: Unreferenced static string to 0: " + _data->name);
			// Static handles live until process exit and may still point at
			// this entry: freeing it would leave them dangling. Give the entry
			// back the references of its static names instead; cleanup() frees
			// it. No other thread can have raised the count from 0 meanwhile.
			_data->refcount.store(statics, std::memory_order_release);
		} else {
			if (_data->prev) {
				_data->prev->next = _data->next;
			} else {
				string_name_table[_data->hash & STRING_TABLE_MASK] = _data->next;
			}
			if (_data->next) {
				_data->next->prev = _data->prev;
			}
			string_name_entry_pool.free(_data);
		}
	}
	_data = nullptr;
}

template <typename T>
void StringName::_intern(const T &p_name, uint32_t p_hash, bool p_static) {
	const uint32_t idx = p_hash & STRING_TABLE_MASK;
	MutexLock lock(string_name_table_mutex);
	// Newer entries are in front, so the first match is the newest entry of
	// this text. When its count has already dropped to 0 it is being removed
	// by another thread (and any older match too): a fresh entry goes in front.
	for (_Data *d = string_name_table[idx]; d; d = d->next) {
		if (d->hash == p_hash && d->name == p_name) {
			if (refcount_conditional_increment(d->refcount)) {
				if (p_static) {
					d->static_count.fetch_add(1, std::memory_order_acq_rel);
				}
				_data = d;
				return;
			}
			break;
		}
	}

	_Data *d = string_name_entry_pool.alloc();
	if (!d) {
		return; // Out of memory, already reported: the name stays empty.
	}
	d->name = p_name;
	d->refcount.store(1, std::memory_order_relaxed);
	d->static_count.store(p_static ? 1 : 0, std::memory_order_relaxed);
	d->hash = p_hash;
	d->prev = nullptr;
	d->next = string_name_table[idx];
	if (d->next) {
		d->next->prev = d;
	}
	string_name_table[idx] = d;
	_data = d;
}

StringName::StringName(const char *p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (!p_name || !p_name[0]) {
		return;
	}
	_intern(p_name, hash_djb2(p_name), p_static);
}

StringName::StringName(const String &p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (p_name.is_empty()) {
		return;
	}
	_intern(p_name, p_name.hash(), p_static);
}

StringName::StringName(const StringName &p_name) {
	ERR_FAIL_COND(!configured);
	if (p_name._data && refcount_conditional_increment(p_name._data->refcount)) {
		_data = p_name._data;
	}
}

StringName &StringName::operator=(const StringName &p_name) {
	if (this == &p_name) {
		return *this;
	}
	unref();
	if (p_name._data && refcount_conditional_increment(p_name._data->refcount)) {
		_data = p_name._data;
	}
	return *this;
}

bool StringName::operator==(const String &p_name) const {
	return _data ? _data->name == p_name : p_name.is_empty();
}

bool StringName::operator==(const char *p_name) const {
	if (!_data) {
		return !p_name || !p_name[0];
	}
	return p_name && _data->name.equals_c_string(p_name);
}

bool StringName::TextComparator::operator()(const StringName &p_a, const StringName &p_b) const {
	const char32_t *a = p_a._data ? p_a._data->name.get_data() : U"";
	const char32_t *b = p_b._data ? p_b._data->name.get_data() : U"";
	while (*a && *a == *b) {
		a++;
		b++;
	}
	return (uint32_t)*a < (uint32_t)*b;
}

bool operator==(const String &p_name, const StringName &p_string_name) {
	return p_string_name == p_name;
}

bool operator!=(const String &p_name, const StringName &p_string_name) {
	return !(p_string_name == p_name);
}

bool operator==(const char *p_name, const StringName &p_string_name) {
	return p_string_name == p_name;
}

bool operator!=(const char *p_name, const StringName &p_string_name) {
	return !(p_string_name == p_name);
}

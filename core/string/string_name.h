#pragma once

// StringName: an interned string. Every distinct text lives once, in an entry
// of a global table; a name is one pointer to its entry, so two names with the
// same text are the same pointer and compare and hash in O(1).
//
// The table has 65,536 buckets indexed by the low 16 bits of the djb2 hash of
// the text; each bucket is a doubly linked chain, newest entry first. One
// non-recursive lock guards the buckets, the chains and the entry pool.
// Reference counts change atomically outside the lock; only creating an entry
// and removing it (at its last release) take the lock.
//
// Invariants:
// - The null pointer is the empty name; no entry has an empty text.
// - An entry whose reference count has reached 0 is never revived by a copy
//   or by interning (both use a conditional increment), except by the release
//   path itself when static handles still point at it (see unref()).
// - The table exists between setup() and cleanup(); outside that span names
//   cannot be made, and releases do nothing, so handles destroyed at process
//   exit after cleanup() are harmless.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <atomic>
#include <cstdint>

// Adds one to a reference count unless it is already 0 (its owner is being
// freed). True when the reference was taken.
inline bool refcount_conditional_increment(std::atomic<uint32_t> &p_count) {
	uint32_t count = p_count.load(std::memory_order_relaxed);
	while (count != 0) {
		if (p_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
			return true;
		}
	}
	return false;
}

class StringName {
public:
	static constexpr uint32_t STRING_TABLE_BITS = 16;
	static constexpr uint32_t STRING_TABLE_LEN = 1 << STRING_TABLE_BITS;
	static constexpr uint32_t STRING_TABLE_MASK = STRING_TABLE_LEN - 1;
	// The djb2 hash of the empty text, which is the hash of the null name.
	static constexpr uint32_t EMPTY_HASH = 5381;

	// One table entry. Fields are cleared when the pool hands an entry out.
	struct _Data {
		std::atomic<uint32_t> refcount{ 0 }; // Handles pointing here.
		std::atomic<uint32_t> static_count{ 0 }; // Of those, references taken as static names.
		String name;
		uint32_t hash = 0;
		_Data *prev = nullptr; // Previous entry of the bucket chain; null at the head.
		_Data *next = nullptr;
	};

private:
	friend class NodePath; // Publishes its cached names by swapping entry pointers.

	_Data *_data = nullptr;

	static std::atomic<bool> configured;

	// Points this null handle at the entry of a non-empty text (a C string or
	// a String) with the given hash, creating the entry when there is none.
	template <typename T>
	void _intern(const T &p_name, uint32_t p_hash, bool p_static);

public:
	static void setup();
	static void cleanup();

	// Drops this handle's reference; the last one removes the entry from the
	// table. The handle is null afterwards.
	void unref();

	_FORCE_INLINE_ uint32_t hash() const { return _data ? _data->hash : EMPTY_HASH; }
	_FORCE_INLINE_ bool is_empty() const { return _data == nullptr; }

	_FORCE_INLINE_ bool operator==(const StringName &p_name) const { return _data == p_name._data; }
	_FORCE_INLINE_ bool operator!=(const StringName &p_name) const { return _data != p_name._data; }
	// Entry addresses: a fixed order while the names live, not alphabetical.
	// The null name comes first. Ordered maps and sets of names use it.
	_FORCE_INLINE_ bool operator<(const StringName &p_name) const { return (uintptr_t)_data < (uintptr_t)p_name._data; }
	_FORCE_INLINE_ bool operator<=(const StringName &p_name) const { return (uintptr_t)_data <= (uintptr_t)p_name._data; }
	_FORCE_INLINE_ bool operator>(const StringName &p_name) const { return (uintptr_t)_data > (uintptr_t)p_name._data; }
	_FORCE_INLINE_ bool operator>=(const StringName &p_name) const { return (uintptr_t)_data >= (uintptr_t)p_name._data; }

	// Text comparisons; the null name reads as the empty text.
	bool operator==(const String &p_name) const;
	bool operator!=(const String &p_name) const { return !(*this == p_name); }
	bool operator==(const char *p_name) const;
	bool operator!=(const char *p_name) const { return !(*this == p_name); }

	// The text, sharing the entry's buffer.
	_FORCE_INLINE_ operator String() const { return _data ? _data->name : String(); }
	// The text's code points in place, zero-terminated; null for the empty
	// name. Valid while this handle lives.
	_FORCE_INLINE_ const char32_t *text_ptr() const { return _data ? _data->name.ptr() : nullptr; }

	// Text order: code points compared as unsigned numbers, a proper prefix
	// first, the null name reading as the empty text. Sorting arrays of names
	// uses it.
	struct TextComparator {
		bool operator()(const StringName &p_a, const StringName &p_b) const;
	};

	StringName &operator=(const StringName &p_name);
	StringName &operator=(StringName &&p_name) {
		if (this != &p_name) {
			unref();
			_data = p_name._data;
			p_name._data = nullptr;
		}
		return *this;
	}

	StringName() {}
	StringName(const StringName &p_name);
	StringName(StringName &&p_name) :
			_data(p_name._data) { p_name._data = nullptr; }
	// Interns the bytes as Latin-1 code points. Static names are the
	// function-local names that live until process exit; they are counted
	// apart so that the table can tell them from leaked names at clean-up.
	StringName(const char *p_name, bool p_static = false);
	// Interns the text; a new entry shares the String's buffer.
	StringName(const String &p_name, bool p_static = false);
	_FORCE_INLINE_ ~StringName() {
		if (_data && configured.load(std::memory_order_relaxed)) {
			unref();
		}
	}
};

bool operator==(const String &p_name, const StringName &p_string_name);
bool operator!=(const String &p_name, const StringName &p_string_name);
bool operator==(const char *p_name, const StringName &p_string_name);
bool operator!=(const char *p_name, const StringName &p_string_name);

// Arrays of names sort by text, not by the address order above.
template <>
inline void Vector<StringName>::sort() {
	sort_custom<StringName::TextComparator>();
}

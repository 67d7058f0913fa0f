#pragma once

// Dictionary: Variant keys mapped to Variant values in insertion order. A
// Dictionary is a handle to a shared, reference-counted block; copies of the
// handle see every change, only duplicate() makes an independent one.
//
// Keys are hashed with the Variant hash and compared so that a String and a
// StringName of the same text are one key.
//
// Invariant: a live Dictionary always has a block (every constructor makes one).

#include "core/reporting/error_list.h"
#include "core/templates/local_vector.h"

#include <cstdint>

class Variant;
class Array;
class String;
class StringName;
struct DictionaryData;
struct ContainerTypeValidate;
struct ContainerType;

class Dictionary {
	mutable DictionaryData *_p = nullptr;

	// Shares the other's block, dropping this one's.
	void _ref(const Dictionary &p_from) const;
	// Drops this handle's reference; the last one frees the block.
	void _unref() const;

public:
	int size() const;
	bool is_empty() const;
	void clear();
	// Grows the table to hold the capacity without rehashing.
	void reserve(int p_new_capacity);

	// Writable access: a missing key is inserted with the default value of
	// the value type. On a read-only Dictionary a copy in a scratch slot.
	Variant &operator[](const Variant &p_key);
	// A missing key is a caller bug: reported, and a shared Nil is returned.
	const Variant &operator[](const Variant &p_key) const;

	const Variant *getptr(const Variant &p_key) const;
	Variant *getptr(const Variant &p_key);
	Variant get_valid(const Variant &p_key) const;
	Variant get(const Variant &p_key, const Variant &p_default) const;
	Variant get_or_add(const Variant &p_key, const Variant &p_default);
	bool set(const Variant &p_key, const Variant &p_value);

	bool has(const Variant &p_key) const;
	bool has_all(const Array &p_keys) const;
	Variant find_key(const Variant &p_value) const;
	bool erase(const Variant &p_key);

	void merge(const Dictionary &p_dictionary, bool p_overwrite = false);
	Dictionary merged(const Dictionary &p_dictionary, bool p_overwrite = false) const;
	// Replaces the entries with the other's, converting to this typing.
	void assign(const Dictionary &p_dictionary);
	// Reorders the entries by key.
	void sort();

	Array keys() const;
	Array values() const;
	LocalVector<Variant> get_key_list() const;
	// Null gives the first key; a key gives the next one; null after the last.
	const Variant *next(const Variant *p_key = nullptr) const;

	Dictionary duplicate(bool p_deep = false) const;
	Dictionary recursive_duplicate(bool p_deep, int p_recursion_count) const;
	// A copy whose nested values are duplicated with the resource duplication
	// mode p_deep_mode (a Variant::DeepDuplicateMode) when p_deep is set.
	Dictionary recursive_duplicate(bool p_deep, int p_deep_mode, int p_recursion_count) const;

	// Hash and equality look at the entries only, not at typing or the
	// read-only state. Equality ignores the order of the entries; the hash
	// follows it, so equal dictionaries filled in different orders generally
	// hash differently.
	uint32_t hash() const { return recursive_hash(0); }
	uint32_t recursive_hash(int p_recursion_count) const;
	bool operator==(const Dictionary &p_dictionary) const { return recursive_equal(p_dictionary, 0); }
	bool operator!=(const Dictionary &p_dictionary) const { return !recursive_equal(p_dictionary, 0); }
	bool recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const;
	// Whether both handles share one block.
	bool is_same_instance(const Dictionary &p_dictionary) const { return _p == p_dictionary._p; }

	void make_read_only();
	bool is_read_only() const;

	// Typing of keys and values; set at most once, on an empty, writable,
	// unshared Dictionary.
	void set_typed(uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script);
	void set_typed(const ContainerType &p_key_type, const ContainerType &p_value_type);
	bool is_typed() const;
	bool is_typed_key() const;
	bool is_typed_value() const;
	bool is_same_typed(const Dictionary &p_other) const;
	bool is_same_typed_key(const Dictionary &p_other) const;
	bool is_same_typed_value(const Dictionary &p_other) const;
	uint32_t get_typed_key_builtin() const;
	uint32_t get_typed_value_builtin() const;
	StringName get_typed_key_class_name() const;
	StringName get_typed_value_class_name() const;
	// The whole typing records of keys and values.
	const ContainerTypeValidate &get_key_typing() const;
	const ContainerTypeValidate &get_value_typing() const;

	Dictionary();
	// A new Dictionary of the given typings holding the base's entries converted.
	Dictionary(const Dictionary &p_base, const ContainerType &p_key_type, const ContainerType &p_value_type);
	Dictionary(const Dictionary &p_from);
	Dictionary &operator=(const Dictionary &p_from);
	~Dictionary();
};

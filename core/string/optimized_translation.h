#pragma once

// OptimizedTranslation: a translation whose messages live in three flat
// arrays instead of a message table: a hash table of bucket offsets, the
// buckets, and the translated texts. It keeps no source texts or contexts, so
// it translates a source text but cannot list its keys.
//
// Table format (a word is one int32 of `bucket_table`):
// - `hash_table`: H words; a source belongs to slot hash(0, utf8) mod H; a
//   slot holds a bucket's word offset or -1.
// - a bucket at offset b: word b is the element count, b + 1 the hash seed
//   (0 means 0x01000193), then four words per element: the source hash with
//   the bucket's seed, the text's byte offset in `strings`, its stored size
//   and its decompressed size. Equal sizes mean the text is stored raw.
//
// The arrays come from files, so every offset and size is checked before it
// is used; an entry that points outside its array is reported and treated as
// not found.

#include "core/string/translation.h"

class OptimizedTranslation : public Translation {
	KXCLASS(OptimizedTranslation, Translation);

	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

	// The text of the element whose four words start at p_element; false (after a
	// report) when it lies outside `strings` or cannot be decoded.
	bool _decode_element(int64_t p_element, String &r_text) const;
	// The element count of the bucket at p_offset, 0 when it has none, -1
	// (after a report) when the bucket does not fit in `bucket_table`.
	int64_t _bucket_size(int64_t p_offset) const;

	void _generate_bind_compat(const Ref<Translation> &p_from) {}

protected:
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;
	static void _bind_methods();
	static void _bind_compatibility_methods();

public:
	// The table hash: FNV-style multiply then xor, from the seed (0 stands
	// for 0x01000193).
	static uint32_t hash(uint32_t p_seed, const char *p_bytes, int p_length);

	Vector<String> _get_message_list() const override;
	StringName get_message(const StringName &p_src_text, const StringName &p_context = StringName()) const override;
	StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = StringName()) const override;
	void get_message_list(List<StringName> *r_messages) const override;
	int get_message_count() const override;
	Vector<String> get_translated_message_list() const override;

	// Building the tables is left to tools; this keeps the object unchanged.
	bool generate(const Ref<Translation> &p_from);

	OptimizedTranslation() {}
};

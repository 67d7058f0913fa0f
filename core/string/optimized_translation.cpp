#include "core/string/optimized_translation.h"

#include "core/object/method_bind_t.h"

// Words of a bucket before its elements, and words per element.
static constexpr int64_t OPTIMIZED_TRANSLATION_BUCKET_HEADER = 2;
static constexpr int64_t OPTIMIZED_TRANSLATION_ELEMENT_WORDS = 4;
static constexpr uint32_t OPTIMIZED_TRANSLATION_DEFAULT_SEED = 0x01000193;

uint32_t OptimizedTranslation::hash(uint32_t p_seed, const char *p_bytes, int p_length) {
	uint32_t h = p_seed == 0 ? OPTIMIZED_TRANSLATION_DEFAULT_SEED : p_seed;
	for (int i = 0; i < p_length; i++) {
		h = (h * OPTIMIZED_TRANSLATION_DEFAULT_SEED) ^ uint8_t(p_bytes[i]);
	}
	return h;
}

int64_t OptimizedTranslation::_bucket_size(int64_t p_offset) const {
	const int64_t words = bucket_table.size();
	ERR_FAIL_COND_V_MSG(p_offset < 0 || p_offset + OPTIMIZED_TRANSLATION_BUCKET_HEADER > words, -1, vformat("Invalid translation table: bucket offset %d is outside the bucket table (%d words).", p_offset, words));
	const int64_t size = bucket_table[p_offset];
	if (size <= 0) {
		return 0;
	}
	ERR_FAIL_COND_V_MSG(size > (words - p_offset - OPTIMIZED_TRANSLATION_BUCKET_HEADER) / OPTIMIZED_TRANSLATION_ELEMENT_WORDS, -1, vformat("Invalid translation table: the bucket at offset %d holds %d elements, more than the bucket table has room for.", p_offset, size));
	return size;
}

bool OptimizedTranslation::_decode_element(int64_t p_element, String &r_text) const {
	const int32_t *words = bucket_table.ptr() + p_element;
	const uint32_t offset = uint32_t(words[1]);
	const uint32_t comp_size = uint32_t(words[2]);
	const uint32_t uncomp_size = uint32_t(words[3]);
	ERR_FAIL_COND_V_MSG(uint64_t(offset) + comp_size > uint64_t(strings.size()), false, vformat("Invalid translation table: text of %d bytes at offset %d is outside the string table (%d bytes).", int64_t(comp_size), int64_t(offset), strings.size()));
	// Compressed texts need the smaz code book, which this build lacks.
	ERR_FAIL_COND_V_MSG(comp_size != uncomp_size, false, "Cannot read a compressed translation text: smaz decompression is not available in this build.");
	r_text = String::from_utf8(reinterpret_cast<const char *>(strings.ptr()) + offset, int(comp_size));
	return true;
}

StringName OptimizedTranslation::get_message(const StringName &p_src_text, const StringName &p_context) const {
	const int64_t slots = hash_table.size();
	if (slots == 0) {
		return StringName();
	}
	const CharString text = String(p_src_text).utf8();
	const uint32_t h = hash(0, text.get_data(), text.length());
	const int64_t bucket = hash_table[h % uint32_t(slots)];
	if (bucket == -1) {
		return StringName();
	}
	const int64_t size = _bucket_size(bucket);
	if (size <= 0) {
		return StringName();
	}
	const uint32_t key = hash(uint32_t(bucket_table[bucket + 1]), text.get_data(), text.length());
	for (int64_t i = 0; i < size; i++) {
		const int64_t element = bucket + OPTIMIZED_TRANSLATION_BUCKET_HEADER + i * OPTIMIZED_TRANSLATION_ELEMENT_WORDS;
		if (uint32_t(bucket_table[element]) != key) {
			continue;
		}
		String translated;
		return _decode_element(element, translated) ? StringName(translated) : StringName();
	}
	return StringName();
}

StringName OptimizedTranslation::get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context) const {
	return get_message(p_src_text, p_context);
}

Vector<String> OptimizedTranslation::get_translated_message_list() const {
	Vector<String> result;
	for (const int32_t bucket : hash_table) {
		if (bucket == -1) {
			continue;
		}
		const int64_t size = _bucket_size(bucket);
		for (int64_t i = 0; i < size; i++) {
			String translated;
			if (_decode_element(bucket + OPTIMIZED_TRANSLATION_BUCKET_HEADER + i * OPTIMIZED_TRANSLATION_ELEMENT_WORDS, translated)) {
				result.push_back(translated);
			}
		}
	}
	return result;
}

void OptimizedTranslation::get_message_list(List<StringName> *r_messages) const {
	WARN_PRINT_ONCE("OptimizedTranslation does not store the message texts to be translated.");
}

Vector<String> OptimizedTranslation::_get_message_list() const {
	WARN_PRINT_ONCE("OptimizedTranslation does not store the message texts to be translated.");
	return Vector<String>();
}

int OptimizedTranslation::get_message_count() const {
	WARN_PRINT_ONCE("OptimizedTranslation does not store the message texts to be translated.");
	return 0;
}

bool OptimizedTranslation::generate(const Ref<Translation> &p_from) {
	return false;
}

bool OptimizedTranslation::_set(const StringName &p_name, const Variant &p_value) {
	const String name = p_name;
	if (name == "hash_table") {
		hash_table = p_value.operator PackedInt32Array();
	} else if (name == "bucket_table") {
		bucket_table = p_value.operator PackedInt32Array();
	} else if (name == "strings") {
		strings = p_value.operator PackedByteArray();
	} else if (name == "load_from") {
		// Accepted for the editor; building tables is left to tools.
		Ref<Translation> from = p_value;
	} else {
		return false;
	}
	return true;
}

bool OptimizedTranslation::_get(const StringName &p_name, Variant &r_ret) const {
	const String name = p_name;
	if (name == "hash_table") {
		r_ret = hash_table;
	} else if (name == "bucket_table") {
		r_ret = bucket_table;
	} else if (name == "strings") {
		r_ret = strings;
	} else {
		return false;
	}
	return true;
}

void OptimizedTranslation::_get_property_list(List<PropertyInfo> *p_list) const {
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "hash_table", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "bucket_table", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::PACKED_BYTE_ARRAY, "strings", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::OBJECT, "load_from", PROPERTY_HINT_RESOURCE_TYPE, "Translation", PROPERTY_USAGE_EDITOR));
}

void OptimizedTranslation::_bind_methods() {
	ClassDB::bind_method(D_METHOD("generate", "from"), &OptimizedTranslation::generate);
}

void OptimizedTranslation::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method(D_METHOD("generate", "from"), &OptimizedTranslation::_generate_bind_compat);
}

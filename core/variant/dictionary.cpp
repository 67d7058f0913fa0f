// Dictionary: a handle on a reference-counted, insertion-ordered hash map of
// Variants, with optional key and value typings and a read-only state.
//
// Sections, in file order:
//   block sharing (_ref, _unref)
//   lookups and writes (operator[] to set), the typed default values
//   membership and removal (has to clear), merging
//   typed contents assignment (assign), key sorting
//   key and value lists, iteration (next)
//   copies, hashing and deep equality
//   read-only state and typing (make_read_only to get_typed_value_class_name)
//   constructors and assignment

#include "core/variant/dictionary.h"

#include "core/io/resource.h"
#include "core/os/block_pool.h"
#include "core/os/memory.h"
#include "core/templates/hash_map.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"

#include <algorithm>
#include <atomic>

using DictionaryMap = HashMap<Variant, Variant, VariantHasher, VariantComparator>;

// Blocks come from BlockPool<DictionaryData>, like the blocks of Array.
struct DictionaryData {
	// Number of Dictionary handles sharing the block; 1 at creation.
	std::atomic<uint32_t> refcount{ 1 };
	// Present once the Dictionary is read-only: receives the values handed
	// out by writable access.
	Variant *read_only = nullptr;
	DictionaryMap variant_map;
	ContainerTypeValidate typed_key;
	ContainerTypeValidate typed_value;
	// Handed out by operator[] for a refused key; made on first use.
	Variant *fallback_value = nullptr;
};

// The hash of a Dictionary before its entries: one murmur step of the
// DICTIONARY tag over the seed.
static constexpr uint32_t DICTIONARY_HASH_START = 393116525;
static_assert(hash_murmur3_one_32(Variant::DICTIONARY, HASH_MURMUR3_SEED) == DICTIONARY_HASH_START);

void Dictionary::_ref(const Dictionary &p_from) const {
	DictionaryData *from = p_from._p;
	if (from == nullptr) {
		return;
	}
	uint32_t count = from->refcount.load(std::memory_order_acquire);
	bool success = false;
	while (count != 0) {
		if (from->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			success = true;
			break;
		}
	}
	if (!success) {
		return;
	}
	if (from == _p) {
		// Both handles already share the block: undo the increment.
		from->refcount.fetch_sub(1, std::memory_order_acq_rel);
		return;
	}
	if (_p) {
		_unref();
	}
	_p = from;
}

void Dictionary::_unref() const {
	ERR_FAIL_NULL(_p);
	if (_p->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		if (_p->read_only) {
			memdelete(_p->read_only);
		}
		if (_p->fallback_value) {
			memdelete(_p->fallback_value);
		}
		BlockPool<DictionaryData>::destroy(_p);
	}
	_p = nullptr;
}

int Dictionary::size() const {
	return (int)_p->variant_map.size();
}

bool Dictionary::is_empty() const {
	return _p->variant_map.is_empty();
}

// The default value of a typing's type (Nil when untyped or OBJECT).
static Variant dictionary_default_value(const ContainerTypeValidate &p_typed) {
	Variant value;
	if (p_typed.type != Variant::NIL && p_typed.type != Variant::OBJECT) {
		Callable::CallError ce;
		Variant::construct(p_typed.type, value, nullptr, 0, ce);
	}
	return value;
}

// The value handed out for a refused key, reset to the value type's default.
static Variant &dictionary_fallback(DictionaryData *p_data) {
	if (p_data->fallback_value == nullptr) {
		p_data->fallback_value = memnew(Variant);
	}
	*p_data->fallback_value = dictionary_default_value(p_data->typed_value);
	return *p_data->fallback_value;
}

Variant &Dictionary::operator[](const Variant &p_key) {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "use `operator[]`", temporary);
	if (unlikely(key == nullptr)) {
		return dictionary_fallback(_p);
	}
	if (unlikely(_p->read_only)) {
		const Variant *stored = _p->variant_map.getptr(*key);
		*_p->read_only = stored ? *stored : dictionary_default_value(_p->typed_value);
		return *_p->read_only;
	}
	if (_p->typed_value.type == Variant::NIL || _p->typed_value.type == Variant::OBJECT) {
		// The default value is Nil: one lookup finds or inserts.
		return _p->variant_map[*key];
	}
	Variant *stored = _p->variant_map.getptr(*key);
	if (stored) {
		return *stored;
	}
	auto it = _p->variant_map.insert(*key, dictionary_default_value(_p->typed_value));
	if (unlikely(!it)) {
		// The table refused the insertion (largest size reached).
		return dictionary_fallback(_p);
	}
	return it->value;
}

const Variant &Dictionary::operator[](const Variant &p_key) const {
	static const Variant empty;
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "use `operator[]`", temporary);
	if (unlikely(key == nullptr)) {
		return dictionary_fallback(_p);
	}
	const Variant *value = _p->variant_map.getptr(*key);
	ERR_FAIL_NULL_V_MSG(value, empty, vformat("Bug: Dictionary::operator[] used when there was no value for the given key \"%s\". Please report.", *key));
	return *value;
}

const Variant *Dictionary::getptr(const Variant &p_key) const {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "getptr", temporary);
	if (key == nullptr) {
		return nullptr;
	}
	return _p->variant_map.getptr(*key);
}

Variant *Dictionary::getptr(const Variant &p_key) {
	return const_cast<Variant *>(static_cast<const Dictionary *>(this)->getptr(p_key));
}

Variant Dictionary::get_valid(const Variant &p_key) const {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "get_valid", temporary);
	if (key == nullptr) {
		return Variant();
	}
	const Variant *value = _p->variant_map.getptr(*key);
	return value ? *value : Variant();
}

Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "get", temporary);
	if (key == nullptr) {
		return p_default;
	}
	const Variant *value = _p->variant_map.getptr(*key);
	return value ? *value : p_default;
}

Variant Dictionary::get_or_add(const Variant &p_key, const Variant &p_default) {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "get_or_add", temporary);
	if (key == nullptr) {
		return p_default;
	}
	const Variant *stored = _p->variant_map.getptr(*key);
	if (stored) {
		return *stored;
	}
	// Adding is a change: a read-only Dictionary refuses it like set().
	ERR_FAIL_COND_V_MSG(_p->read_only, p_default, "Dictionary is in read-only state.");
	Variant value_temporary;
	const Variant *value = _p->typed_value.validate(p_default, "add", value_temporary);
	ERR_FAIL_NULL_V(value, p_default);
	const Variant converted = *value;
	operator[](*key) = converted;
	return converted;
}

bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	Variant key_temporary;
	const Variant *key = _p->typed_key.validate(p_key, "set", key_temporary);
	ERR_FAIL_NULL_V(key, false);
	Variant value_temporary;
	const Variant *value = _p->typed_value.validate(p_value, "set", value_temporary);
	ERR_FAIL_NULL_V(value, false);
	_p->variant_map[*key] = *value;
	return true;
}

bool Dictionary::has(const Variant &p_key) const {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "use 'has'", temporary);
	ERR_FAIL_NULL_V(key, false);
	return _p->variant_map.has(*key);
}

bool Dictionary::has_all(const Array &p_keys) const {
	for (int i = 0; i < p_keys.size(); i++) {
		Variant temporary;
		const Variant *key = _p->typed_key.validate(p_keys[i], "use 'has_all'", temporary);
		ERR_FAIL_NULL_V(key, false);
		if (!_p->variant_map.has(*key)) {
			return false;
		}
	}
	return true;
}

Variant Dictionary::find_key(const Variant &p_value) const {
	Variant temporary;
	const Variant *value = _p->typed_value.validate(p_value, "find_key", temporary);
	ERR_FAIL_NULL_V(value, Variant());
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		if (entry.value.deep_equal(*value, 0, true)) {
			return entry.key;
		}
	}
	return Variant();
}

bool Dictionary::erase(const Variant &p_key) {
	Variant temporary;
	const Variant *key = _p->typed_key.validate(p_key, "erase", temporary);
	ERR_FAIL_NULL_V(key, false);
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	return _p->variant_map.erase(*key);
}

void Dictionary::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	_p->variant_map.clear();
}

void Dictionary::reserve(int p_new_capacity) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	ERR_FAIL_COND_MSG(p_new_capacity < 0, "New capacity must be non-negative.");
	_p->variant_map.reserve((uint32_t)p_new_capacity);
}

void Dictionary::merge(const Dictionary &p_dictionary, bool p_overwrite) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	// A copy of the other's entries, so merging a Dictionary into itself is safe.
	const LocalVector<Variant> other_keys = p_dictionary.get_key_list();
	for (const Variant &source_key : other_keys) {
		const Variant source_value = p_dictionary[source_key];
		Variant key_temporary;
		const Variant *key = _p->typed_key.validate(source_key, "merge", key_temporary);
		ERR_FAIL_NULL(key);
		Variant value_temporary;
		const Variant *value = _p->typed_value.validate(source_value, "merge", value_temporary);
		ERR_FAIL_NULL(value);
		if (p_overwrite || !has(*key)) {
			operator[](*key) = *value;
		}
	}
}

Dictionary Dictionary::merged(const Dictionary &p_dictionary, bool p_overwrite) const {
	Dictionary result = duplicate();
	result.merge(p_dictionary, p_overwrite);
	return result;
}

// Whether contents may move from the source typing to the receiving one
// unchanged.
static bool dictionary_takes_unchanged(const ContainerTypeValidate &p_to, const ContainerTypeValidate &p_from) {
	return p_to == p_from || p_to.type == Variant::NIL || (p_to.type == Variant::OBJECT && p_from.type == Variant::OBJECT && p_to.accepts_typing(p_from));
}

// Converts the items into the receiving typing; on a refusal gives false with
// the message for the caller to report. `p_keys` are the converted keys when
// values are converted (for messages).
static bool dictionary_convert_items(const ContainerTypeValidate &p_to, const ContainerTypeValidate &p_from, const Vector<Variant> &p_items, const Vector<Variant> *p_keys, Vector<Variant> &r_out, const String &p_kinds_message, String &r_message) {
	const Variant::Type type = p_to.type;
	const Variant::Type source_type = p_from.type;
	auto item_message = [&](int p_index) {
		const String from_name = Variant::get_type_name(p_items[p_index].get_type());
		if (p_keys) {
			return vformat("Unable to convert value at key \"%s\" from \"%s\" to \"%s\".", (*p_keys)[p_index], from_name, Variant::get_type_name(type));
		}
		return vformat("Unable to convert key from \"%s\" to \"%s\".", from_name, Variant::get_type_name(type));
	};
	r_out = p_items;
	if (dictionary_takes_unchanged(p_to, p_from)) {
		return true;
	}
	if (type == Variant::OBJECT && (source_type == Variant::NIL || (source_type == Variant::OBJECT && p_from.accepts_typing(p_to)))) {
		for (int i = 0; i < (int)p_items.size(); i++) {
			const Variant &item = p_items[i];
			if (item.get_type() != Variant::NIL && (item.get_type() != Variant::OBJECT || !p_to._internal_validate_object(item, "assign"))) {
				r_message = item_message(i);
				return false;
			}
		}
		return true;
	}
	if (type == Variant::OBJECT || source_type == Variant::OBJECT) {
		r_message = p_kinds_message;
		return false;
	}
	if (source_type != Variant::NIL && !Variant::can_convert_strict(source_type, type)) {
		// The message for types that do not convert has no closing quote.
		r_message = p_kinds_message.substr(0, p_kinds_message.length() - 2) + ".";
		return false;
	}
	Variant *w = r_out.ptrw();
	for (int i = 0; i < (int)p_items.size(); i++) {
		const Variant &item = p_items[i];
		if (item.get_type() == type) {
			continue;
		}
		if (!Variant::can_convert_strict(item.get_type(), type)) {
			r_message = item_message(i);
				return false;
		}
		const Variant *args[1] = { &item };
		Callable::CallError ce;
		Variant converted;
		Variant::construct(type, converted, args, 1, ce);
		if (ce.error) {
			r_message = item_message(i);
			return false;
		}
		w[i] = converted;
	}
	return true;
}

void Dictionary::assign(const Dictionary &p_dictionary) {
	const ContainerTypeValidate &source_key = p_dictionary._p->typed_key;
	const ContainerTypeValidate &source_value = p_dictionary._p->typed_value;
	if (dictionary_takes_unchanged(_p->typed_key, source_key) && dictionary_takes_unchanged(_p->typed_value, source_value)) {
		if (_p == p_dictionary._p) {
			return;
		}
		_p->variant_map.clear();
		_p->variant_map.reserve(p_dictionary._p->variant_map.get_capacity());
		for (const KeyValue<Variant, Variant> &entry : p_dictionary._p->variant_map) {
			_p->variant_map.insert(entry.key, entry.value);
		}
		return;
	}
	Vector<Variant> keys;
	Vector<Variant> values;
	keys.resize(p_dictionary.size());
	values.resize(p_dictionary.size());
	int at = 0;
	for (const KeyValue<Variant, Variant> &entry : p_dictionary._p->variant_map) {
		keys.write[at] = entry.key;
		values.write[at] = entry.value;
		at++;
	}
	const String kinds_message = vformat("Cannot assign contents of \"Dictionary[%s, %s]\" to \"Dictionary[%s, %s]\".", Variant::get_type_name(source_key.type), Variant::get_type_name(source_value.type), Variant::get_type_name(_p->typed_key.type), Variant::get_type_name(_p->typed_value.type));
	String message;
	Vector<Variant> converted_keys;
	if (!dictionary_convert_items(_p->typed_key, source_key, keys, nullptr, converted_keys, kinds_message, message)) {
		ERR_FAIL_MSG(message);
	}
	Vector<Variant> converted_values;
	if (!dictionary_convert_items(_p->typed_value, source_value, values, &converted_keys, converted_values, kinds_message, message)) {
		ERR_FAIL_MSG(message);
	}
	DictionaryMap map;
	map.reserve((uint32_t)converted_keys.size());
	for (int64_t i = 0; i < converted_keys.size(); i++) {
		// Two keys converting to one key keep the first place, the last value.
		map[converted_keys[i]] = converted_values[i];
	}
	_p->variant_map = map;
}

void Dictionary::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	if (size() < 2) {
		return;
	}
	// Keys are ordered by the less-than operator; a pair without one is not less.
	struct KeyLess {
		bool operator()(const Variant &p_a, const Variant &p_b) const {
			Variant result;
			bool valid = false;
			Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, valid);
			return valid && !result.is_zero();
		}
	};
	const KeyLess less;
	LocalVector<Variant> keys = get_key_list();
	bool ordered = true;
	for (uint32_t i = 1; i < keys.size(); i++) {
		if (less(keys[i], keys[i - 1])) {
			ordered = false;
			break;
		}
	}
	if (ordered) {
		return;
	}
	// A stable merge sort of the keys, then the entries re-inserted in order.
	LocalVector<Variant> scratch;
	scratch.resize(keys.size());
	for (uint32_t width = 1; width < keys.size(); width *= 2) {
		for (uint32_t lo = 0; lo < keys.size(); lo += 2 * width) {
			const uint32_t mid = std::min(lo + width, keys.size());
			const uint32_t hi = std::min(lo + 2 * width, keys.size());
			uint32_t a = lo, b = mid, out = lo;
			while (a < mid && b < hi) {
				scratch[out++] = less(keys[b], keys[a]) ? keys[b++] : keys[a++];
			}
			while (a < mid) {
				scratch[out++] = keys[a++];
			}
			while (b < hi) {
				scratch[out++] = keys[b++];
			}
		}
		SWAP(keys, scratch);
	}
	DictionaryMap map;
	map.reserve(_p->variant_map.get_capacity());
	for (const Variant &key : keys) {
		map.insert(key, *_p->variant_map.getptr(key));
	}
	_p->variant_map = map;
}

Array Dictionary::keys() const {
	Array result;
	if (_p->typed_key.type != Variant::NIL) {
		result.set_typed(_p->typed_key.type, _p->typed_key.class_name, _p->typed_key.script);
	}
	result.resize(size());
	int i = 0;
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		result[i++] = entry.key;
	}
	return result;
}

Array Dictionary::values() const {
	Array result;
	if (_p->typed_value.type != Variant::NIL) {
		result.set_typed(_p->typed_value.type, _p->typed_value.class_name, _p->typed_value.script);
	}
	result.resize(size());
	int i = 0;
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		result[i++] = entry.value;
	}
	return result;
}

LocalVector<Variant> Dictionary::get_key_list() const {
	LocalVector<Variant> keys;
	keys.reserve(_p->variant_map.size());
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		keys.push_back(entry.key);
	}
	return keys;
}

const Variant *Dictionary::next(const Variant *p_key) const {
	if (p_key == nullptr) {
		auto it = _p->variant_map.begin();
		return it ? &it->key : nullptr;
	}
	Variant temporary;
	const Variant *key = _p->typed_key.validate(*p_key, "next", temporary);
	ERR_FAIL_NULL_V(key, nullptr);
	auto it = _p->variant_map.find(*key);
	if (!it) {
		return nullptr;
	}
	++it;
	return it ? &it->key : nullptr;
}

Dictionary Dictionary::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}


Dictionary Dictionary::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	return recursive_duplicate(p_deep, Variant::DEEP_DUPLICATE_NONE, p_recursion_count);
}

Dictionary Dictionary::recursive_duplicate(bool p_deep, int p_deep_mode, int p_recursion_count) const {
	Dictionary copy;
	copy._p->typed_key = _p->typed_key;
	copy._p->typed_value = _p->typed_value;
	ERR_FAIL_COND_V_MSG(p_recursion_count > 100, copy, "Max recursion reached");
	copy._p->variant_map.reserve(_p->variant_map.size());
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		if (p_deep) {
			const Variant value = entry.value.recursive_duplicate(true, Variant::DeepDuplicateMode(p_deep_mode), p_recursion_count + 1);
			const Variant key = entry.key.recursive_duplicate(true, Variant::DeepDuplicateMode(p_deep_mode), p_recursion_count + 1);
			copy._p->variant_map[key] = value;
		} else {
			copy._p->variant_map[entry.key] = entry.value;
		}
	}
	if (p_deep && p_recursion_count == 0) {
		// The outermost copy frees the duplication map its resources needed.
		Resource::end_variant_duplication();
	}
	return copy;
}

uint32_t Dictionary::recursive_hash(int p_recursion_count) const {
	ERR_FAIL_COND_V_MSG(p_recursion_count > 100, 0, "Max recursion reached");
	// Keys and values are mixed in insertion order, so two equal Dictionaries
	// filled in different orders generally hash differently.
	uint32_t h = DICTIONARY_HASH_START;
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		h = hash_murmur3_one_32(entry.key.recursive_hash(p_recursion_count + 1), h);
		h = hash_murmur3_one_32(entry.value.recursive_hash(p_recursion_count + 1), h);
	}
	return hash_fmix32(h);
}

bool Dictionary::recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const {
	if (_p == p_dictionary._p) {
		return true;
	}
	if (size() != p_dictionary.size()) {
		return false;
	}
	ERR_FAIL_COND_V_MSG(p_recursion_count > 100, true, "Max recursion reached");
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		const Variant *other = p_dictionary._p->variant_map.getptr(entry.key);
		if (other == nullptr || !entry.value.deep_equal(*other, p_recursion_count + 1, false)) {
			return false;
		}
	}
	return true;
}

void Dictionary::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Dictionary::is_read_only() const {
	return _p->read_only != nullptr;
}

void Dictionary::set_typed(uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	ERR_FAIL_COND_MSG(_p->variant_map.size() > 0, "Type can only be set when dictionary is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.load(std::memory_order_acquire) > 1, "Type can only be set when dictionary has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed_key.type != Variant::NIL || _p->typed_value.type != Variant::NIL, "Type can only be set once.");
	ERR_FAIL_COND_MSG((!p_key_class_name.is_empty() && p_key_type != Variant::OBJECT) || (!p_value_class_name.is_empty() && p_value_type != Variant::OBJECT), "Class names can only be set for type OBJECT.");
	const bool key_script = p_key_script.get_validated_object() != nullptr;
	const bool value_script = p_value_script.get_validated_object() != nullptr;
	ERR_FAIL_COND_MSG(key_script && p_key_class_name == StringName(), "Script class can only be set together with base class name.");
	ERR_FAIL_COND_MSG(value_script && p_value_class_name == StringName(), "Script class can only be set together with base class name.");
	_p->typed_key.type = Variant::Type(p_key_type);
	_p->typed_key.class_name = p_key_class_name;
	_p->typed_key.script = key_script ? p_key_script : Variant();
	_p->typed_key.where = "TypedDictionary.Key";
	_p->typed_value.type = Variant::Type(p_value_type);
	_p->typed_value.class_name = p_value_class_name;
	_p->typed_value.script = value_script ? p_value_script : Variant();
	_p->typed_value.where = "TypedDictionary.Value";
}

void Dictionary::set_typed(const ContainerType &p_key_type, const ContainerType &p_value_type) {
	set_typed(p_key_type.builtin_type, p_key_type.class_name, container_type_script(p_key_type), p_value_type.builtin_type, p_value_type.class_name, container_type_script(p_value_type));
}

bool Dictionary::is_typed() const {
	return is_typed_key() || is_typed_value();
}

bool Dictionary::is_typed_key() const {
	return _p->typed_key.type != Variant::NIL;
}

bool Dictionary::is_typed_value() const {
	return _p->typed_value.type != Variant::NIL;
}

bool Dictionary::is_same_typed(const Dictionary &p_other) const {
	return is_same_typed_key(p_other) && is_same_typed_value(p_other);
}

bool Dictionary::is_same_typed_key(const Dictionary &p_other) const {
	return _p->typed_key == p_other._p->typed_key;
}

bool Dictionary::is_same_typed_value(const Dictionary &p_other) const {
	return _p->typed_value == p_other._p->typed_value;
}

uint32_t Dictionary::get_typed_key_builtin() const {
	return _p->typed_key.type;
}

uint32_t Dictionary::get_typed_value_builtin() const {
	return _p->typed_value.type;
}

const ContainerTypeValidate &Dictionary::get_key_typing() const {
	return _p->typed_key;
}

const ContainerTypeValidate &Dictionary::get_value_typing() const {
	return _p->typed_value;
}

StringName Dictionary::get_typed_key_class_name() const {
	return _p->typed_key.class_name;
}

StringName Dictionary::get_typed_value_class_name() const {
	return _p->typed_value.class_name;
}

Dictionary::Dictionary() {
	_p = BlockPool<DictionaryData>::make();
}

Dictionary::Dictionary(const Dictionary &p_base, const ContainerType &p_key_type, const ContainerType &p_value_type) {
	_p = BlockPool<DictionaryData>::make();
	set_typed(p_key_type, p_value_type);
	assign(p_base);
}

Dictionary::Dictionary(const Dictionary &p_from) {
	_p = nullptr;
	_ref(p_from);
}

Dictionary &Dictionary::operator=(const Dictionary &p_from) {
	if (this != &p_from) {
		_ref(p_from);
	}
	return *this;
}

Dictionary::~Dictionary() {
	if (_p) {
		_unref();
	}
}

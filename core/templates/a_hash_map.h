#pragma once

// AHashMap: the compact hash map, for tables where lookups and iteration must
// be as cheap as possible.
//
// The key-value pairs are stored by value in one dense array (`_elements`,
// indices 0 to `_size` - 1, room for three quarters of the capacity), so
// iteration is a linear walk. A power-of-two table of 8-byte slots
// (`_metadata`: the entry's 32-bit hash, 0 = empty, and the index of its pair)
// finds them, with linear probing, Robin Hood placement and backward-shift
// erasure. Erasing a pair moves the last pair into the hole, which changes the
// iteration order.
//
// Pairs are moved as raw bytes (growth reallocates the pair array in place):
// every key and value type must stay valid when its bytes are moved.
//
// Nothing is allocated before the first insertion. No locking.

#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/pair.h"

template <typename TKey, typename TValue,
		typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>>
class AHashMap {
public:
	static constexpr uint32_t INITIAL_CAPACITY = 16;
	static constexpr uint32_t MIN_CAPACITY = 4;
	// Larger tables would overflow the 32-bit capacity arithmetic.
	static constexpr uint32_t MAX_CAPACITY = 1u << 31;
	static constexpr uint32_t EMPTY_HASH = 0;

	using KV = KeyValue<TKey, TValue>;

	struct Metadata {
		uint32_t hash;
		uint32_t element_idx;
	};

private:
	KV *_elements = nullptr;
	Metadata *_metadata = nullptr;
	uint32_t _capacity_mask = INITIAL_CAPACITY - 1;
	uint32_t _size = 0;

	_FORCE_INLINE_ static uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return unlikely(hash == EMPTY_HASH) ? EMPTY_HASH + 1 : hash;
	}

	_FORCE_INLINE_ uint32_t _probe_length(uint32_t p_pos, uint32_t p_hash) const {
		return (p_pos + _capacity_mask + 1 - (p_hash & _capacity_mask)) & _capacity_mask;
	}

	// Room of the pair array: three quarters of the capacity (mask XOR capacity/4, plus one).
	_FORCE_INLINE_ static uint32_t _room(uint32_t p_capacity_mask) {
		return (p_capacity_mask ^ ((p_capacity_mask + 1) >> 2)) + 1;
	}

	// The mask for a requested capacity: the next power of two (at least 4), minus one.
	_FORCE_INLINE_ static uint32_t _mask_for(uint32_t p_capacity) {
		return p_capacity < 5 ? MIN_CAPACITY - 1 : next_power_of_2(p_capacity) - 1;
	}

	bool _allocate_arrays() {
		const uint32_t capacity = _capacity_mask + 1;
		Metadata *metadata = (Metadata *)Memory::alloc_static_zeroed(sizeof(Metadata) * size_t(capacity));
		if (unlikely(metadata == nullptr)) {
			return false;
		}
		KV *elements = (KV *)Memory::alloc_static(sizeof(KV) * size_t(_room(_capacity_mask)), false);
		if (unlikely(elements == nullptr)) {
			Memory::free_static(metadata, false);
			return false;
		}
		_metadata = metadata;
		_elements = elements;
		return true;
	}

	// Places (p_hash, p_element_idx) with Robin Hood order.
	void insert_metadata(uint32_t p_hash, uint32_t p_element_idx) {
		Metadata carried = { p_hash, p_element_idx };
		uint32_t pos = p_hash & _capacity_mask;
		uint32_t distance = 0;

		while (_metadata[pos].hash != EMPTY_HASH) {
			const uint32_t existing_distance = _probe_length(pos, _metadata[pos].hash);
			if (existing_distance < distance) {
				SWAP(carried, _metadata[pos]);
				distance = existing_distance;
			}
			pos = (pos + 1) & _capacity_mask;
			distance++;
		}
		_metadata[pos] = carried;
	}

	// Grows to the capacity for p_new_capacity (see _mask_for): a new slot
	// table, the pair array resized in place, every slot re-placed under its
	// stored hash. False when out of memory, with the map unchanged.
	bool resize_and_rehash(uint32_t p_new_capacity) {
		ERR_FAIL_COND_V(p_new_capacity > MAX_CAPACITY, false);
		const uint32_t new_mask = _mask_for(p_new_capacity);
		const uint32_t old_capacity = _capacity_mask + 1;
		Metadata *old_metadata = _metadata;

		Metadata *metadata = (Metadata *)Memory::alloc_static_zeroed(sizeof(Metadata) * (size_t(new_mask) + 1));
		if (unlikely(metadata == nullptr)) {
			return false;
		}
		KV *elements = (KV *)Memory::realloc_static(_elements, sizeof(KV) * size_t(_room(new_mask)), false);
		if (unlikely(elements == nullptr)) {
			Memory::free_static(metadata, false);
			return false;
		}
		_elements = elements;
		_metadata = metadata;
		_capacity_mask = new_mask;

		if (_size != 0) {
			for (uint32_t i = 0; i < old_capacity; i++) {
				if (old_metadata[i].hash != EMPTY_HASH) {
					insert_metadata(old_metadata[i].hash, old_metadata[i].element_idx);
				}
			}
		}
		Memory::free_static(old_metadata, false);
		return true;
	}

	// Appends a pair for a key known to be absent. -1 when out of memory.
	int32_t _append_pair(const TKey &p_key, const TValue &p_value, uint32_t p_hash) {
		if (unlikely(_elements == nullptr)) {
			if (unlikely(!_allocate_arrays())) {
				return -1;
			}
		}
		if (unlikely(_size >= _room(_capacity_mask))) {
			if (unlikely(!resize_and_rehash(_capacity_mask * 2))) {
				return -1;
			}
		}
		new ((void *)&_elements[_size]) KV(p_key, p_value);
		insert_metadata(p_hash, _size);
		_size++;
		return int32_t(_size - 1);
	}

	void _destroy_elements() {
		if constexpr (!std::is_trivially_destructible_v<KV>) {
			for (uint32_t i = 0; i < _size; i++) {
				_elements[i].~KV();
			}
		}
	}

	void _release() {
		if (_elements != nullptr) {
			_destroy_elements();
			Memory::free_static(_elements, false);
			Memory::free_static(_metadata, false);
			_elements = nullptr;
			_metadata = nullptr;
		}
		_size = 0;
	}

	// Same capacity, slots and pair order as the source.
	void _copy_from(const AHashMap &p_other) {
		_capacity_mask = p_other._capacity_mask;
		if (p_other._elements == nullptr || p_other._size == 0) {
			return;
		}
		if (unlikely(!_allocate_arrays())) {
			return;
		}
		for (uint32_t i = 0; i < p_other._size; i++) {
			new ((void *)&_elements[i]) KV(p_other._elements[i]);
		}
		__builtin_memcpy((void *)_metadata, (const void *)p_other._metadata, sizeof(Metadata) * (size_t(_capacity_mask) + 1));
		_size = p_other._size;
	}

public:
	// Finds the key under its computed hash: the index of its pair and of its
	// slot. False at once when the map is empty.
	_FORCE_INLINE_ bool _lookup_idx(const TKey &p_key, uint32_t p_hash, uint32_t &r_element_idx, uint32_t &r_meta_idx) const {
		if (_size == 0) {
			return false;
		}
		uint32_t pos = p_hash & _capacity_mask;
		Metadata meta = _metadata[pos];
		if (meta.hash == p_hash && Comparator::compare(_elements[meta.element_idx].key, p_key)) {
			r_element_idx = meta.element_idx;
			r_meta_idx = pos;
			return true;
		}
		if (meta.hash == EMPTY_HASH) {
			return false;
		}
		uint32_t distance = 0;
		while (true) {
			pos = (pos + 1) & _capacity_mask;
			distance++;
			meta = _metadata[pos];
			if (meta.hash == p_hash && Comparator::compare(_elements[meta.element_idx].key, p_key)) {
				r_element_idx = meta.element_idx;
				r_meta_idx = pos;
				return true;
			}
			// Absent at an empty slot, or at a resident nearer its own home
			// than the key would be here.
			if (meta.hash == EMPTY_HASH || _probe_length(pos, meta.hash) < distance) {
				return false;
			}
		}
	}

	// Iteration: the pairs in array order.
	template <typename TPair>
	struct IteratorBase {
		TPair *pair = nullptr;
		TPair *begin = nullptr;
		TPair *end = nullptr;

		_FORCE_INLINE_ TPair &operator*() const { return *pair; }
		_FORCE_INLINE_ TPair *operator->() const { return pair; }
		_FORCE_INLINE_ IteratorBase &operator++() {
			pair++;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const IteratorBase &p_other) const { return pair == p_other.pair; }
		_FORCE_INLINE_ bool operator!=(const IteratorBase &p_other) const { return pair != p_other.pair; }
		explicit operator bool() const { return pair != end; }
	};
	using Iterator = IteratorBase<KV>;
	using ConstIterator = IteratorBase<const KV>;

	_FORCE_INLINE_ Iterator begin() { return Iterator{ _elements, _elements, _elements + _size }; }
	_FORCE_INLINE_ Iterator end() { return Iterator{ _elements + _size, _elements, _elements + _size }; }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator{ _elements, _elements, _elements + _size }; }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator{ _elements + _size, _elements, _elements + _size }; }

	_FORCE_INLINE_ uint32_t size() const { return _size; }
	_FORCE_INLINE_ bool is_empty() const { return _size == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return _capacity_mask + 1; }

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		return _lookup_idx(p_key, _hash(p_key), element_idx, meta_idx);
	}

	_FORCE_INLINE_ TValue *getptr(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, _hash(p_key), element_idx, meta_idx)) {
			return &_elements[element_idx].value;
		}
		return nullptr;
	}

	_FORCE_INLINE_ const TValue *getptr(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, _hash(p_key), element_idx, meta_idx)) {
			return &_elements[element_idx].value;
		}
		return nullptr;
	}

	_FORCE_INLINE_ Iterator find(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, _hash(p_key), element_idx, meta_idx)) {
			return Iterator{ _elements + element_idx, _elements, _elements + _size };
		}
		return end();
	}

	_FORCE_INLINE_ ConstIterator find(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, _hash(p_key), element_idx, meta_idx)) {
			return ConstIterator{ _elements + element_idx, _elements, _elements + _size };
		}
		return end();
	}

	const TValue &operator[](const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		const bool exists = _lookup_idx(p_key, _hash(p_key), element_idx, meta_idx);
		CRASH_COND(!exists);
		return _elements[element_idx].value;
	}

	// The key's value, appended with a default value when missing.
	TValue &operator[](const TKey &p_key) {
		const uint32_t hash = _hash(p_key);
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, hash, element_idx, meta_idx)) {
			return _elements[element_idx].value;
		}
		const int32_t idx = _append_pair(p_key, TValue(), hash);
		// The failure has been reported; there is no value to hand out.
		CRASH_COND(idx < 0);
		return _elements[idx].value;
	}

	// Assigns the value to the key, appending a pair when the key is missing.
	// The iterator is at the pair (at the end when out of memory).
	Iterator insert(const TKey &p_key, const TValue &p_value) {
		const uint32_t hash = _hash(p_key);
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, hash, element_idx, meta_idx)) {
			_elements[element_idx].value = p_value;
		} else {
			const int32_t idx = _append_pair(p_key, p_value, hash);
			if (unlikely(idx < 0)) {
				return end();
			}
			element_idx = uint32_t(idx);
		}
		return Iterator{ _elements + element_idx, _elements, _elements + _size };
	}

	// Removes the key's pair; false when absent. The last pair moves into
	// the hole.
	bool erase(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (!_lookup_idx(p_key, _hash(p_key), element_idx, meta_idx)) {
			return false;
		}

		uint32_t pos = meta_idx;
		uint32_t next_pos = (pos + 1) & _capacity_mask;
		while (_metadata[next_pos].hash != EMPTY_HASH && _probe_length(next_pos, _metadata[next_pos].hash) != 0) {
			SWAP(_metadata[next_pos], _metadata[pos]);
			pos = next_pos;
			next_pos = (pos + 1) & _capacity_mask;
		}
		_metadata[pos].hash = EMPTY_HASH;
		_elements[element_idx].~KV();
		_size--;

		if (element_idx < _size) {
			// Move the last pair's bytes into the hole. Its slot still names
			// index _size, whose bytes are intact, so a lookup finds it.
			__builtin_memcpy((void *)&_elements[element_idx], (const void *)&_elements[_size], sizeof(KV));
			uint32_t moved_element_idx = 0;
			uint32_t moved_meta_idx = 0;
			const TKey &moved_key = _elements[element_idx].key;
			_lookup_idx(moved_key, _hash(moved_key), moved_element_idx, moved_meta_idx);
			_metadata[moved_meta_idx].element_idx = element_idx;
		}
		return true;
	}

	// Raises the capacity to at least p_new_capacity; never lowers it. Before
	// the first insertion only the capacity changes.
	void reserve(uint32_t p_new_capacity) {
		ERR_FAIL_COND(p_new_capacity > MAX_CAPACITY);
		if (_elements == nullptr) {
			_capacity_mask = _mask_for(p_new_capacity);
			return;
		}
		if (p_new_capacity > _capacity_mask + 1) {
			resize_and_rehash(p_new_capacity);
		} else if (p_new_capacity < _size) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
	}

	// Removes every pair; the capacity and the arrays stay for reuse.
	void clear() {
		if (_elements == nullptr || _size == 0) {
			return;
		}
		_destroy_elements();
		__builtin_memset((void *)_metadata, 0, sizeof(Metadata) * (size_t(_capacity_mask) + 1));
		_size = 0;
	}

	AHashMap() = default;

	AHashMap(const AHashMap &p_other) {
		_copy_from(p_other);
	}

	AHashMap &operator=(const AHashMap &p_other) {
		if (this != &p_other) {
			_release();
			_copy_from(p_other);
		}
		return *this;
	}

	~AHashMap() {
		_release();
	}
};

#pragma once

// HashSet: the engine's unordered set.
//
// The keys sit densely packed in `_keys` (indices 0 to `_size` - 1), so
// iteration is a linear walk in index order. The slot table over the prime
// capacity ladder of hashfuncs.h holds each key's 32-bit hash (0 = empty, so a
// key hashing to 0 is stored as 1); `_hash_to_key` gives a slot's key index and
// `_key_to_hash` a key's slot, the two being inverse on the live keys. Probing
// is linear with Robin Hood placement and backward-shift erasure. Erasing a
// key moves the last key into its index, which changes the iteration order.
//
// Keys are moved as raw bytes (growth reallocates the key array in place):
// every key type must stay valid when its bytes are moved.
//
// Nothing is allocated before the first insertion. No locking.

#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"

template <typename TKey,
		typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>>
class HashSet {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2; // Capacity 23.
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = 0;

private:
	TKey *_keys = nullptr;
	uint32_t *_hash_to_key = nullptr;
	uint32_t *_key_to_hash = nullptr;
	uint32_t *_hashes = nullptr;
	uint32_t _capacity_idx = MIN_CAPACITY_INDEX;
	uint32_t _size = 0;

	_FORCE_INLINE_ static uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return unlikely(hash == EMPTY_HASH) ? EMPTY_HASH + 1 : hash;
	}

	// Places key index p_index under p_hash. A resident with a shorter probe
	// length than the carried entry's distance gives up its slot and is carried
	// on; residents at an equal distance stay.
	void insert_hash(uint32_t p_hash, uint32_t p_index) {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		uint32_t hash = p_hash;
		uint32_t index = p_index;
		uint32_t distance = 0;
		uint32_t pos = fastmod(hash, capacity_inv, capacity);

		while (_hashes[pos] != EMPTY_HASH) {
			const uint32_t existing_distance = hash_table_probe_length(pos, _hashes[pos], capacity, capacity_inv);
			if (existing_distance < distance) {
				_key_to_hash[index] = pos;
				SWAP(hash, _hashes[pos]);
				SWAP(index, _hash_to_key[pos]);
				distance = existing_distance;
			}
			pos = hash_table_next_slot(pos, capacity);
			distance++;
		}
		_hashes[pos] = hash;
		_key_to_hash[index] = pos;
		_hash_to_key[pos] = index;
	}

	// Allocates the four arrays for the current capacity. False when out of
	// memory (reported by the allocator), with nothing allocated.
	bool _allocate_arrays() {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		uint32_t *hashes = (uint32_t *)Memory::alloc_static_zeroed(sizeof(uint32_t) * capacity);
		TKey *keys = (TKey *)Memory::alloc_static(sizeof(TKey) * capacity, false);
		uint32_t *hash_to_key = (uint32_t *)Memory::alloc_static(sizeof(uint32_t) * capacity, false);
		uint32_t *key_to_hash = (uint32_t *)Memory::alloc_static(sizeof(uint32_t) * capacity, false);
		if (unlikely(!hashes || !keys || !hash_to_key || !key_to_hash)) {
			_free_blocks(hashes, keys, hash_to_key, key_to_hash);
			return false;
		}
		_hashes = hashes;
		_keys = keys;
		_hash_to_key = hash_to_key;
		_key_to_hash = key_to_hash;
		return true;
	}

	static void _free_blocks(void *p_a, void *p_b, void *p_c, void *p_d) {
		void *blocks[] = { p_a, p_b, p_c, p_d };
		for (void *block : blocks) {
			if (block) {
				Memory::free_static(block, false);
			}
		}
	}

	// Grows to the capacity index p_new_idx: new hash and key-to-hash arrays,
	// the key and hash-to-key arrays resized in place, every key re-placed
	// under its stored hash. False when out of memory; the set then keeps its
	// capacity and contents.
	bool resize_and_rehash(uint32_t p_new_idx) {
		const uint32_t new_capacity = hash_table_size_primes[p_new_idx];
		uint32_t *old_hashes = _hashes;
		uint32_t *old_key_to_hash = _key_to_hash;

		uint32_t *hashes = (uint32_t *)Memory::alloc_static_zeroed(sizeof(uint32_t) * new_capacity);
		uint32_t *key_to_hash = (uint32_t *)Memory::alloc_static(sizeof(uint32_t) * new_capacity, false);
		if (unlikely(!hashes || !key_to_hash)) {
			_free_blocks(hashes, key_to_hash, nullptr, nullptr);
			return false;
		}
		// A block that grew before a later failure is simply larger than needed.
		TKey *keys = (TKey *)Memory::realloc_static(_keys, sizeof(TKey) * new_capacity, false);
		if (unlikely(keys == nullptr)) {
			_free_blocks(hashes, key_to_hash, nullptr, nullptr);
			return false;
		}
		_keys = keys;
		uint32_t *hash_to_key = (uint32_t *)Memory::realloc_static(_hash_to_key, sizeof(uint32_t) * new_capacity, false);
		if (unlikely(hash_to_key == nullptr)) {
			_free_blocks(hashes, key_to_hash, nullptr, nullptr);
			return false;
		}
		_hash_to_key = hash_to_key;

		_capacity_idx = p_new_idx;
		_hashes = hashes;
		_key_to_hash = key_to_hash;
		for (uint32_t i = 0; i < _size; i++) {
			insert_hash(old_hashes[old_key_to_hash[i]], i);
		}
		Memory::free_static(old_hashes, false);
		Memory::free_static(old_key_to_hash, false);
		return true;
	}

	void _destroy_keys() {
		if constexpr (!std::is_trivially_destructible_v<TKey>) {
			for (uint32_t i = 0; i < _size; i++) {
				_keys[i].~TKey();
			}
		}
	}

	void _release() {
		clear();
		if (_keys != nullptr) {
			_free_blocks(_keys, _hash_to_key, _key_to_hash, _hashes);
			_keys = nullptr;
			_hash_to_key = nullptr;
			_key_to_hash = nullptr;
			_hashes = nullptr;
		}
	}

	// An exact structural copy: same capacity, slots and key order.
	void _copy_from(const HashSet &p_other) {
		_capacity_idx = p_other._capacity_idx;
		if (p_other._size == 0) {
			return;
		}
		if (unlikely(!_allocate_arrays())) {
			return;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		for (uint32_t i = 0; i < p_other._size; i++) {
			new ((void *)&_keys[i]) TKey(p_other._keys[i]);
		}
		__builtin_memcpy(_key_to_hash, p_other._key_to_hash, sizeof(uint32_t) * p_other._size);
		__builtin_memcpy(_hashes, p_other._hashes, sizeof(uint32_t) * capacity);
		// Entries of empty slots are never read; copy them all the same.
		__builtin_memcpy(_hash_to_key, p_other._hash_to_key, sizeof(uint32_t) * capacity);
		_size = p_other._size;
	}

public:
	// The key's index in `_keys`, or false. Hashes only when there are keys
	// (a set with keys has its arrays).
	_FORCE_INLINE_ bool find_position(const TKey &p_key, uint32_t &r_pos) const {
		if (_size == 0) {
			return false;
		}
		return _find_position(p_key, _hash(p_key), r_pos);
	}

	// The probe for a computed hash; the arrays must exist.
	_FORCE_INLINE_ bool _find_position(const TKey &p_key, uint32_t p_hash, uint32_t &r_pos) const {
		uint32_t slot = 0;
		if (!hash_table_find_slot<true>(
					_hashes, _capacity_idx, p_hash, [&](uint32_t p_pos) { return Comparator::compare(_keys[_hash_to_key[p_pos]], p_key); },
					[&](uint32_t p_home) { return (const void *)&_hash_to_key[p_home]; }, slot)) {
			return false;
		}
		r_pos = _hash_to_key[slot];
		return true;
	}

	// Iteration: the keys in index order.
	struct Iterator {
		const TKey *keys = nullptr;
		uint32_t num_keys = 0;
		int32_t index = -1;

		_FORCE_INLINE_ const TKey &operator*() const { return keys[index]; }
		_FORCE_INLINE_ const TKey *operator->() const { return &keys[index]; }
		_FORCE_INLINE_ Iterator &operator++() {
			index++;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &p_other) const { return keys == p_other.keys && index == p_other.index; }
		_FORCE_INLINE_ bool operator!=(const Iterator &p_other) const { return !(*this == p_other); }
		explicit operator bool() const { return index >= 0 && uint32_t(index) < num_keys; }
	};

	_FORCE_INLINE_ Iterator begin() const { return Iterator{ _keys, _size, 0 }; }
	_FORCE_INLINE_ Iterator end() const { return Iterator{ _keys, _size, int32_t(_size) }; }

	// Adds the key when absent. The iterator is at the key's index either way;
	// its index is -1 when the table cannot grow any further.
	Iterator _insert(const TKey &p_key) {
		if (unlikely(_keys == nullptr)) {
			if (unlikely(!_allocate_arrays())) {
				return Iterator{ _keys, _size, -1 };
			}
		}

		const uint32_t hash = _hash(p_key);
		uint32_t pos = 0;
		if (_size != 0 && _find_position(p_key, hash, pos)) {
			return Iterator{ _keys, _size, int32_t(pos) };
		}

		if (float(_size + 1) > MAX_OCCUPANCY * float(hash_table_size_primes[_capacity_idx])) {
			if (unlikely(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX)) {
				_KV_ERR(_KV_COND_TEXT(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX) " Returning: -1", "Hash table maximum capacity reached, aborting insertion.", false, ERROR_TYPE_ERROR);
				return Iterator{ _keys, _size, -1 };
			}
			const uint32_t new_idx = _capacity_idx + 1 > MIN_CAPACITY_INDEX ? _capacity_idx + 1 : MIN_CAPACITY_INDEX;
			if (unlikely(!resize_and_rehash(new_idx))) {
				return Iterator{ _keys, _size, -1 };
			}
		}

		new ((void *)&_keys[_size]) TKey(p_key);
		insert_hash(hash, _size);
		_size++;
		return Iterator{ _keys, _size, int32_t(_size - 1) };
	}

	_FORCE_INLINE_ Iterator insert(const TKey &p_key) { return _insert(p_key); }

	_FORCE_INLINE_ uint32_t size() const { return _size; }
	_FORCE_INLINE_ bool is_empty() const { return _size == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return hash_table_size_primes[_capacity_idx]; }

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return find_position(p_key, pos);
	}

	_FORCE_INLINE_ Iterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		if (find_position(p_key, pos)) {
			return Iterator{ _keys, _size, int32_t(pos) };
		}
		return end();
	}

	// Removes the key; false when absent. The last key moves into its index.
	bool erase(const TKey &p_key) {
		uint32_t key_pos = 0;
		if (!find_position(p_key, key_pos)) {
			return false;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];

		uint32_t pos = _key_to_hash[key_pos];
		uint32_t next_pos = hash_table_next_slot(pos, capacity);
		while (_hashes[next_pos] != EMPTY_HASH && hash_table_probe_length(next_pos, _hashes[next_pos], capacity, capacity_inv) != 0) {
			SWAP(_key_to_hash[_hash_to_key[pos]], _key_to_hash[_hash_to_key[next_pos]]);
			SWAP(_hashes[next_pos], _hashes[pos]);
			SWAP(_hash_to_key[next_pos], _hash_to_key[pos]);
			pos = next_pos;
			next_pos = hash_table_next_slot(pos, capacity);
		}
		_hashes[pos] = EMPTY_HASH;
		_keys[key_pos].~TKey();
		_size--;

		if (key_pos < _size) {
			// Move the last key's bytes into the hole and relink its slot.
			__builtin_memcpy((void *)&_keys[key_pos], (const void *)&_keys[_size], sizeof(TKey));
			const uint32_t slot = _key_to_hash[_size];
			_key_to_hash[key_pos] = slot;
			_hash_to_key[slot] = key_pos;
		}
		return true;
	}

	// Removes every key; the capacity and the arrays stay for reuse.
	void clear() {
		if (_keys == nullptr || _size == 0) {
			return;
		}
		__builtin_memset(_hashes, 0, sizeof(uint32_t) * hash_table_size_primes[_capacity_idx]);
		_destroy_keys();
		_size = 0;
	}

	HashSet() = default;

	HashSet(const HashSet &p_other) {
		_copy_from(p_other);
	}

	HashSet &operator=(const HashSet &p_other) {
		if (this != &p_other) {
			_release();
			_size = 0;
			_copy_from(p_other);
		}
		return *this;
	}

	~HashSet() {
		_release();
	}
};

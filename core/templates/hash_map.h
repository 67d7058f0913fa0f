#pragma once

// HashMap: the engine's unordered map, iterated in insertion order.
//
// Open addressing over the prime capacity ladder of hashfuncs.h with linear
// probing, Robin Hood placement and backward-shift erasure (no tombstones).
// Each slot holds the entry's 32-bit hash (0 = empty, so a key hashing to 0 is
// stored as 1) beside a pointer to the entry's element. Elements are allocated
// one by one and chained in a doubly linked list in insertion order (or at the
// front on request): iteration follows that list, so it does not depend on
// hashing or growth, and an element never moves while it lives.
//
// With the default element allocator the map keeps its elements in its own
// ElementPool, stored behind the element-pointer array (whose block is sized
// for it), so the map's fields stay as they are. Elements created one after
// another then lie side by side, and creating or freeing one is a few pointer
// moves. The pool's memory goes back when the map is emptied (erase of the
// last entry, clear) or destroyed; until then blocks of erased entries wait
// for the next insertions, as the table keeps its capacity.
//
// Invariants: `_elements` and `_hashes` are both null or both hold capacity
// slots; exactly `_size` slots have a non-zero hash and the list from
// `_head_element` visits exactly their elements; going forward from an entry's
// home slot, every slot up to the entry's own slot is occupied.
//
// Nothing is allocated before the first insertion. No locking: owners that
// share a map between threads serialise their own use.

#include "core/os/memory.h"
#include "core/templates/element_pool.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/pair.h"

#include <type_traits>

// The default element allocator of HashMap: it holds nothing itself and names
// the pool the map keeps for its elements. Another allocator (PagedAllocator,
// for one) is a member of the map and is called with alloc(args...) and
// free(pointer).
template <typename T>
struct DefaultTypedAllocator {
	using Pool = ElementPool<T>;
};

template <typename TKey, typename TValue>
struct HashMapElement {
	HashMapElement *next = nullptr;
	HashMapElement *prev = nullptr;
	KeyValue<TKey, TValue> data;

	HashMapElement(const TKey &p_key, const TValue &p_value) :
			data(p_key, p_value) {}
};

template <typename TKey, typename TValue,
		typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>,
		typename Allocator = DefaultTypedAllocator<HashMapElement<TKey, TValue>>>
class HashMap {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2; // Capacity 23.
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = 0;

	using Element = HashMapElement<TKey, TValue>;

private:
	// Whether the elements come from a pool kept behind the element array.
	static constexpr bool POOLED = requires { typename Allocator::Pool; };
	// Bytes after the capacity's element pointers in the element array's block.
	static constexpr size_t _pool_bytes() {
		if constexpr (POOLED) {
			return sizeof(typename Allocator::Pool);
		} else {
			return 0;
		}
	}

	Element **_elements = nullptr;
	uint32_t *_hashes = nullptr;
	Element *_head_element = nullptr;
	Element *_tail_element = nullptr;
	uint32_t _capacity_idx = MIN_CAPACITY_INDEX;
	uint32_t _size = 0;
	[[no_unique_address]] Allocator _element_alloc;

	_FORCE_INLINE_ static uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return unlikely(hash == EMPTY_HASH) ? EMPTY_HASH + 1 : hash;
	}

	// The pool of the elements, behind the element pointers of the capacity.
	_FORCE_INLINE_ auto &_element_pool() const {
		using Pool = typename Allocator::Pool;
		static_assert(std::is_trivially_copyable_v<Pool> && alignof(Pool) <= alignof(Element *));
		return *reinterpret_cast<Pool *>(_elements + hash_table_size_primes[_capacity_idx]);
	}

	_FORCE_INLINE_ Element *_new_element(const TKey &p_key, const TValue &p_value) {
		if constexpr (POOLED) {
			return _element_pool().alloc(p_key, p_value);
		} else {
			return _element_alloc.alloc(p_key, p_value);
		}
	}

	// Frees an erased element; the pool's memory goes back with the last one.
	_FORCE_INLINE_ void _delete_element(Element *p_element) {
		if constexpr (POOLED) {
			_element_pool().free(p_element);
			if (_size == 0) {
				_element_pool().release();
			}
		} else {
			_element_alloc.free(p_element);
		}
	}

	// Allocates both arrays for the current capacity (with an empty element
	// pool). False when out of memory (reported by the allocator); the map is
	// then unchanged.
	bool _allocate_arrays() {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		uint32_t *hashes = (uint32_t *)Memory::alloc_static_zeroed(sizeof(uint32_t) * capacity);
		if (unlikely(hashes == nullptr)) {
			return false;
		}
		Element **elements = (Element **)Memory::alloc_static(sizeof(Element *) * capacity + _pool_bytes(), false);
		if (unlikely(elements == nullptr)) {
			Memory::free_static(hashes, false);
			return false;
		}
		_hashes = hashes;
		_elements = elements;
		if constexpr (POOLED) {
			new (&_element_pool()) typename Allocator::Pool();
		}
		return true;
	}

	// Places an entry with Robin Hood order: along a run the entries stand in
	// the order of their home slots, a newcomer behind those of its own home.
	void insert_element(uint32_t p_hash, Element *p_value) {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		uint32_t hash = p_hash;
		Element *value = p_value;
		uint32_t distance = 0;
		uint32_t pos = fastmod(hash, capacity_inv, capacity);

		while (true) {
			if (_hashes[pos] == EMPTY_HASH) {
				_hashes[pos] = hash;
				_elements[pos] = value;
				_size++;
				return;
			}
			// The resident gives way when it sits nearer its home than the
			// carried entry would sit here.
			const uint32_t existing_distance = hash_table_probe_length(pos, _hashes[pos], capacity, capacity_inv);
			if (existing_distance < distance) {
				SWAP(hash, _hashes[pos]);
				SWAP(value, _elements[pos]);
				distance = existing_distance;
			}
			pos = hash_table_next_slot(pos, capacity);
			distance++;
		}
	}

	// Moves every slot into new arrays of the capacity at max(p_new_idx, 2);
	// stored hashes are reused and elements do not move. False when out of
	// memory, with the map unchanged.
	bool resize_and_rehash(uint32_t p_new_idx) {
		const uint32_t new_idx = p_new_idx > MIN_CAPACITY_INDEX ? p_new_idx : MIN_CAPACITY_INDEX;
		const uint32_t old_capacity = hash_table_size_primes[_capacity_idx];
		const uint32_t old_idx = _capacity_idx;
		Element **old_elements = _elements;
		uint32_t *old_hashes = _hashes;

		_capacity_idx = new_idx;
		if (unlikely(!_allocate_arrays())) {
			_capacity_idx = old_idx;
			return false;
		}
		if constexpr (POOLED) {
			// The pool moves with the arrays.
			_element_pool() = *reinterpret_cast<typename Allocator::Pool *>(old_elements + old_capacity);
		}

		_size = 0;
		for (uint32_t i = 0; i < old_capacity; i++) {
			if (old_hashes[i] != EMPTY_HASH) {
				insert_element(old_hashes[i], old_elements[i]);
			}
		}
		Memory::free_static(old_elements, false);
		Memory::free_static(old_hashes, false);
		return true;
	}

	// Takes the entry at p_pos out of the table by shifting the following run
	// back one slot; the element itself is left alone.
	void _remove_slot(uint32_t p_pos) {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		uint32_t pos = p_pos;
		uint32_t next_pos = hash_table_next_slot(pos, capacity);
		while (_hashes[next_pos] != EMPTY_HASH && hash_table_probe_length(next_pos, _hashes[next_pos], capacity, capacity_inv) != 0) {
			SWAP(_hashes[next_pos], _hashes[pos]);
			SWAP(_elements[next_pos], _elements[pos]);
			pos = next_pos;
			next_pos = hash_table_next_slot(pos, capacity);
		}
		_hashes[pos] = EMPTY_HASH;
		_size--;
	}

	// Creates the element of a new key, links it into the iteration list and
	// places it under p_hash. Room must have been made.
	Element *_link_new_element(uint32_t p_hash, const TKey &p_key, const TValue &p_value, bool p_front_insert) {
		Element *elem = _new_element(p_key, p_value);
		if (unlikely(elem == nullptr)) {
			return nullptr;
		}
		if (_tail_element == nullptr) {
			_head_element = elem;
			_tail_element = elem;
		} else if (p_front_insert) {
			_head_element->prev = elem;
			elem->next = _head_element;
			_head_element = elem;
		} else {
			_tail_element->next = elem;
			elem->prev = _tail_element;
			_tail_element = elem;
		}
		insert_element(p_hash, elem);
		return elem;
	}

	// Inserts a key known to be absent, under its hash p_hash: allocates the
	// arrays on first use, grows the table when it would pass three quarters,
	// then creates, links and places the element.
	Element *_insert(uint32_t p_hash, const TKey &p_key, const TValue &p_value, bool p_front_insert) {
		if (unlikely(_elements == nullptr)) {
			if (unlikely(!_allocate_arrays())) {
				return nullptr;
			}
		}
		if (float(_size + 1) > MAX_OCCUPANCY * float(hash_table_size_primes[_capacity_idx])) {
			ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, nullptr, "Hash table maximum capacity reached, aborting insertion.");
			if (unlikely(!resize_and_rehash(_capacity_idx + 1))) {
				return nullptr;
			}
		}
		return _link_new_element(p_hash, p_key, p_value, p_front_insert);
	}

	// Destroys and frees every element, from the tail to the head.
	void _free_elements() {
		if constexpr (POOLED) {
			// The pool's memory goes back at once after the destructors.
			if constexpr (!std::is_trivially_destructible_v<Element>) {
				Element *e = _tail_element;
				while (e) {
					Element *prev = e->prev;
					e->~Element();
					e = prev;
				}
			}
			if (_elements != nullptr) {
				_element_pool().release();
			}
		} else {
			Element *e = _tail_element;
			while (e) {
				Element *prev = e->prev;
				_element_alloc.free(e);
				e = prev;
			}
		}
		_head_element = nullptr;
		_tail_element = nullptr;
	}

	void _copy_entries(const HashMap &p_other) {
		reserve(hash_table_size_primes[p_other._capacity_idx]);
		if (p_other._size == 0) {
			return;
		}
		// The source's keys are distinct: no probe needed.
		for (const Element *e = p_other._head_element; e; e = e->next) {
			_insert(_hash(e->data.key), e->data.key, e->data.value, false);
		}
	}

public:
	// The probe for an already computed hash; the arrays must exist. Lookups
	// take the group path at once (HOME_FIRST false); erase tries the home
	// slot first, which measures faster there (bench_hash_map's Erase rows):
	// see hash_table_find_slot.
	template <bool HOME_FIRST = false>
	_FORCE_INLINE_ bool _lookup_idx_unchecked(const TKey &p_key, uint32_t p_hash, uint32_t &r_pos) const {
		return hash_table_find_slot<HOME_FIRST>(
				_hashes, _capacity_idx, p_hash, [&](uint32_t p_pos) { return Comparator::compare(_elements[p_pos]->data.key, p_key); },
				[&](uint32_t p_home) { return (const void *)&_elements[p_home]; }, r_pos);
	}

	template <bool HOME_FIRST = false>
	_FORCE_INLINE_ bool _lookup_idx(const TKey &p_key, uint32_t &r_pos) const {
		// A map with entries has its arrays, so the count alone says whether
		// there is anything to find (and to hash for).
		if (_size == 0) {
			return false;
		}
		return _lookup_idx_unchecked<HOME_FIRST>(p_key, _hash(p_key), r_pos);
	}

	// Inserts the key or, when present, assigns the value to it (its place in
	// the iteration order stays). New keys go at the tail, or at the head with
	// p_front_insert. Null when the table cannot grow any further.
	Element *_insert(const TKey &p_key, const TValue &p_value, bool p_front_insert = false) {
		const uint32_t hash = _hash(p_key);
		uint32_t pos = 0;
		if (_size != 0 && _lookup_idx_unchecked(p_key, hash, pos)) {
			_elements[pos]->data.value = p_value;
			return _elements[pos];
		}
		return _insert(hash, p_key, p_value, p_front_insert);
	}

	// Iteration ---------------------------------------------------------------

	struct Iterator {
		Element *E = nullptr;

		_FORCE_INLINE_ KeyValue<TKey, TValue> &operator*() const { return E->data; }
		_FORCE_INLINE_ KeyValue<TKey, TValue> *operator->() const { return &E->data; }
		_FORCE_INLINE_ Iterator &operator++() {
			E = E->next;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &p_other) const { return E == p_other.E; }
		_FORCE_INLINE_ bool operator!=(const Iterator &p_other) const { return E != p_other.E; }
		explicit operator bool() const { return E != nullptr; }
	};

	struct ConstIterator {
		const Element *E = nullptr;

		_FORCE_INLINE_ const KeyValue<TKey, TValue> &operator*() const { return E->data; }
		_FORCE_INLINE_ const KeyValue<TKey, TValue> *operator->() const { return &E->data; }
		_FORCE_INLINE_ ConstIterator &operator++() {
			E = E->next;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const ConstIterator &p_other) const { return E == p_other.E; }
		_FORCE_INLINE_ bool operator!=(const ConstIterator &p_other) const { return E != p_other.E; }
		explicit operator bool() const { return E != nullptr; }
	};

	_FORCE_INLINE_ Iterator begin() { return Iterator{ _head_element }; }
	_FORCE_INLINE_ Iterator end() { return Iterator{ nullptr }; }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator{ _head_element }; }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator{ nullptr }; }

	// Queries -----------------------------------------------------------------

	_FORCE_INLINE_ uint32_t size() const { return _size; }
	_FORCE_INLINE_ bool is_empty() const { return _size == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return hash_table_size_primes[_capacity_idx]; }

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_idx(p_key, pos);
	}

	_FORCE_INLINE_ TValue *getptr(const TKey &p_key) {
		uint32_t pos = 0;
		if (_lookup_idx(p_key, pos)) {
			return &_elements[pos]->data.value;
		}
		return nullptr;
	}

	_FORCE_INLINE_ const TValue *getptr(const TKey &p_key) const {
		uint32_t pos = 0;
		if (_lookup_idx(p_key, pos)) {
			return &_elements[pos]->data.value;
		}
		return nullptr;
	}

	_FORCE_INLINE_ Iterator find(const TKey &p_key) {
		uint32_t pos = 0;
		if (_lookup_idx(p_key, pos)) {
			return Iterator{ _elements[pos] };
		}
		return end();
	}

	_FORCE_INLINE_ ConstIterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		if (_lookup_idx(p_key, pos)) {
			return ConstIterator{ _elements[pos] };
		}
		return end();
	}

	// The value of a key that must be present; a missing key is fatal.
	const TValue &get(const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_idx(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return _elements[pos]->data.value;
	}

	TValue &get(const TKey &p_key) {
		uint32_t pos = 0;
		const bool exists = _lookup_idx(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return _elements[pos]->data.value;
	}

	const TValue &operator[](const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_idx(p_key, pos);
		CRASH_COND(!exists);
		return _elements[pos]->data.value;
	}

	// The key's value, inserted at the tail with a default value when missing.
	TValue &operator[](const TKey &p_key) {
		const uint32_t hash = _hash(p_key);
		uint32_t pos = 0;
		if (_size != 0 && _lookup_idx_unchecked(p_key, hash, pos)) {
			return _elements[pos]->data.value;
		}
		Element *e = _insert(hash, p_key, TValue(), false);
		// The insertion has reported why it failed; there is no value to hand out.
		CRASH_COND(e == nullptr);
		return e->data.value;
	}

	// Changes ------------------------------------------------------------------

	Iterator insert(const TKey &p_key, const TValue &p_value, bool p_front_insert = false) {
		return Iterator{ _insert(p_key, p_value, p_front_insert) };
	}

	// Removes the key's entry; false when there was none. The other entries
	// keep their iteration order.
	bool erase(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_idx<true>(p_key, pos)) {
			return false;
		}
		Element *e = _elements[pos];
		_remove_slot(pos);

		if (e == _head_element) {
			_head_element = e->next;
		}
		if (e == _tail_element) {
			_tail_element = e->prev;
		}
		if (e->prev) {
			e->prev->next = e->next;
		}
		if (e->next) {
			e->next->prev = e->prev;
		}
		_delete_element(e);
		return true;
	}

	// Gives an entry a new key in place: its element, value and place in the
	// iteration order stay. Fails when the map is empty, the new key is
	// already present or the old key is absent.
	bool replace_key(const TKey &p_old_key, const TKey &p_new_key) {
		ERR_FAIL_COND_V(_elements == nullptr || _size == 0, false);
		if (Comparator::compare(p_old_key, p_new_key)) {
			return true;
		}
		const uint32_t new_hash = _hash(p_new_key);
		uint32_t idx = 0;
		ERR_FAIL_COND_V(_lookup_idx_unchecked(p_new_key, new_hash, idx), false);
		ERR_FAIL_COND_V(!_lookup_idx(p_old_key, idx), false);

		Element *e = _elements[idx];
		_remove_slot(idx);
		// The key is const to users; replace the key object in its storage.
		TKey *key = const_cast<TKey *>(&e->data.key);
		key->~TKey();
		new ((void *)key) TKey(p_new_key);
		insert_element(new_hash, e);
		return true;
	}

	// Removes every entry; the capacity and the arrays stay for reuse.
	void clear() {
		if (_elements == nullptr || _size == 0) {
			return;
		}
		_free_elements();
		__builtin_memset(_hashes, 0, sizeof(uint32_t) * hash_table_size_primes[_capacity_idx]);
		_size = 0;
	}

	// Raises the capacity to at least p_new_capacity; never lowers it. Before
	// the first insertion only the capacity index changes.
	void reserve(uint32_t p_new_capacity) {
		uint32_t new_idx = _capacity_idx;
		while (hash_table_size_primes[new_idx] < p_new_capacity) {
			ERR_FAIL_COND(new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
			new_idx++;
		}
		if (new_idx == _capacity_idx) {
			if (p_new_capacity < _size) {
				WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
			}
			return;
		}
		if (_elements == nullptr) {
			_capacity_idx = new_idx;
			return;
		}
		resize_and_rehash(new_idx);
	}

	// Construction -------------------------------------------------------------

	HashMap() = default;

	// Same capacity and iteration order as the source.
	HashMap(const HashMap &p_other) :
			_capacity_idx(0) {
		_copy_entries(p_other);
	}

	HashMap &operator=(const HashMap &p_other) {
		if (this == &p_other) {
			return *this;
		}
		if (_size != 0) {
			clear();
		}
		_copy_entries(p_other);
		return *this;
	}

	~HashMap() {
		_free_elements();
		if (_elements != nullptr) {
			Memory::free_static(_elements, false);
			Memory::free_static(_hashes, false);
		}
	}
};

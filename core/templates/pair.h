#pragma once

// The key-value pair that the engine's maps store and that their iteration
// yields. The key is const: changing it in place would leave the entry under
// a stale hash or out of order.

template <typename K, typename V>
struct KeyValue {
	const K key;
	V value;

	KeyValue(const K &p_key, const V &p_value) :
			key(p_key), value(p_value) {}
	KeyValue(const KeyValue &p_other) = default;

	// A pair is never reassigned as a whole (its key cannot change).
	KeyValue &operator=(const KeyValue &p_other) = delete;
};

// Two values side by side, both changeable.
template <typename F, typename S>
struct Pair {
	F first;
	S second;

	Pair() :
			first(), second() {}
	Pair(const F &p_first, const S &p_second) :
			first(p_first), second(p_second) {}
};

#pragma once

// BinSortedArray: a paged array whose elements are grouped in numbered bins,
// the highest bin first and bin 0 at the end. bin_limits[b] is the index of
// the last element of bin b, so bin b spans bin_limits[b + 1] + 1 ..
// bin_limits[b] (the highest bin starts at 0 and always holds its element 0;
// lower bins may be empty). Moving an element between bins costs one swap per
// bin crossed, and every swap reports the new indices of both elements
// through _update_idx, so elements can keep track of where they are.

#include "core/reporting/error_macros.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_array.h"

#include <cstdint>
#include <utility>

template <typename T>
class BinSortedArray {
	PagedArray<T> array;
	LocalVector<uint64_t> bin_limits;

	// Swaps two elements and reports their new places.
	void _swap(uint64_t p_a, uint64_t p_b) {
		if (p_a == p_b) {
			_update_idx(array[p_a], p_a);
			return;
		}
		std::swap(array[p_a], array[p_b]);
		_update_idx(array[p_a], p_a);
		_update_idx(array[p_b], p_b);
	}

	// The bin holding p_idx (which must be in range).
	uint32_t _find_bin(uint64_t p_idx) const {
		uint32_t bin = bin_limits.size() - 1;
		while (bin_limits[bin] < p_idx) {
			bin--;
		}
		return bin;
	}

protected:
	// Called with an element and its new index after every swap.
	virtual void _update_idx(T &p_element, uint64_t p_idx) {}

public:
	uint64_t size() const { return array.size(); }

	// Appends an element to bin 0 and moves it to p_bin; answers its index.
	template <typename V>
	uint64_t insert(V &&p_element, uint32_t p_bin) {
		array.push_back(std::forward<V>(p_element));
		const uint64_t idx = array.size() - 1;
		bin_limits[0] = idx;
		if (p_bin != 0) {
			return move(idx, p_bin);
		}
		return idx;
	}

	// Moves the element at p_idx to p_bin; answers its new index (-1 when
	// p_idx is out of range).
	uint64_t move(uint64_t p_idx, uint32_t p_bin) {
		ERR_FAIL_UNSIGNED_INDEX_V(p_idx, array.size(), uint64_t(-1));
		uint32_t current_bin = _find_bin(p_idx);
		while (current_bin < p_bin) {
			const uint32_t higher = current_bin + 1;
			if (higher == bin_limits.size()) {
				bin_limits.push_back(0);
			} else {
				bin_limits[higher]++;
			}
			_swap(p_idx, bin_limits[higher]);
			p_idx = bin_limits[higher];
			current_bin = higher;
		}
		while (current_bin > p_bin) {
			const uint64_t limit = bin_limits[current_bin];
			_swap(p_idx, limit);
			p_idx = limit;
			if (current_bin == bin_limits.size() - 1 && limit == 0) {
				bin_limits.resize(bin_limits.size() - 1);
			} else {
				bin_limits[current_bin]--;
			}
			current_bin--;
		}
		return p_idx;
	}

	void remove_at(uint64_t p_idx) {
		ERR_FAIL_UNSIGNED_INDEX(p_idx, array.size());
		const uint64_t new_idx = move(p_idx, 0);
		const uint64_t last = array.size() - 1;
		_swap(new_idx, last);
		array.pop_back();
		if (bin_limits[0] > 0) {
			bin_limits[0]--;
		}
	}

	T &operator[](uint64_t p_index) { return array[p_index]; }
	const T &operator[](uint64_t p_index) const { return array[p_index]; }

	uint32_t get_bin_count() const { return bin_limits.size(); }

	uint64_t get_bin_start(uint32_t p_bin) const {
		ERR_FAIL_COND_V(p_bin >= get_bin_count(), ~0U);
		if (p_bin == bin_limits.size() - 1) {
			return 0;
		}
		return bin_limits[p_bin + 1] + 1;
	}

	uint64_t get_bin_size(uint32_t p_bin) const {
		ERR_FAIL_COND_V(p_bin >= get_bin_count(), 0);
		if (array.size() == 0) {
			return 0; // The one bin left by reset() holds nothing.
		}
		if (p_bin == bin_limits.size() - 1) {
			return bin_limits[p_bin] + 1;
		}
		return bin_limits[p_bin] - bin_limits[p_bin + 1];
	}

	// Empties the array: one empty bin is left.
	void reset() {
		array.reset();
		bin_limits.clear();
		bin_limits.push_back(0);
	}

	void set_page_pool(PagedArrayPool<T> *p_page_pool) { array.set_page_pool(p_page_pool); }

	BinSortedArray() { bin_limits.push_back(0); }
	virtual ~BinSortedArray() = default;
};

#pragma once

// The engine's in-place sort: introsort (median-of-three quicksort with a depth
// limit and a heap-sort fallback) that leaves ranges of 16 or fewer elements
// for one final insertion-sort pass. Not stable.
//
// With Validate set, the unguarded scans are bounded: a comparator that is not
// a strict weak order is reported instead of reading outside the array. The
// check costs one comparison per step, so it is on by default; `<` on floats
// holding NaN is such a comparator. With Report cleared the bounded scans stop
// silently: for element orders where NaN is expected (packed float arrays),
// the result order is then unspecified but no index leaves the range.

#include "core/reporting/error_macros.h"
#include "core/typedefs.h"

#include <cstdint>

template <typename T>
struct DefaultComparator {
	_FORCE_INLINE_ bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};

#define _KV_SORT_BROKEN "bad comparison function; sorting will be broken"

template <typename T, typename Comparator = DefaultComparator<T>, bool Validate = true, bool Report = true>
class SortArray {
	static constexpr int64_t INTROSORT_THRESHOLD = 16;

public:
	Comparator compare;

	// floor(log2(n)): the number of halvings that take n to 1.
	static int64_t bitlog(int64_t p_n) {
		int64_t k;
		for (k = 0; p_n != 1; p_n >>= 1) {
			++k;
		}
		return k;
	}

	int64_t median_of_3(int64_t p_first, int64_t p_middle, int64_t p_last, const T *p_array) const {
		const T &a = p_array[p_first];
		const T &b = p_array[p_middle];
		const T &c = p_array[p_last];
		if (compare(a, b)) {
			if (compare(b, c)) {
				return p_middle;
			}
			return compare(a, c) ? p_last : p_first;
		}
		if (compare(a, c)) {
			return p_first;
		}
		return compare(b, c) ? p_last : p_middle;
	}

	// Moves the hole at p_hole down to a leaf, then pushes p_value up from there.
	void adjust_heap(int64_t p_first, int64_t p_hole, int64_t p_len, T p_value, T *p_array) const {
		const int64_t top = p_hole;
		int64_t second_child = 2 * p_hole + 2;
		while (second_child < p_len) {
			if (compare(p_array[p_first + second_child], p_array[p_first + (second_child - 1)])) {
				second_child--;
			}
			p_array[p_first + p_hole] = static_cast<T &&>(p_array[p_first + second_child]);
			p_hole = second_child;
			second_child = 2 * (second_child + 1);
		}
		if (second_child == p_len) {
			p_array[p_first + p_hole] = static_cast<T &&>(p_array[p_first + (second_child - 1)]);
			p_hole = second_child - 1;
		}
		push_heap(p_first, p_hole, top, static_cast<T &&>(p_value), p_array);
	}

	void push_heap(int64_t p_first, int64_t p_hole, int64_t p_top, T p_value, T *p_array) const {
		int64_t parent = (p_hole - 1) / 2;
		while (p_hole > p_top && compare(p_array[p_first + parent], p_value)) {
			p_array[p_first + p_hole] = static_cast<T &&>(p_array[p_first + parent]);
			p_hole = parent;
			parent = (p_hole - 1) / 2;
		}
		p_array[p_first + p_hole] = static_cast<T &&>(p_value);
	}

	// Puts the elements that sort first into [p_first, p_middle), in order.
	void partial_sort(int64_t p_first, int64_t p_last, int64_t p_middle, T *p_array) const {
		const int64_t len = p_middle - p_first;
		if (len >= 2) {
			for (int64_t parent = (len - 2) / 2;; parent--) {
				adjust_heap(p_first, parent, len, p_array[p_first + parent], p_array);
				if (parent == 0) {
					break;
				}
			}
		}
		for (int64_t i = p_middle; i < p_last; i++) {
			if (compare(p_array[i], p_array[p_first])) {
				T value = static_cast<T &&>(p_array[i]);
				p_array[i] = static_cast<T &&>(p_array[p_first]);
				adjust_heap(p_first, 0, len, static_cast<T &&>(value), p_array);
			}
		}
		for (int64_t end = p_middle - 1; end > p_first; end--) {
			T value = static_cast<T &&>(p_array[end]);
			p_array[end] = static_cast<T &&>(p_array[p_first]);
			adjust_heap(p_first, 0, end - p_first, static_cast<T &&>(value), p_array);
		}
	}

	int64_t partitioner(int64_t p_first, int64_t p_last, int64_t p_pivot, T *p_array) const {
		const int64_t unmodified_first = p_first;
		const int64_t unmodified_last = p_last;
		const int64_t pivot_stop = p_pivot;
		const T *pivot = p_array + p_pivot;

		while (true) {
			while (p_first != pivot_stop && compare(p_array[p_first], *pivot)) {
				if constexpr (Validate) {
					if (p_first == unmodified_last - 1) {
						if constexpr (Report) {
							ERR_PRINT(_KV_SORT_BROKEN);
						}
						break;
					}
				}
				p_first++;
			}
			p_last--;
			while (p_last != pivot_stop && compare(*pivot, p_array[p_last])) {
				if constexpr (Validate) {
					if (p_last == unmodified_first) {
						if constexpr (Report) {
							ERR_PRINT(_KV_SORT_BROKEN);
						}
						break;
					}
				}
				p_last--;
			}

			if (!(p_first < p_last)) {
				return p_first;
			}

			// The swap may move the pivot element: keep pointing at it.
			if (pivot == p_array + p_first) {
				pivot = p_array + p_last;
			} else if (pivot == p_array + p_last) {
				pivot = p_array + p_first;
			}
			SWAP(p_array[p_first], p_array[p_last]);
			p_first++;
		}
	}

	void introsort(int64_t p_first, int64_t p_last, T *p_array, int64_t p_max_depth) const {
		while (p_last - p_first > INTROSORT_THRESHOLD) {
			if (p_max_depth == 0) {
				partial_sort(p_first, p_last, p_last, p_array);
				return;
			}
			p_max_depth--;
			const int64_t cut = partitioner(p_first, p_last,
					median_of_3(p_first, p_first + (p_last - p_first) / 2, p_last - 1, p_array), p_array);
			introsort(cut, p_last, p_array, p_max_depth);
			p_last = cut;
		}
	}

	void unguarded_linear_insert(int64_t p_last, T p_value, T *p_array) const {
		int64_t next = p_last - 1;
		while (compare(p_value, p_array[next])) {
			if constexpr (Validate) {
				if (next == 0) {
					if constexpr (Report) {
						ERR_PRINT(_KV_SORT_BROKEN);
					}
					break;
				}
			}
			p_array[p_last] = static_cast<T &&>(p_array[next]);
			p_last = next;
			next--;
		}
		p_array[p_last] = static_cast<T &&>(p_value);
	}

	void linear_insert(int64_t p_first, int64_t p_last, T *p_array) const {
		T value = static_cast<T &&>(p_array[p_last]);
		if (compare(value, p_array[p_first])) {
			for (int64_t i = p_last; i > p_first; i--) {
				p_array[i] = static_cast<T &&>(p_array[i - 1]);
			}
			p_array[p_first] = static_cast<T &&>(value);
		} else {
			unguarded_linear_insert(p_last, static_cast<T &&>(value), p_array);
		}
	}

	void insertion_sort(int64_t p_first, int64_t p_last, T *p_array) const {
		if (p_first == p_last) {
			return;
		}
		for (int64_t i = p_first + 1; i != p_last; i++) {
			linear_insert(p_first, i, p_array);
		}
	}

	void final_insertion_sort(int64_t p_first, int64_t p_last, T *p_array) const {
		if (p_last - p_first > INTROSORT_THRESHOLD) {
			insertion_sort(p_first, p_first + INTROSORT_THRESHOLD, p_array);
			for (int64_t i = p_first + INTROSORT_THRESHOLD; i != p_last; i++) {
				unguarded_linear_insert(i, p_array[i], p_array);
			}
		} else {
			insertion_sort(p_first, p_last, p_array);
		}
	}

	void sort_range(int64_t p_first, int64_t p_last, T *p_array) const {
		if (p_first != p_last) {
			introsort(p_first, p_last, p_array, bitlog(p_last - p_first) * 2);
			final_insertion_sort(p_first, p_last, p_array);
		}
	}

	void sort(T *p_array, int64_t p_len) const {
		sort_range(0, p_len, p_array);
	}
};

#undef _KV_SORT_BROKEN

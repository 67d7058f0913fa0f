#pragma once

// Vector<T>: the general-purpose array, a thin layer over the copy-on-write
// CowData. Reading out of range is fatal; writing out of range is reported and
// changes nothing.

#include "core/templates/cowdata.h"
#include "core/templates/sort_array.h"

template <typename T>
class VectorWriteProxy {
public:
	// The proxy is Vector's first member and empty, so it shares the vector's address.
	_FORCE_INLINE_ T &operator[](typename CowData<T>::Size p_index) {
		CRASH_BAD_INDEX(p_index, ((Vector<T> *)(this))->_cowdata.size());
		return ((Vector<T> *)(this))->_cowdata.ptrw()[p_index];
	}
};

template <typename T>
class Vector {
	friend class VectorWriteProxy<T>;

public:
	using Size = typename CowData<T>::Size;

	[[no_unique_address]] VectorWriteProxy<T> write;

private:
	CowData<T> _cowdata;

public:
	Error push_back(const T &p_elem) { return _cowdata.push_back(p_elem); }
	Error push_back(T &&p_elem) { return _cowdata.push_back(static_cast<T &&>(p_elem)); }
	void append_array(const Vector<T> &p_other);
	// Append the values at the given addresses, the block grown once: copies,
	// or the values themselves (each source left moved-from). None of them
	// may be an element of this vector.
	Error append_copies(const T *const *p_values, Size p_count) { return _cowdata.append_copies(p_values, p_count); }
	Error append_moves(T *const *p_values, Size p_count) { return _cowdata.append_moves(p_values, p_count); }

	Error insert(Size p_pos, const T &p_val) { return _cowdata.insert(p_pos, p_val); }
	Error insert(Size p_pos, T &&p_val) { return _cowdata.insert(p_pos, static_cast<T &&>(p_val)); }
	void remove_at(Size p_index) { _cowdata.remove_at(p_index); }
	void set(Size p_index, const T &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const T &get(Size p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ const T &operator[](Size p_index) const { return _cowdata.get(p_index); }
	Size find(const T &p_val, Size p_from = 0) const { return _cowdata.find(p_val, p_from); }
	bool has(const T &p_val) const { return find(p_val) != -1; }

	Error resize(Size p_size) { return _cowdata.resize(p_size); }
	Error resize_zeroed(Size p_size) { return _cowdata.resize_zeroed(p_size); }
	Error reserve(Size p_size) { return _cowdata.reserve(p_size); }
	Error reserve_exact(Size p_size) { return _cowdata.reserve_exact(p_size); }
	void clear() { _cowdata.resize(0); }
	// Drops the storage like the destructor, the elements of a block it frees
	// handed to p_destroy(elements, count), which destroys them.
	template <typename F>
	_FORCE_INLINE_ void release_with(F p_destroy) { _cowdata.release_with(p_destroy); }

	_FORCE_INLINE_ Size size() const { return _cowdata.size(); }
	_FORCE_INLINE_ typename CowData<T>::USize capacity() const { return _cowdata.capacity(); }
	_FORCE_INLINE_ bool is_empty() const { return _cowdata.is_empty(); }
	_FORCE_INLINE_ const T *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ T *ptrw() { return _cowdata.ptrw(); }
	// The shared block's reference count; for tests and diagnostics.
	uint64_t refcount() const { return _cowdata.refcount(); }

	Vector<T> slice(Size p_begin, Size p_end = INT64_MAX) const;
	void reverse();
	void fill(const T &p_val);

	template <typename Comparator = DefaultComparator<T>, bool Validate = true, bool Report = true>
	void sort_custom() {
		const Size len = size();
		if (len == 0) {
			return;
		}
		SortArray<T, Comparator, Validate, Report> sorter;
		sorter.sort(ptrw(), len);
	}
	void sort() { sort_custom<DefaultComparator<T>>(); }

	// Bisection over elements sorted by Comparator: the index at which
	// p_value would be inserted, before the elements equal to it when
	// p_before is set, after them otherwise. Sortedness is not checked.
	template <typename Comparator = DefaultComparator<T>>
	Size bsearch_custom(const T &p_value, bool p_before) const {
		const Comparator less;
		const T *data = ptr();
		Size lo = 0;
		Size hi = size();
		if (p_before) {
			while (lo < hi) {
				const Size mid = lo + (hi - lo) / 2;
				if (less(data[mid], p_value)) {
					lo = mid + 1;
				} else {
					hi = mid;
				}
			}
		} else {
			while (lo < hi) {
				const Size mid = lo + (hi - lo) / 2;
				if (less(p_value, data[mid])) {
					hi = mid;
				} else {
					lo = mid + 1;
				}
			}
		}
		return lo;
	}
	Size bsearch(const T &p_value, bool p_before) const { return bsearch_custom<DefaultComparator<T>>(p_value, p_before); }

	Span<T> span() const { return Span<T>(ptr(), (uint64_t)size()); }

	// Read-only iteration; writes go through ptrw() or write[].
	const T *begin() const { return ptr(); }
	const T *end() const { return ptr() + size(); }

	bool operator==(const Vector<T> &p_other) const {
		const Size len = size();
		if (len != p_other.size()) {
			return false;
		}
		for (Size i = 0; i < len; i++) {
			if (!(ptr()[i] == p_other.ptr()[i])) {
				return false;
			}
		}
		return true;
	}
	bool operator!=(const Vector<T> &p_other) const { return !(*this == p_other); }

	Vector() {}
	Vector(std::initializer_list<T> p_init) :
			_cowdata(p_init) {}
	explicit Vector(const Span<T> &p_span) :
			_cowdata(p_span) {}
	Vector(const Vector &p_from) = default;
	Vector(Vector &&p_from) = default;
	Vector &operator=(const Vector &p_from) = default;
	Vector &operator=(Vector &&p_from) = default;
};

template <typename T>
void Vector<T>::append_array(const Vector<T> &p_other) {
	if (is_empty()) {
		_cowdata = p_other._cowdata;
		return;
	}
	const Size other_size = p_other.size();
	if (other_size == 0) {
		return;
	}
	const Size old_size = size();
	// A vector appended to itself: read its elements back from the grown block.
	const bool self = p_other._cowdata._ptr == _cowdata._ptr;
	if (_cowdata.make_room(old_size, other_size) != OK) {
		return;
	}
	T *dst = _cowdata._ptr;
	const T *src = self ? dst : p_other.ptr();
	CowData<T>::_copy_construct(dst + old_size, src, other_size);
	*_cowdata._get_size_ptr() = old_size + other_size;
}

template <typename T>
Vector<T> Vector<T>::slice(Size p_begin, Size p_end) const {
	Vector<T> result;
	const Size s = size();
	Size begin = p_begin < -s ? -s : (p_begin > s ? s : p_begin);
	Size end = p_end < -s ? -s : (p_end > s ? s : p_end);
	if (begin < 0) {
		begin += s;
	}
	if (end < 0) {
		end += s;
	}
	ERR_FAIL_COND_V(begin > end, result);
	const Size count = end - begin;
	if (count == 0) {
		return result;
	}
	result.resize(count);
	T *w = result.ptrw();
	const T *r = ptr() + begin;
	for (Size i = 0; i < count; i++) {
		w[i] = r[i];
	}
	return result;
}

template <typename T>
void Vector<T>::reverse() {
	const Size len = size();
	T *p = ptrw();
	for (Size i = 0; i < len / 2; i++) {
		SWAP(p[i], p[len - 1 - i]);
	}
}

template <typename T>
void Vector<T>::fill(const T &p_val) {
	const Size len = size();
	T *p = ptrw();
	for (Size i = 0; i < len; i++) {
		p[i] = p_val;
	}
}

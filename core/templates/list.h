#pragma once

// List: the engine's doubly linked list. Elements keep their address while
// others are added or removed. An empty list costs one null pointer: the
// bookkeeping record (_Data) exists only while the list has elements.
//
// Invariants: _data is null exactly when the list is empty; first has a null
// prev and last a null next; walking next from first visits size_cache
// elements, each with data equal to the list's _data. Every element records
// its list, so erasing or moving an element through the wrong list is refused.

#include "core/os/memory.h"
#include "core/typedefs.h"

#include <cstdint>
#include <new>

template <typename T, typename A = DefaultAllocator>
class List {
	struct _Data;

public:
	class Element {
		friend class List<T, A>;
		friend struct List<T, A>::_Data;

		T value;
		Element *next_ptr = nullptr;
		Element *prev_ptr = nullptr;
		_Data *data = nullptr;

		Element(const T &p_value, Element *p_next, Element *p_prev, _Data *p_data) :
				value(p_value), next_ptr(p_next), prev_ptr(p_prev), data(p_data) {}

	public:
		_FORCE_INLINE_ Element *next() { return next_ptr; }
		_FORCE_INLINE_ const Element *next() const { return next_ptr; }
		_FORCE_INLINE_ Element *prev() { return prev_ptr; }
		_FORCE_INLINE_ const Element *prev() const { return prev_ptr; }
		_FORCE_INLINE_ T &get() { return value; }
		_FORCE_INLINE_ const T &get() const { return value; }
	};

	template <typename E, typename V>
	class IteratorBase {
		E *e;

	public:
		explicit IteratorBase(E *p_e) :
				e(p_e) {}
		_FORCE_INLINE_ V &operator*() const { return e->get(); }
		_FORCE_INLINE_ V *operator->() const { return &e->get(); }
		_FORCE_INLINE_ IteratorBase &operator++() {
			e = e->next();
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const IteratorBase &p_other) const { return e == p_other.e; }
		_FORCE_INLINE_ bool operator!=(const IteratorBase &p_other) const { return e != p_other.e; }
	};
	using Iterator = IteratorBase<Element, T>;
	using ConstIterator = IteratorBase<const Element, const T>;

private:
	struct _Data {
		Element *first = nullptr;
		Element *last = nullptr;
		int32_t size_cache = 0;

		// Unlinks and frees an element of this list; refuses one of another list.
		bool erase(Element *p_element) {
			ERR_FAIL_COND_V(p_element->data != this, false);
			if (first == p_element) {
				first = p_element->next_ptr;
			}
			if (last == p_element) {
				last = p_element->prev_ptr;
			}
			if (p_element->prev_ptr) {
				p_element->prev_ptr->next_ptr = p_element->next_ptr;
			}
			if (p_element->next_ptr) {
				p_element->next_ptr->prev_ptr = p_element->prev_ptr;
			}
			p_element->~Element();
			A::free(p_element);
			size_cache--;
			return true;
		}
	};

	_Data *_data = nullptr;

	Element *_new_element(const T &p_value, Element *p_next, Element *p_prev) {
		return new (A::alloc(sizeof(Element))) Element(p_value, p_next, p_prev, _data);
	}

	void _free_data() {
		_data->~_Data();
		A::free(_data);
		_data = nullptr;
	}

public:
	_FORCE_INLINE_ Element *front() { return _data ? _data->first : nullptr; }
	_FORCE_INLINE_ const Element *front() const { return _data ? _data->first : nullptr; }
	_FORCE_INLINE_ Element *back() { return _data ? _data->last : nullptr; }
	_FORCE_INLINE_ const Element *back() const { return _data ? _data->last : nullptr; }

	_FORCE_INLINE_ Iterator begin() { return Iterator(front()); }
	_FORCE_INLINE_ Iterator end() { return Iterator(nullptr); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(front()); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(nullptr); }

	_FORCE_INLINE_ int size() const { return _data ? _data->size_cache : 0; }

	// Appends a copy of p_value after the last element.
	Element *push_back(const T &p_value) {
		if (!_data) {
			_data = new (A::alloc(sizeof(_Data))) _Data;
		}
		Element *n = _new_element(p_value, nullptr, _data->last);
		if (_data->last) {
			_data->last->next_ptr = n;
		}
		_data->last = n;
		if (!_data->first) {
			_data->first = n;
		}
		_data->size_cache++;
		return n;
	}

	// Inserts a copy of p_value before p_element, an element of this list;
	// with null it appends.
	Element *insert_before(Element *p_element, const T &p_value) {
		CRASH_COND(p_element && (!_data || p_element->data != _data));
		if (!p_element) {
			return push_back(p_value);
		}
		Element *n = _new_element(p_value, p_element, p_element->prev_ptr);
		if (p_element->prev_ptr) {
			p_element->prev_ptr->next_ptr = n;
		} else {
			_data->first = n;
		}
		p_element->prev_ptr = n;
		_data->size_cache++;
		return n;
	}

	// Unlinks and frees p_element; false when it is null or of another list.
	bool erase(Element *p_element) {
		if (!_data || !p_element) {
			return false;
		}
		bool erased = _data->erase(p_element);
		if (_data->size_cache == 0) {
			_free_data();
		}
		return erased;
	}

	void clear() {
		while (_data && _data->first) {
			erase(_data->first);
		}
	}

	void move_to_front(Element *p_element) {
		ERR_FAIL_COND(p_element->data != _data);
		if (!p_element->prev_ptr) {
			return; // Already first.
		}
		if (_data->last == p_element) {
			_data->last = p_element->prev_ptr;
		}
		p_element->prev_ptr->next_ptr = p_element->next_ptr;
		if (p_element->next_ptr) {
			p_element->next_ptr->prev_ptr = p_element->prev_ptr;
		}
		_data->first->prev_ptr = p_element;
		p_element->next_ptr = _data->first;
		p_element->prev_ptr = nullptr;
		_data->first = p_element;
	}

	void move_to_back(Element *p_element) {
		ERR_FAIL_COND(p_element->data != _data);
		if (!p_element->next_ptr) {
			return; // Already last.
		}
		if (_data->first == p_element) {
			_data->first = p_element->next_ptr;
		}
		if (p_element->prev_ptr) {
			p_element->prev_ptr->next_ptr = p_element->next_ptr;
		}
		p_element->next_ptr->prev_ptr = p_element->prev_ptr;
		_data->last->next_ptr = p_element;
		p_element->prev_ptr = _data->last;
		p_element->next_ptr = nullptr;
		_data->last = p_element;
	}

	// The value at a position; walks from the front. Out of range is fatal.
	T &get(int p_index) {
		CRASH_BAD_INDEX(p_index, size());
		Element *e = _data->first;
		for (int i = 0; i < p_index; i++) {
			e = e->next_ptr;
		}
		return e->value;
	}
	const T &get(int p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		const Element *e = _data->first;
		for (int i = 0; i < p_index; i++) {
			e = e->next_ptr;
		}
		return e->value;
	}

	void operator=(const List &p_list) {
		if (this == &p_list) {
			return;
		}
		clear();
		for (const Element *e = p_list.front(); e; e = e->next_ptr) {
			push_back(e->value);
		}
	}

	List() {}
	List(const List &p_list) {
		for (const Element *e = p_list.front(); e; e = e->next_ptr) {
			push_back(e->value);
		}
	}

	~List() {
		clear();
		if (_data) {
			ERR_FAIL_COND(_data->size_cache);
			_free_data();
		}
	}
};

#pragma once

// SelfList: an intrusive doubly linked list. The link record lives inside the
// object it lists, so adding and removing never allocate; an object can sit in
// several lists through several records. SelfList<T>::List is the list head.
//
// Invariants: a record is in at most one list, and its _root names that list;
// a head's first and last are both null or both set; walking next from first
// reaches last. A record that is destroyed leaves its list, and a head that is
// destroyed releases the records still in it.

#include "core/reporting/error_macros.h"
#include "core/typedefs.h"

template <typename T>
class SelfList {
public:
	class List {
		SelfList<T> *_first = nullptr;
		SelfList<T> *_last = nullptr;

	public:
		// Inserts a record at the front; refuses one already in a list.
		void add(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root);
			p_elem->_root = this;
			p_elem->_next = _first;
			p_elem->_prev = nullptr;
			if (_first) {
				_first->_prev = p_elem;
			} else {
				_last = p_elem;
			}
			_first = p_elem;
		}

		// Appends a record at the back; refuses one already in a list.
		void add_last(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root);
			p_elem->_root = this;
			p_elem->_next = nullptr;
			p_elem->_prev = _last;
			if (_last) {
				_last->_next = p_elem;
			} else {
				_first = p_elem;
			}
			_last = p_elem;
		}

		// Unlinks a record; refuses one that is not in this list.
		void remove(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root != this);
			if (p_elem->_next) {
				p_elem->_next->_prev = p_elem->_prev;
			}
			if (p_elem->_prev) {
				p_elem->_prev->_next = p_elem->_next;
			}
			if (_first == p_elem) {
				_first = p_elem->_next;
			}
			if (_last == p_elem) {
				_last = p_elem->_prev;
			}
			p_elem->_root = nullptr;
			p_elem->_next = nullptr;
			p_elem->_prev = nullptr;
		}

		_FORCE_INLINE_ SelfList<T> *first() { return _first; }
		_FORCE_INLINE_ const SelfList<T> *first() const { return _first; }

		List() {}
		List(const List &) = delete;
		List &operator=(const List &) = delete;
		~List() {
			while (_first) {
				remove(_first);
			}
		}
	};

private:
	List *_root = nullptr;
	T *_self;
	SelfList<T> *_next = nullptr;
	SelfList<T> *_prev = nullptr;

public:
	_FORCE_INLINE_ bool in_list() const { return _root != nullptr; }
	// The list holding this record, or null.
	_FORCE_INLINE_ List *root() const { return _root; }
	_FORCE_INLINE_ SelfList<T> *next() { return _next; }
	_FORCE_INLINE_ const SelfList<T> *next() const { return _next; }
	_FORCE_INLINE_ SelfList<T> *prev() { return _prev; }
	_FORCE_INLINE_ const SelfList<T> *prev() const { return _prev; }
	_FORCE_INLINE_ T *self() const { return _self; }

	explicit SelfList(T *p_self) :
			_self(p_self) {}
	SelfList(const SelfList &) = delete;
	SelfList &operator=(const SelfList &) = delete;
	~SelfList() {
		if (_root) {
			_root->remove(this);
		}
	}
};

#include "core/variant/array.h"

#include "core/os/memory.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

struct ArrayData {
	// Number of Array handles sharing the block; 1 at creation.
	uint32_t refcount = 1;
	Vector<Variant> array;
};

void Array::_ref(const Array &p_from) const {
	ArrayData *fp = p_from._p;
	ERR_FAIL_NULL(fp);
	if (fp == _p) {
		return;
	}
	// Take the reference only while the block is still alive (count above 0).
	uint32_t count = __atomic_load_n(&fp->refcount, __ATOMIC_ACQUIRE);
	bool success = false;
	while (count != 0) {
		if (__atomic_compare_exchange_n(&fp->refcount, &count, count + 1, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
			success = true;
			break;
		}
	}
	ERR_FAIL_COND(!success);
	_unref();
	_p = fp;
}

void Array::_unref() const {
	if (!_p) {
		return;
	}
	if (__atomic_sub_fetch(&_p->refcount, 1, __ATOMIC_ACQ_REL) == 0) {
		memdelete(_p);
	}
	_p = nullptr;
}

int Array::size() const {
	return (int)_p->array.size();
}

bool Array::is_empty() const {
	return _p->array.is_empty();
}

Variant &Array::operator[](int p_index) {
	return _p->array.write[p_index];
}

const Variant &Array::operator[](int p_index) const {
	return _p->array[p_index];
}

const Variant &Array::get(int p_index) const {
	return _p->array[p_index];
}

void Array::set(int p_index, const Variant &p_value) {
	_p->array.write[p_index] = p_value;
}

void Array::push_back(const Variant &p_value) {
	_p->array.push_back(p_value);
}

void Array::clear() {
	_p->array.clear();
}

Error Array::resize(int p_new_size) {
	return _p->array.resize(p_new_size);
}

Error Array::reserve(int p_size) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	return _p->array.reserve(p_size);
}

Array::Array() {
	_p = memnew(ArrayData);
}

Array::Array(std::initializer_list<Variant> p_init) {
	_p = memnew(ArrayData);
	_p->array.reserve((int64_t)p_init.size());
	for (const Variant &value : p_init) {
		_p->array.push_back(value);
	}
}

Array::Array(const Array &p_from) {
	_ref(p_from);
}

Array &Array::operator=(const Array &p_from) {
	_ref(p_from);
	return *this;
}

Array::~Array() {
	_unref();
}

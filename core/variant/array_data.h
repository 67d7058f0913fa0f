#pragma once

// ArrayData: the shared block behind Array handles, and ArrayAccess: the
// handle operations the hottest paths run inline instead of calling into
// Array (the Variant's copy and release of an Array, the interpreter's
// element reads). Everything else goes through Array.

#include "core/os/block_pool.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"

#include <atomic>
#include <cstdint>
#include <new>

// Blocks come from BlockPool<ArrayData>: Arrays are made and dropped far too
// often for one C allocator call each.
struct ArrayData {
	// Number of Array handles sharing the block; 1 at creation.
	std::atomic<uint32_t> refcount{ 1 };
	Vector<Variant> array;
	// Present once the Array is read-only: receives copies of elements handed
	// out for writing.
	Variant *read_only = nullptr;
	ContainerTypeValidate typed;
};

class ArrayAccess {
public:
	// Takes a reference to a block only while it is still alive (count above
	// 0).
	static _FORCE_INLINE_ bool take_reference(ArrayData *p_data) {
		uint32_t count = p_data->refcount.load(std::memory_order_acquire);
		while (count != 0) {
			if (p_data->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
				return true;
			}
		}
		return false;
	}

	// Drops one reference on a block: true when it was the last one, and the
	// caller frees the block.
	static _FORCE_INLINE_ bool release_reference(ArrayData *p_data) {
		// A count of 1 seen through this reference means it is the only one:
		// no other thread can take a reference without a handle of its own,
		// so the block is released without an atomic subtraction (the
		// acquiring load still orders the other handles' earlier drops before
		// the release).
		if (p_data->refcount.load(std::memory_order_acquire) == 1) {
			p_data->refcount.store(0, std::memory_order_relaxed);
			return true;
		}
		return p_data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1;
	}

	// Drops one reference on a block, freeing it with the last one.
	static _FORCE_INLINE_ void drop_reference(ArrayData *p_data) {
		if (release_reference(p_data)) {
			Array::_free_data(p_data);
		}
	}

	// Makes a handle sharing p_from's block in the raw memory at p_to, as
	// the copy constructor does (which reports a handle without a live
	// block).
	static _FORCE_INLINE_ void copy_construct(void *p_to, const Array &p_from) {
		ArrayData *data = p_from._p;
		if (likely(data != nullptr && take_reference(data))) {
			new (p_to) Array(data);
			return;
		}
		new (p_to) Array(p_from);
	}

	// Ends a handle, as its destructor does.
	static _FORCE_INLINE_ void destroy(Array &p_array) {
		ArrayData *data = p_array._p;
		if (data != nullptr) {
			p_array._p = nullptr;
			drop_reference(data);
		}
	}

	// Makes p_to share p_from's block, as the assignment does (which reports
	// a handle without a live block).
	static _FORCE_INLINE_ void assign(Array &p_to, const Array &p_from) {
		ArrayData *data = p_from._p;
		if (data == p_to._p) {
			return;
		}
		if (likely(data != nullptr && take_reference(data))) {
			destroy(p_to);
			p_to._p = data;
			return;
		}
		p_to = p_from;
	}

	static _FORCE_INLINE_ const Vector<Variant> &get_elements(const Array &p_array) { return p_array._p->array; }

	// Makes a new empty Array in the raw memory at p_to, as the default
	// constructor does.
	static _FORCE_INLINE_ void construct_empty(void *p_to) { new (p_to) Array(BlockPool<ArrayData>::make()); }

	// Append the values to an Array just made (untyped and writable), as
	// append_values and append_moved_values do: copies of them, or the values
	// themselves (each source left Nil).
	static _FORCE_INLINE_ void append_to_new(Array &p_array, const Variant *const *p_values, int p_count) { p_array._p->array.append_copies(p_values, p_count); }
	static _FORCE_INLINE_ void move_to_new(Array &p_array, Variant *const *p_values, int p_count) { p_array._p->array.append_moves(p_values, p_count); }
};

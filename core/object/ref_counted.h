#pragma once

// RefCounted: an Object whose life is a count of references. Ref<T> (and a
// Variant holding the object) take and drop references; whoever drops the
// last one deletes the object with memdelete.
//
// Born with count 1 and `initial_reference` 1: the first init_ref keeps the
// count at 1 by dropping the birth reference. Once the count is 0 nobody can
// take a reference again.

#include "core/object/object.h"

#include <atomic>

class RefCounted : public Object {
	KXCLASS(RefCounted, Object);

	std::atomic<uint32_t> reference_count{ 1 };
	std::atomic<uint32_t> initial_reference{ 1 };
	std::atomic<uint32_t> pending_unreferences{ 0 };

	// Whether a release must run hooks on the object after its decrement
	// (a script instance that has them; extensions and instance bindings
	// later).
	bool _has_release_hooks() const;

protected:
	static void _bind_methods();

public:
	bool init_ref();
	// False when the count already reached 0.
	bool reference();
	// True: the caller must delete the object.
	bool unreference();
	// The two steps without the script instance's release hooks, for callers
	// that have told the object's instance runs none (see
	// variant_object::runs_release_hooks). reference_held: one more
	// reference on an object the caller already holds one on, so its count
	// cannot be 0 and one atomic add does. unreference_without_hooks: as
	// unreference, true when the caller must delete the object.
	_FORCE_INLINE_ void reference_held() { reference_count.fetch_add(1, std::memory_order_acq_rel); }
	_FORCE_INLINE_ bool unreference_without_hooks() {
		if (reference_count.fetch_sub(1, std::memory_order_acq_rel) != 1) {
			return false;
		}
		while (pending_unreferences.load(std::memory_order_acquire) != 0) {
		}
		return true;
	}
	int get_reference_count() const { return int(reference_count.load(std::memory_order_acquire)); }
	// Whether an owner took the object over (its birth reference is gone).
	bool is_owned() const { return initial_reference.load(std::memory_order_acquire) == 0; }

	RefCounted();
};

template <typename T>
class Ref {
	T *reference = nullptr;

	void ref(const Ref &p_from) {
		if (p_from.reference == reference) {
			return;
		}
		T *previous = reference;
		reference = p_from.reference;
		if (reference && !reference->reference()) {
			reference = nullptr;
		}
		_release(previous);
	}

	void ref_pointer(T *p_ref) {
		T *previous = reference;
		reference = p_ref;
		if (reference && !reference->init_ref()) {
			reference = nullptr;
		}
		_release(previous);
	}

	static void _release(T *p_object) {
		if (p_object && p_object->unreference()) {
			memdelete(p_object);
		}
	}

	// Takes the object when it is of class T (else null) with a new reference.
	void _assign_object(Object *p_object) {
		T *candidate = p_object ? Object::cast_to<T>(p_object) : nullptr;
		if (candidate == reference) {
			return;
		}
		T *previous = reference;
		reference = candidate;
		// init_ref: a newly made object gives up its birth reference, an
		// owned one just gains one.
		if (reference && !reference->init_ref()) {
			reference = nullptr;
		}
		_release(previous);
	}

public:
	_FORCE_INLINE_ bool operator==(const T *p_ptr) const { return reference == p_ptr; }
	_FORCE_INLINE_ bool operator!=(const T *p_ptr) const { return reference != p_ptr; }
	_FORCE_INLINE_ bool operator==(const Ref &p_r) const { return reference == p_r.reference; }
	_FORCE_INLINE_ bool operator!=(const Ref &p_r) const { return reference != p_r.reference; }

	_FORCE_INLINE_ T *operator*() const { return reference; }
	_FORCE_INLINE_ T *operator->() const { return reference; }
	_FORCE_INLINE_ T *ptr() const { return reference; }
	_FORCE_INLINE_ bool is_valid() const { return reference != nullptr; }
	_FORCE_INLINE_ bool is_null() const { return reference == nullptr; }

	operator Variant() const { return Variant(static_cast<const Object *>(reference)); }

	void operator=(const Ref &p_from) { ref(p_from); }
	void operator=(Ref &&p_from) {
		if (reference == p_from.reference) {
			return;
		}
		unref();
		reference = p_from.reference;
		p_from.reference = nullptr;
	}
	template <typename T_Other>
	void operator=(const Ref<T_Other> &p_from) { _assign_object(p_from.ptr()); }
	void operator=(Object *p_object) {
		if (p_object == nullptr) {
			unref();
			return;
		}
		_assign_object(p_object);
	}
	// Only an object whose id is still alive counts; anything else gives null.
	void assign_variant(const Variant &p_variant) {
		Object *object = p_variant.get_validated_object();
		if (object == reference) {
			return;
		}
		_assign_object(object);
	}

	void unref() {
		T *previous = reference;
		reference = nullptr;
		_release(previous);
	}

	// A new T, taken with its first reference and post-initialised.
	void instantiate() {
		Ref fresh;
		fresh.ref_pointer(new ("") T);
		postinitialize_handler(fresh.reference);
		*this = std::move(fresh);
	}

	Ref() {}
	Ref(const Ref &p_from) { ref(p_from); }
	Ref(Ref &&p_from) :
			reference(p_from.reference) { p_from.reference = nullptr; }
	template <typename T_Other>
	Ref(const Ref<T_Other> &p_from) { _assign_object(p_from.ptr()); }
	// Takes a newly made object with its first reference.
	Ref(T *p_reference) {
		if (p_reference) {
			ref_pointer(p_reference);
		}
	}
	Ref(const Variant &p_variant) { assign_variant(p_variant); }
	~Ref() { unref(); }
};

// A reference that does not keep its referent alive: it keeps the referent's
// id and resolves it when asked.
class WeakRef : public RefCounted {
	KXCLASS(WeakRef, RefCounted);

	ObjectID ref;

protected:
	static void _bind_methods();

public:
	// The referent while it lives, else Nil.
	Variant get_ref() const;
	ObjectID get_ref_id() const { return ref; }
	void set_obj(Object *p_object) { ref = p_object ? p_object->get_instance_id() : ObjectID(); }

	WeakRef() {}
};

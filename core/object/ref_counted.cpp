#include "core/object/ref_counted.h"

#include "core/object/method_bind_t.h"
#include "core/object/object_db.h"
#include "core/object/script_instance.h"

RefCounted::RefCounted() :
		Object(true) {}

void RefCounted::_bind_methods() {
	ClassDB::bind_method(D_METHOD("init_ref"), &RefCounted::init_ref);
	ClassDB::bind_method(D_METHOD("reference"), &RefCounted::reference);
	ClassDB::bind_method(D_METHOD("unreference"), &RefCounted::unreference);
	ClassDB::bind_method(D_METHOD("get_reference_count"), &RefCounted::get_reference_count);
}

bool RefCounted::_has_release_hooks() const {
	const ScriptInstance *instance = get_script_instance();
	return instance != nullptr && instance->has_refcount_hooks();
}

bool RefCounted::reference() {
	uint32_t count = reference_count.load(std::memory_order_relaxed);
	while (count != 0) {
		if (reference_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
			if (count == 1 && _has_release_hooks()) {
				// From one owner to two: the script may take its own handle.
				get_script_instance()->refcount_incremented();
			}
			return true;
		}
	}
	return false;
}

bool RefCounted::unreference() {
	if (!_has_release_hooks()) {
		// Nothing but the deleter touches the object after the decrement, so
		// no pending count is needed; the deleter still waits for releases
		// that run hooks.
		const uint32_t n = reference_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
		if (n != 0) {
			return false;
		}
		while (pending_unreferences.load(std::memory_order_acquire) != 0) {
		}
		return true;
	}
	pending_unreferences.fetch_add(1, std::memory_order_acq_rel);
	const uint32_t n = reference_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
	if (n != 0 && n != 1) {
		pending_unreferences.fetch_sub(1, std::memory_order_acq_rel);
		return false;
	}
	// The count reached 1 or 0: the script instance may keep the object alive.
	bool die = n == 0;
	if (get_script_instance()) {
		die = get_script_instance()->refcount_decremented() && die;
	}
	pending_unreferences.fetch_sub(1, std::memory_order_acq_rel);
	if (die) {
		// Another thread may still be inside unreference on this object.
		while (pending_unreferences.load(std::memory_order_acquire) != 0) {
		}
	}
	return die;
}

bool RefCounted::init_ref() {
	const bool r = reference();
	if (r) {
		uint32_t expected = 1;
		if (initial_reference.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
			unreference(); // The birth reference.
		}
	}
	return r;
}

void WeakRef::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_ref"), &WeakRef::get_ref);
}

Variant WeakRef::get_ref() const {
	Object *object = ObjectDB::get_instance(ref);
	if (object == nullptr) {
		return Variant();
	}
	// A dying reference-counted referent gives an empty object value.
	return Variant(object);
}

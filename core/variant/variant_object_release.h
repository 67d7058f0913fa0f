#pragma once

// Dropping the reference a value's object record holds, inline: the value's
// own release and the interpreter's direct object copies share it.

#include "core/object/object_id.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"

namespace variant_object {

// Whether a reference change on the object must run its script instance's
// hooks; told inline, without the call RefCounted makes to ask.
_FORCE_INLINE_ bool runs_release_hooks(const RefCounted *p_object) {
	const ScriptInstance *instance = p_object->get_script_instance();
	return instance != nullptr && instance->has_refcount_hooks();
}

// Drops the reference a record of a reference-counted object holds (its id
// has the ref-counted bit), deleting the object when that was its last
// reference; a record of any other object holds none. Without hooks to run
// the drop is one atomic step here.
_FORCE_INLINE_ void release(const Variant::ObjData &p_data) {
	if (ObjectID(p_data.id).is_ref_counted() && p_data.obj != nullptr) {
		RefCounted *counted = static_cast<RefCounted *>(p_data.obj);
		if (likely(!runs_release_hooks(counted)) ? counted->unreference_without_hooks() : counted->unreference()) {
			memdelete(counted);
		}
	}
}

// Takes one more reference on a reference-counted object that a live value
// already holds one on (so the count is not 0).
_FORCE_INLINE_ void reference_held(RefCounted *p_object) {
	if (likely(!runs_release_hooks(p_object))) {
		p_object->reference_held();
	} else {
		p_object->reference();
	}
}

} // namespace variant_object

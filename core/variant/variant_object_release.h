#pragma once

// Dropping the reference a value's object record holds, inline: the value's
// own release and the interpreter's direct object copies share it.

#include "core/object/object_id.h"
#include "core/object/ref_counted.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"

namespace variant_object {

// Drops the reference a record of a reference-counted object holds (its id
// has the ref-counted bit), deleting the object when that was its last
// reference; a record of any other object holds none.
_FORCE_INLINE_ void release(const Variant::ObjData &p_data) {
	if (ObjectID(p_data.id).is_ref_counted() && p_data.obj != nullptr) {
		RefCounted *counted = static_cast<RefCounted *>(p_data.obj);
		if (counted->unreference()) {
			memdelete(counted);
		}
	}
}

} // namespace variant_object

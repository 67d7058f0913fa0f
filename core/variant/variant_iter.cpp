// Iteration over a value (the state lives in the caller's iterator Variant)
// and shallow or deep duplication.
//
// Numbers and the range vectors iterate their own values; strings, arrays
// and packed arrays an int index; a Dictionary its keys; an Object asks its
// script through "_iter_init", "_iter_next" and "_iter_get".

#include "core/io/resource.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"

namespace VariantIteration {

// The element count of the types iterated by index, -1 for the others.
int64_t indexed_count(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::STRING:
			return VariantInternal::get_ptr<String>(&p_value)->length();
		case Variant::ARRAY:
			return VariantInternal::get_ptr<Array>(&p_value)->size();
		default:
			return VariantInternal::is_packed(p_value.get_type()) ? VariantInternal::packed_size(p_value) : -1;
	}
}

// One step of an Object's script iteration: the iterator travels in a
// one-element Array that the script may replace it in. False (and invalid)
// without a live object, on a call error or when the Array lost its shape.
bool object_step(const Variant &p_base, const StringName &p_method, Variant &r_iter, bool &r_valid) {
	// Resolved by id: a freed object is never called.
	Object *object = p_base.get_validated_object();
	if (!object) {
		r_valid = false;
		return false;
	}
	Array reference = { r_iter };
	const Variant argument = reference;
	const Variant *arguments[1] = { &argument };
	Callable::CallError error;
	const Variant result = object->call_method(p_method, arguments, 1, error);
	if (error.error != Callable::CallError::CALL_OK || reference.size() != 1) {
		r_valid = false;
		return false;
	}
	r_iter = reference[0];
	return !result.is_zero();
}

// Stores the next iterator when the iteration goes on; an ended iteration
// leaves the iterator as it was.
template <typename T>
_FORCE_INLINE_ bool advance(Variant &r_iter, T p_next, bool p_goes_on) {
	if (p_goes_on) {
		r_iter = p_next;
	}
	return p_goes_on;
}

// The start of a (from, to, step) range: the iterator is `from`; there is a
// first value when the step leads from `from` toward `to`.
template <typename T>
_FORCE_INLINE_ bool start_range(Variant &r_iter, T p_from, T p_to, T p_step) {
	r_iter = p_from;
	if (p_from == p_to) {
		return false;
	}
	return p_from < p_to ? p_step > 0 : p_step < 0;
}

// One step of a (from, to, step) range: ends once the value reaches `to` in
// the step's direction.
template <typename T>
_FORCE_INLINE_ bool step_range(Variant &r_iter, T p_current, T p_to, T p_step) {
	const T next = p_current + p_step;
	return advance(r_iter, next, !((p_step > 0 && next >= p_to) || (p_step < 0 && next <= p_to)));
}

} // namespace VariantIteration

bool Variant::iter_init(Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
			r_iter = int64_t(0);
			return _data._int > 0;
		case FLOAT:
			r_iter = 0.0;
			return _data._float > 0;
		case VECTOR2: {
			const Vector2 &range = *VariantInternal::get_ptr<Vector2>(this);
			r_iter = double(range.x);
			return double(range.x) < double(range.y);
		}
		case VECTOR2I: {
			const Vector2i &range = *VariantInternal::get_ptr<Vector2i>(this);
			r_iter = int64_t(range.x);
			return range.x < range.y;
		}
		case VECTOR3: {
			const Vector3 &range = *VariantInternal::get_ptr<Vector3>(this);
			return VariantIteration::start_range(r_iter, double(range.x), double(range.y), double(range.z));
		}
		case VECTOR3I: {
			const Vector3i &range = *VariantInternal::get_ptr<Vector3i>(this);
			return VariantIteration::start_range(r_iter, int64_t(range.x), int64_t(range.y), int64_t(range.z));
		}
		case OBJECT:
			return VariantIteration::object_step(*this, StringName("_iter_init"), r_iter, r_valid);
		case DICTIONARY: {
			const Variant *first = VariantInternal::get_ptr<Dictionary>(this)->next();
			if (!first) {
				return false;
			}
			r_iter = *first;
			return true;
		}
		default: {
			const int64_t count = VariantIteration::indexed_count(*this);
			if (count < 0) {
				r_valid = false;
				return false;
			}
			if (count == 0) {
				return false;
			}
			r_iter = int64_t(0);
			return true;
		}
	}
}

bool Variant::iter_next(Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT: {
			const int64_t next = int64_t(r_iter) + 1;
			return VariantIteration::advance(r_iter, next, next < _data._int);
		}
		case FLOAT: {
			const double next = double(r_iter) + 1.0;
			return VariantIteration::advance(r_iter, next, next < _data._float);
		}
		case VECTOR2: {
			const double next = double(r_iter) + 1.0;
			return VariantIteration::advance(r_iter, next, next < double(VariantInternal::get_ptr<Vector2>(this)->y));
		}
		case VECTOR2I: {
			const int64_t next = int64_t(r_iter) + 1;
			return VariantIteration::advance(r_iter, next, next < VariantInternal::get_ptr<Vector2i>(this)->y);
		}
		case VECTOR3: {
			const Vector3 &range = *VariantInternal::get_ptr<Vector3>(this);
			return VariantIteration::step_range(r_iter, double(r_iter), double(range.y), double(range.z));
		}
		case VECTOR3I: {
			const Vector3i &range = *VariantInternal::get_ptr<Vector3i>(this);
			return VariantIteration::step_range(r_iter, int64_t(r_iter), int64_t(range.y), int64_t(range.z));
		}
		case OBJECT:
			return VariantIteration::object_step(*this, StringName("_iter_next"), r_iter, r_valid);
		case DICTIONARY: {
			const Variant *next = VariantInternal::get_ptr<Dictionary>(this)->next(&r_iter);
			if (!next) {
				return false;
			}
			r_iter = *next;
			return true;
		}
		default: {
			const int64_t count = VariantIteration::indexed_count(*this);
			if (count < 0) {
				r_valid = false;
				return false;
			}
			const int64_t next = int64_t(r_iter) + 1;
			return VariantIteration::advance(r_iter, next, next < count);
		}
	}
}

Variant Variant::iter_get(const Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
		case FLOAT:
		case VECTOR2:
		case VECTOR2I:
		case VECTOR3:
		case VECTOR3I:
		case DICTIONARY:
			return r_iter;
		case OBJECT: {
			Object *object = get_validated_object();
			if (!object) {
				r_valid = false;
				return Variant();
			}
			const Variant *arguments[1] = { &r_iter };
			Callable::CallError error;
			Variant result = object->call_method(StringName("_iter_get"), arguments, 1, error);
			if (error.error != Callable::CallError::CALL_OK) {
				r_valid = false;
				return Variant();
			}
			return result;
		}
		case ARRAY: {
			// The common loop over an Array: one copy of the element.
			const Array &array = *VariantInternal::get_ptr<Array>(this);
			const int64_t index = int64_t(r_iter);
			r_valid = index >= 0 && index < array.size();
			return r_valid ? array[int(index)] : Variant();
		}
		default: {
			if (VariantIteration::indexed_count(*this) < 0) {
				r_valid = false;
				return Variant();
			}
			// The element at the index, through the indexed getter. An index
			// the iteration did not produce reads as invalid, never outside
			// the value.
			const int64_t index = int64_t(r_iter);
			bool oob = false;
			Variant element = index >= 0 ? get_indexed(index, r_valid, oob) : Variant();
			r_valid = index >= 0 && !oob;
			return element;
		}
	}
}

Variant Variant::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, DEEP_DUPLICATE_NONE, 0);
}

Variant Variant::recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const {
	switch (type) {
		case DICTIONARY:
			return VariantInternal::get_ptr<Dictionary>(this)->recursive_duplicate(p_deep, int(p_mode), p_recursion_count);
		case ARRAY:
			return VariantInternal::get_ptr<Array>(this)->recursive_duplicate(p_deep, int(p_mode), p_recursion_count);
#define KX_DUPLICATE_PACKED(m_tag, m_type) \
	case m_tag:                            \
		return Variant(*VariantInternal::get_ptr<m_type>(this));
			KX_VARIANT_PACKED_TYPES(KX_DUPLICATE_PACKED)
#undef KX_DUPLICATE_PACKED
		case OBJECT: {
			Resource *resource = Object::cast_to<Resource>(get_validated_object());
			if (resource == nullptr) {
				// Other objects are shared.
				return *this;
			}
			if (p_recursion_count == 0) {
				// The resource is itself the value being copied.
				return resource->duplicate_within_variant_copy(p_deep, int(p_mode), 0);
			}
			// A resource met inside a deep container copy: the mode decides
			// whether it is a sub-resource to duplicate; scripts stay shared.
			const bool is_script = (resource->get_object_flags() & Object::FLAG_SCRIPT) != 0;
			const bool duplicate_it = p_deep && !is_script && (p_mode == DEEP_DUPLICATE_ALL || (p_mode == DEEP_DUPLICATE_INTERNAL && resource->is_built_in()));
			if (!duplicate_it) {
				return *this;
			}
			return resource->duplicate_within_variant_copy(true, int(p_mode), p_recursion_count);
		}
		default:
			// Every other value is copied as any copy is.
			return *this;
	}
}

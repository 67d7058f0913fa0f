#include "core/variant/variant_internal.h"

template <typename T>
void VariantInternal::_init_value(Variant *p_value) {
	constexpr Variant::Type tag = VariantTypeOf<T>::value;
	if constexpr (variant_storage_of(tag) == VariantStorage::POOLED) {
		p_value->_data._ptr = pool_alloc(tag);
		memnew_placement(p_value->_data._ptr, T());
	} else if constexpr (variant_storage_of(tag) == VariantStorage::PACKED) {
		p_value->_data.packed_array = Variant::PackedArrayRef<typename PackedElementOf<T>::type>::create();
	} else {
		memnew_placement(p_value->_data._mem, T());
	}
}

void VariantInternal::initialize(Variant *p_value, Variant::Type p_type) {
	p_value->clear();
	switch (p_type) {
#define KX_INITIALIZE_CASE(m_tag, m_type) \
	case Variant::m_tag:                     \
		_init_value<m_type>(p_value);        \
		break;
		KX_VARIANT_VALUE_TYPES(KX_INITIALIZE_CASE)
#undef KX_INITIALIZE_CASE
		case Variant::OBJECT:
			p_value->_get_obj() = Variant::ObjData{ 0, nullptr };
			break;
		default:
			p_type = Variant::NIL;
			break;
	}
	p_value->type = p_type;
}

// The array of a packed value; the const form never makes a holder.
template <typename V>
auto *VariantInternal::_packed_array_pointer(V *p_value) {
	switch (p_value->type) {
#define KX_PACKED_POINTER_CASE(m_tag, m_type) \
	case Variant::m_tag:                      \
		return static_cast<decltype(get_opaque_pointer(p_value))>(get_ptr<m_type>(p_value));
		KX_VARIANT_PACKED_TYPES(KX_PACKED_POINTER_CASE)
#undef KX_PACKED_POINTER_CASE
		default:
			return static_cast<decltype(get_opaque_pointer(p_value))>(nullptr);
	}
}

void *VariantInternal::get_opaque_pointer(Variant *p_value) {
	switch (variant_storage_of(p_value->type)) {
		case VariantStorage::NONE:
			return p_value;
		case VariantStorage::POOLED:
			return p_value->_data._ptr;
		case VariantStorage::OBJECT:
			return &p_value->_get_obj().obj;
		case VariantStorage::PACKED:
			return _packed_array_pointer(p_value);
		default:
			return p_value->_data._mem;
	}
}

const void *VariantInternal::get_opaque_pointer(const Variant *p_value) {
	if (variant_storage_of(p_value->type) == VariantStorage::PACKED && p_value->_data.packed_array == nullptr) {
		// Only a holder-less packed value differs from the mutable path; give
		// it a shared empty array instead of making a holder.
		return _packed_array_pointer(p_value);
	}
	return get_opaque_pointer(const_cast<Variant *>(p_value));
}

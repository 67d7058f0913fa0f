// The pointer destructors: per type, the native destructor run in place on a
// value that the caller's own storage holds.

#include "core/variant/variant_type_traits.h"

// Null for the types whose native values own nothing.
static Variant::PtrDestructor ptr_destructor_table[Variant::VARIANT_MAX] = {};

template <typename T>
static void variant_ptr_destroy(void *p_base) {
	static_cast<T *>(p_base)->~T();
}

void Variant::register_ptr_destructors() {
	ptr_destructor_table[STRING] = variant_ptr_destroy<String>;
	ptr_destructor_table[STRING_NAME] = variant_ptr_destroy<StringName>;
	ptr_destructor_table[NODE_PATH] = variant_ptr_destroy<NodePath>;
	ptr_destructor_table[CALLABLE] = variant_ptr_destroy<Callable>;
	ptr_destructor_table[SIGNAL] = variant_ptr_destroy<Signal>;
	ptr_destructor_table[DICTIONARY] = variant_ptr_destroy<Dictionary>;
	ptr_destructor_table[ARRAY] = variant_ptr_destroy<Array>;
#define KX_PTR_DESTRUCTOR_PACKED(m_tag, m_type) ptr_destructor_table[m_tag] = variant_ptr_destroy<m_type>;
	KX_VARIANT_PACKED_TYPES(KX_PTR_DESTRUCTOR_PACKED)
#undef KX_PTR_DESTRUCTOR_PACKED
}

Variant::PtrDestructor Variant::get_ptr_destructor(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return ptr_destructor_table[p_type];
}

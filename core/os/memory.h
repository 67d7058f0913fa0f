#pragma once

// The engine's heap. Every block comes from Memory's static operations, which
// sit directly on the C allocator. A block may carry a 16-byte header in front
// of the data ("pad"): the byte size at -16 and, for arrays, the element count
// at -8. Objects and self-describing buffers are allocated without it.

#include "core/reporting/error_macros.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

class Memory {
public:
	static constexpr size_t PAD_SIZE = 16;
	static constexpr size_t SIZE_OFFSET = 16; // Bytes before the data: the size field.
	static constexpr size_t ELEMENT_OFFSET = 8; // Bytes before the data: the element count.

	static void *alloc_static(size_t p_bytes, bool p_pad = false);
	static void *alloc_static_zeroed(size_t p_bytes);
	static void *realloc_static(void *p_memory, size_t p_bytes, bool p_pad = false);
	static void free_static(void *p_ptr, bool p_pad = false);

	// Header fields of a padded block, given the address handed to the caller.
	static uint64_t *get_size_ptr(void *p_data) { return (uint64_t *)((uint8_t *)p_data - SIZE_OFFSET); }
	static uint64_t *get_element_count_ptr(void *p_data) { return (uint64_t *)((uint8_t *)p_data - ELEMENT_OFFSET); }
};

// Placement form used by memnew: allocates an unpadded block for one object.
void *operator new(size_t p_size, const char *p_description);
void operator delete(void *p_mem, const char *p_description);

// Objects get a post-initialisation step after construction and a pre-delete
// step (which may refuse deletion) before destruction.
class Object;
void postinitialize_handler(Object *p_object);
bool predelete_handler(Object *p_object);

template <typename T>
inline T *_post_initialize(T *p_obj) {
	if constexpr (std::is_base_of_v<Object, T>) {
		postinitialize_handler(p_obj);
	}
	return p_obj;
}

#define memnew(m_class) _post_initialize(new ("") m_class)
#define memnew_placement(m_placement, m_class) _post_initialize(new ((void *)(m_placement)) m_class)

template <typename T>
void memdelete(T *p_class) {
	if constexpr (std::is_base_of_v<Object, T>) {
		if (!predelete_handler(p_class)) {
			return; // The object refused deletion.
		}
	}
	// Free the start of the allocation, not the address of a base part.
	void *block = p_class;
	if constexpr (std::is_polymorphic_v<T>) {
		block = dynamic_cast<void *>(p_class);
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	Memory::free_static(block, false);
}

// Types whose value-initialised state is all zero bytes, so an array of them is
// initialised with one memory clear instead of a constructor call per element.
template <typename T>
struct is_zero_constructible : std::false_type {};
template <typename T>
inline constexpr bool is_zero_constructible_v = is_zero_constructible<T>::value;

// Reports an array allocation that failed, as the array template's own check.
void memnew_arr_report_failure();

template <typename T>
T *memnew_arr_template(size_t p_elements) {
	if (p_elements == 0) {
		return nullptr;
	}
	// Refuse a count whose byte size (plus the header) would not fit in size_t.
	ERR_FAIL_COND_V_MSG(p_elements > (SIZE_MAX - Memory::PAD_SIZE) / sizeof(T), nullptr, "Array allocation size overflows.");

	T *mem = (T *)Memory::alloc_static(sizeof(T) * p_elements, true);
	if (mem == nullptr) {
		memnew_arr_report_failure();
		return nullptr;
	}
	*Memory::get_element_count_ptr(mem) = p_elements;

	if constexpr (is_zero_constructible_v<T>) {
		__builtin_memset((void *)mem, 0, sizeof(T) * p_elements);
	} else if constexpr (!std::is_trivially_constructible_v<T>) {
		for (size_t i = 0; i < p_elements; i++) {
			new ((void *)&mem[i]) T;
		}
	}
	return mem;
}

#define memnew_arr(m_class, m_count) memnew_arr_template<m_class>(m_count)

// The element count stored in front of an array made by memnew_arr.
template <typename T>
size_t memarr_len(const T *p_class) {
	return *Memory::get_element_count_ptr((void *)p_class);
}

template <typename T>
void memdelete_arr(T *p_class) {
	if constexpr (!std::is_trivially_destructible_v<T>) {
		size_t count = *Memory::get_element_count_ptr(p_class);
		for (size_t i = 0; i < count; i++) {
			p_class[i].~T();
		}
	}
	Memory::free_static(p_class, true);
}

// The allocator that node-based containers (List, RBMap, RBSet) take by
// default: engine blocks without the size header.
class DefaultAllocator {
public:
	static void *alloc(size_t p_memory) { return Memory::alloc_static(p_memory, false); }
	static void free(void *p_ptr) { Memory::free_static(p_ptr, false); }
};

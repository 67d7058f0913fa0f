#include "core/os/memory.h"

#include <cstdlib>
#include <cstring>

// The reports below keep the function, file and line under which the engine
// has always printed them, so logs stay comparable across versions.

void *operator new(size_t p_size, const char *p_description) {
	return Memory::alloc_static(p_size, false);
}

void operator delete(void *p_mem, const char *p_description) {
	// Only reached if a constructor run by memnew throws; the engine has no exceptions.
	Memory::free_static(p_mem, false);
}

void *Memory::alloc_static(size_t p_bytes, bool p_pad) {
	void *mem = nullptr;
	if (!p_pad || p_bytes <= SIZE_MAX - PAD_SIZE) {
		mem = malloc(p_bytes + (p_pad ? PAD_SIZE : 0));
	}
	if (mem == nullptr) {
		print_error("alloc_static", "core/os/memory.cpp", 104, "Parameter \"mem\" is null.");
		return nullptr;
	}
	if (p_pad) {
		uint8_t *data = (uint8_t *)mem + PAD_SIZE;
		*get_size_ptr(data) = p_bytes;
		return data;
	}
	return mem;
}

void *Memory::alloc_static_zeroed(size_t p_bytes) {
	void *mem = calloc(1, p_bytes);
	if (mem == nullptr) {
		print_error("alloc_static", "core/os/memory.cpp", 104, "Parameter \"mem\" is null.");
	}
	return mem;
}

void *Memory::realloc_static(void *p_memory, size_t p_bytes, bool p_pad) {
	if (p_memory == nullptr) {
		return alloc_static(p_bytes, p_pad);
	}

	if (!p_pad) {
		void *mem = realloc(p_memory, p_bytes);
		if (mem == nullptr && p_bytes > 0) {
			print_error("realloc_static", "core/os/memory.cpp", 174, "Condition \"mem == nullptr && p_bytes > 0\" is true. Returning: nullptr");
			return nullptr;
		}
		return mem;
	}

	uint8_t *block = (uint8_t *)p_memory - PAD_SIZE;
	if (p_bytes == 0) {
		free(block);
		return nullptr;
	}
	void *mem = nullptr;
	if (p_bytes <= SIZE_MAX - PAD_SIZE) {
		mem = realloc(block, p_bytes + PAD_SIZE);
	}
	if (mem == nullptr) {
		print_error("realloc_static", "core/os/memory.cpp", 161, "Parameter \"mem\" is null.");
		return nullptr;
	}
	uint8_t *data = (uint8_t *)mem + PAD_SIZE;
	*get_size_ptr(data) = p_bytes;
	return data;
}

void Memory::free_static(void *p_ptr, bool p_pad) {
	if (p_ptr == nullptr) {
		print_error("free_static", "core/os/memory.cpp", 182, "Parameter \"p_ptr\" is null.");
		return;
	}
	free(p_pad ? (uint8_t *)p_ptr - PAD_SIZE : p_ptr);
}

void memnew_arr_report_failure() {
	print_error("memnew_arr_template", "./core/os/memory.h", 204, "Parameter \"mem\" is null.");
}

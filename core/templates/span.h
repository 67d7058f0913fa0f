#pragma once

// A non-owning view of a run of elements: a pointer and a length.

#include "core/reporting/error_macros.h"

#include <cstdint>

template <typename T>
class Span {
	const T *_ptr = nullptr;
	uint64_t _len = 0;

public:
	constexpr Span() = default;
	constexpr Span(const T *p_ptr, uint64_t p_len) :
			_ptr(p_ptr), _len(p_len) {}

	constexpr uint64_t size() const { return _len; }
	constexpr bool is_empty() const { return _len == 0; }
	constexpr const T *ptr() const { return _ptr; }

	const T &operator[](uint64_t p_idx) const {
		CRASH_COND(p_idx >= _len);
		return _ptr[p_idx];
	}

	constexpr const T *begin() const { return _ptr; }
	constexpr const T *end() const { return _ptr + _len; }
};

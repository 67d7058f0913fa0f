#pragma once

// A ring buffer of 2^n elements. Its size changes only through resize, which
// keeps the elements not yet read, in order, as far as they fit.

#include "core/templates/local_vector.h"

#include <cstdint>

template <typename T>
class RingBuffer {
	LocalVector<T> data;
	uint32_t read_pos = 0;
	uint32_t write_pos = 0;
	uint32_t size_mask = 0;

public:
	// The elements written and not read yet.
	uint32_t data_left() const { return (write_pos - read_pos) & size_mask; }
	uint32_t size() const { return data.size(); }

	// p_power from 0 to 30: callers check it.
	void resize(int p_power) {
		const uint32_t new_size = uint32_t(1) << p_power;
		LocalVector<T> next;
		next.resize(new_size);
		// One slot always stays free, so a full buffer differs from an empty one.
		uint32_t keep = data_left();
		if (keep > new_size - 1) {
			keep = new_size - 1;
		}
		for (uint32_t i = 0; i < keep; i++) {
			next[i] = data[(read_pos + i) & size_mask];
		}
		data = next;
		size_mask = new_size - 1;
		read_pos = 0;
		write_pos = keep;
	}

	explicit RingBuffer(int p_power = 0) { resize(p_power); }
};
